#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The start-up splash: the logo centred on a transparent area, 750 logical pixels wide at
// most and scaled to fit.
//
// The logo is read on a worker thread: the first picture a process reads makes the toolkit
// load every image plugin, and that would hold back the first frame. The splash waits for it
// only when it is first painted.
class SplashWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashWidget)

public:
    explicit SplashWidget(QWidget *parent = nullptr);

    static QString imagePath();
    // Starts reading the logo, once per process; a splash made later picks it up.
    static void preloadImage();

    // The logo as drawn now: scaled to fit, or null before the first paint or without a logo.
    QPixmap shownLogo() const { return m_scaled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_logo;
    bool m_logoTaken = false;
    QPixmap m_scaled;
};
