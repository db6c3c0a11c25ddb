#pragma once

#include <QByteArray>
#include <QFrame>

class CvSession;
class QLabel;
class QNetworkAccessManager;

// The greeting on the home page: it tells a new business that sample data was created for it
// and points to the first-configuration guide. It keeps coming back until the user asks it not
// to ("No volver a mostrar").
class WelcomeWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeWidget)

public:
    explicit WelcomeWidget(CvSession &session, QWidget *parent = nullptr);

    static constexpr int maximumCardWidth = 600;
    // The guide picture's height for a window of the given width.
    static int pictureHeight(int windowWidth) { return windowWidth >= 991 ? 325 : 200; }

    // Opens the dialog over `context`'s window when the application values ask for it; the
    // caller does not wait for it.
    static void openIfWanted(CvSession &session, QWidget *context);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CvSession &m_session;
    void loadPicture();
    // The picture of the application beside its manual (assets/images/welcome_guide.svg), in
    // the theme's colours, as high as the picture's box: shown when no guide picture is set.
    void drawOwnPicture();

    // The text of that picture, its colours still named by role; empty while a guide picture is set.
    QByteArray m_ownPicture;

    QWidget *m_content;
    QLabel *m_picture;
    QNetworkAccessManager *m_network = nullptr;
};
