/*
 * Draws a rounded ring around a network image and opens that image full screen. The image is a
 * child widget that covers the area inside the ring and reports its own clicks, while the keyboard
 * focus belongs to the frame. Both ways in end in openFullScreen().
 */
#include "screens/users/framed_photo.h"

#include "kit/activation_keys.h"
#include "kit/controls/corvane_expanded_image_view.h"
#include "kit/controls/cv_network_image.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QPainter>

namespace {
constexpr int kRing = 2;
constexpr qreal kRadius = 8;
} // namespace

FramedPhoto::FramedPhoto(int side, QWidget *parent) : QWidget(parent), m_image(new CvNetworkImage(this))
{
    // The ring is added outside the picture: a side of 96 makes a widget of 100.
    setFixedSize(side + 2 * kRing, side + 2 * kRing);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Ver foto"));
    m_image->setGeometry(kRing, kRing, side, side);
    // The ring's line is centred on radius 8 and 2 wide, so its inner edge has radius 7, which the
    // picture's corners match.
    m_image->setRadius(kRadius - kRing / 2.0);
    m_image->setCursor(Qt::PointingHandCursor);
    connect(m_image, &CvNetworkImage::clicked, this, &FramedPhoto::openFullScreen);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void FramedPhoto::openFullScreen()
{
    CorvaneExpandedImageView::open(this, QPixmap::fromImage(m_image->shownImage()), m_image->source());
}

void FramedPhoto::paintEvent(QPaintEvent *)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.primary(), kRing));
    // A pen paints half its width on either side of the path; moved in by 1, the ring stays whole
    // within the widget.
    const QRectF ring = QRectF(rect()).adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0);
    painter.drawRoundedRect(ring, kRadius, kRadius);
    if (appStyle::showsFocusRing(this)) {
        painter.setPen(QPen(theme.focusRing(), 1, Qt::DashLine));
        painter.drawRoundedRect(ring.adjusted(-0.5, -0.5, 0.5, 0.5), kRadius, kRadius);
    }
}

void FramedPhoto::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        openFullScreen();
        return;
    }
    // Other keys, Tab among them, keep their usual handling.
    QWidget::keyPressEvent(event);
}

void FramedPhoto::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus ring is drawn in paintEvent, so a change of focus needs a repaint.
    update();
}

void FramedPhoto::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
