#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QNetworkAccessManager;

// The pictures behind web addresses, loaded once each and kept in memory by address for the
// life of the process, so that views drawn again do not load them again. Public addresses need
// no headers. A failed load is not kept: the next view that asks loads it again.
class NetworkImageCache final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkImageCache)

public:
    static NetworkImageCache &instance();

    // The picture, when it has been loaded; a null image otherwise.
    QImage find(const QString &address) const { return m_images.value(address); }
    // Starts loading the address unless it is loaded or on its way; `finished` tells when.
    void fetch(const QString &address);

signals:
    // The load of `address` ended: find() has the picture, or a null image when it failed.
    void finished(const QString &address);

private:
    NetworkImageCache();
    ~NetworkImageCache() override;

    QNetworkAccessManager *m_network;
    QHash<QString, QImage> m_images;
    QHash<QString, bool> m_loading;
};

// A picture drawn covering its box, cut to a rounded rectangle of `radius` (half the side makes a
// circle): the picture at a web address or a local file, or a picture given as it is (one just
// picked). While an address loads, the picture of its blur hash (decoded at 32 by 32) stands in;
// an address that cannot be loaded, none included, shows the error image.
class CvNetworkImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvNetworkImage)

public:
    enum class State { Loading, Loaded, Failed };

    explicit CvNetworkImage(QWidget *parent = nullptr);

    void setRadius(qreal radius);
    // Shows the picture at `address` (a web address, a local path or a file: URL); nothing
    // happens when it is the one shown already.
    void setSource(const QString &address, const QString &blurHash);
    // Shows `image` as it is, in place of any address.
    void setImage(const QImage &image);

    State state() const { return m_state; }
    QString source() const { return m_address; }
    // What the view shows at full size: the picture, the blur hash's picture while loading, the
    // error image when it failed.
    QImage shownImage() const;

signals:
    void stateChanged(CvNetworkImage::State state);
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void takeLoaded(const QString &address);
    void setState(State state);

    QString m_address;
    QImage m_image;
    QImage m_placeholder;
    State m_state = State::Failed;
    qreal m_radius = 0;
};
