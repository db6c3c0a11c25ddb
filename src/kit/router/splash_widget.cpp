/*
 * Reads the logo on a worker thread into one future shared by the whole process, then paints it
 * centred. Constructing a splash starts the read if nothing has yet; the first paint takes the
 * result, and later paints rescale it only when the fitted size changes.
 */
#include "kit/router/splash_widget.h"

#include "kit/util/asset_paths.h"

#include <QFuture>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kSplashWidth = 750;

// The logo as read, and already scaled to the width it is drawn at in a usual window.
struct Logo {
    QImage image;
    QImage scaled;
};

QFuture<Logo> &logoReading()
{
    static QFuture<Logo> reading;
    return reading;
}
} // namespace

SplashWidget::SplashWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splash"));
    preloadImage();
}

QString SplashWidget::imagePath()
{
    return assetPath(QStringLiteral("images/velmora-high-resolution-logo-transparent.png"));
}

void SplashWidget::preloadImage()
{
    QFuture<Logo> &reading = logoReading();
    // A default-constructed future is invalid, so this is true only once a read has started. There
    // is no lock: calls must come from one thread.
    if (reading.isValid())
        return;
    const QString path = imagePath();
    reading = QtConcurrent::run([path] {
        Logo logo;
        // Read as the PNG it is: guessing the format would load every image plugin.
        QImageReader reader(path, "PNG");
        reader.setAutoDetectImageFormat(false);
        logo.image = reader.read();
        if (!logo.image.isNull())
            logo.scaled = logo.image.scaledToWidth(kSplashWidth, Qt::SmoothTransformation);
        return logo;
    });
}

void SplashWidget::paintEvent(QPaintEvent *)
{
    if (!m_logoTaken) {
        m_logoTaken = true;
        const Logo logo = logoReading().result();
        m_logo = logo.image;
        // Pixmaps belong to the GUI thread, so the worker hands over images and they are converted
        // here.
        m_scaled = QPixmap::fromImage(logo.scaled);
    }
    if (m_logo.isNull())
        return;
    const QSize box(qMin(kSplashWidth, qMax(1, width())), qMax(1, height()));
    // A 1500x500 logo in a 600x400 widget becomes 600x200, drawn at (0, 100).
    const QSize wanted = m_logo.size().scaled(box, Qt::KeepAspectRatio);
    if (m_scaled.size() != wanted)
        m_scaled = QPixmap::fromImage(m_logo.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap((width() - wanted.width()) / 2, (height() - wanted.height()) / 2, m_scaled);
}
