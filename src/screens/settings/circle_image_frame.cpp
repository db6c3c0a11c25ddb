/*
 * Paints a filled circle with a ring and lays a smaller round network image over it as a child
 * widget. A click on the image and an activation key on the frame both end in openFullScreen().
 * Focus and theme changes only schedule a repaint, because paintEvent() reads the theme and the
 * focus state afresh each time.
 */
#include "screens/settings/circle_image_frame.h"

#include "kit/activation_keys.h"
#include "kit/controls/corvane_expanded_image_view.h"
#include "kit/controls/cv_network_image.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QPainter>

CircleImageFrame::CircleImageFrame(int diameter, int margin, QWidget *parent)
    : QWidget(parent), m_image(new CvNetworkImage(this))
{
    setFixedSize(diameter, diameter);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Ver imagen"));
    // The margin is taken off both sides: a diameter of 120 with a margin of 8 leaves 104, and the
    // radius of 52 makes that square a circle.
    const int inner = diameter - 2 * margin;
    m_image->setGeometry(margin, margin, inner, inner);
    m_image->setRadius(inner / 2.0);
    m_image->setCursor(Qt::PointingHandCursor);
    connect(m_image, &CvNetworkImage::clicked, this, &CircleImageFrame::openFullScreen);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void CircleImageFrame::openFullScreen()
{
    // With no tag set, the image's own source serves as the tag.
    CorvaneExpandedImageView::open(this, QPixmap::fromImage(m_image->shownImage()),
                                   m_tag.isEmpty() ? QVariant(m_image->source()) : QVariant(m_tag));
}

void CircleImageFrame::paintEvent(QPaintEvent *)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.primary(), 2));
    painter.setBrush(theme.accent1());
    // A pen 2 wide straddles the outline, so insetting by 1 keeps the whole stroke inside the
    // widget.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (appStyle::showsFocusRing(this)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.focusRing(), 2, Qt::DashLine));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
}

void CircleImageFrame::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        openFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CircleImageFrame::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CircleImageFrame::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
