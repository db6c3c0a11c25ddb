/*
 * Shows a centred logo and fits it again on each resize, scaling from the untouched original so
 * that repeated resizes do not blur it.
 */
#include "corvane/router/splash_widget.h"

#include "corvane/util/asset_paths.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kSplashWidth = 750;
}

SplashWidget::SplashWidget(QWidget *parent) : QWidget(parent), m_image(new QLabel(this)), m_logo(imagePath())
{
    setObjectName(QStringLiteral("splash"));
    m_image->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image, 0, Qt::AlignCenter);
    placeImage();
}

QString SplashWidget::imagePath()
{
    return assetPath(QStringLiteral("images/velmora-high-resolution-logo-transparent.png"));
}

void SplashWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeImage();
}

void SplashWidget::placeImage()
{
    if (m_logo.isNull())
        return;
    // A width of 1000 gives 750, 400 stays 400, and 0 becomes 1, because scaling to an empty size
    // would give a null pixmap.
    const int width = qMin(kSplashWidth, qMax(1, this->width()));
    const QSize box(width, qMax(1, height()));
    m_image->setPixmap(m_logo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
