#pragma once

#include <QWidget>

class CvNetworkImage;

// A round picture in a ring: a circle `diameter` across filled with the theme's accent colour
// and ringed 2 wide in its primary colour, holding the picture cut to a circle `margin` inside
// the ring. A press on the picture (or Enter or Space when the keyboard is on the frame) opens it
// full screen over the window.
class CircleImageFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CircleImageFrame)

public:
    CircleImageFrame(int diameter, int margin, QWidget *parent = nullptr);

    CvNetworkImage *image() const { return m_image; }
    // The tag the full-screen view carries (the address, or a fixed tag for a picked picture).
    void setViewTag(const QString &tag) { m_tag = tag; }

    // Opens what the picture shows full screen over the window.
    void openFullScreen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    CvNetworkImage *m_image;
    QString m_tag;
};
