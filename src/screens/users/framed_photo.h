#pragma once

#include <QWidget>

class CvNetworkImage;

// A person's photo with rounded corners, ringed 2 wide in the theme's primary colour: `side`
// across inside the ring. A press on it (or Enter or Space when the keyboard is on it) shows the
// picture full screen over the window.
class FramedPhoto final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramedPhoto)

public:
    explicit FramedPhoto(int side, QWidget *parent = nullptr);

    CvNetworkImage *image() const { return m_image; }
    void openFullScreen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    CvNetworkImage *m_image;
};
