#pragma once

#include <QPixmap>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;

// A full-window page showing one picture on black: it zooms from 1 (fitting the window) to 3
// times and pans; a close button, the Escape key, or a pinch that ends below 0.3, closes it.
class CorvaneExpandedImageView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneExpandedImageView)

public:
    CorvaneExpandedImageView(QPixmap image, QVariant tag, QWidget *parent = nullptr);

    // Opens the page over the window of `context` with a fade.
    static CorvaneExpandedImageView *open(QWidget *context, const QPixmap &image, const QVariant &tag);

    qreal scale() const { return m_scale; }
    // Zoom by the user's wheel or buttons, kept between 1 and 3.
    void setScale(qreal scale);
    // A pinch in progress scales freely; its end closes the page below 0.3, otherwise the scale
    // settles back within 1 to 3.
    void pinchTo(qreal scale);
    void endPinch();
    QPushButton *closeButton() const { return m_close; }
    QVariant tag() const { return m_tag; }

signals:
    void closed();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPixmap m_image;
    QVariant m_tag;
    QPushButton *m_close;
    qreal m_scale = 1;
    QPointF m_offset;
    QPointF m_dragStart;
};
