#pragma once

#include <QWidget>

class QLabel;

// The start-up splash: the logo centred on a transparent area, 750 logical pixels wide at
// most and scaled to fit.
class SplashWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashWidget)

public:
    explicit SplashWidget(QWidget *parent = nullptr);

    static QString imagePath();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeImage();

    QLabel *m_image;
    QPixmap m_logo;
};
