/*
 * Draws a framed two-line button for picking a time and leaves clicks, keys and focus to
 * QAbstractButton. The time is kept as the button's own text and the caption in a member.
 * paintEvent looks up the theme on each repaint, so a new time or a theme change needs no more
 * than update().
 */
#include "screens/branch_setup/shift_time_box.h"

#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 12;
constexpr qreal kBorder = 2;
constexpr int kPadding = 12;
constexpr int kHeight = 64;
} // namespace

ShiftTimeBox::ShiftTimeBox(const QString &caption, QWidget *parent)
    : QAbstractButton(parent), m_caption(caption)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(caption);
    setTimeText(QStringLiteral("--:--"));
    // update() has several overloads in QWidget, so qOverload<> picks the one without arguments
    // for the connection.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void ShiftTimeBox::setTimeText(const QString &time)
{
    if (time != text())
        setText(time);
    update();
}

QSize ShiftTimeBox::sizeHint() const
{
    const QFontMetrics metrics(CorvaneTheme::of(this).bodyMedium().font());
    return QSize(metrics.horizontalAdvance(m_caption) + 2 * kPadding, kHeight);
}

void ShiftTimeBox::paintEvent(QPaintEvent *)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path. Insetting by half of the 2 px border, 1 px a side, keeps the
    // whole stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, theme.secondaryBackground());
    painter.setPen(QPen(theme.alternate(), kBorder));
    painter.drawPath(shape);

    // Of the 64 px height, 48 remain for the caption at the top and the time at the bottom.
    const QRect inner = rect().adjusted(kPadding, 8, -kPadding, -8);
    const TextStyle captionStyle = theme.labelMedium();
    painter.setFont(captionStyle.font());
    painter.setPen(theme.secondaryText());
    painter.drawText(inner, Qt::AlignTop | Qt::AlignLeft, m_caption);
    const TextStyle timeStyle = theme.titleMedium();
    painter.setFont(timeStyle.font());
    painter.setPen(theme.primaryText());
    painter.drawText(inner, Qt::AlignBottom | Qt::AlignLeft, text());
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, box, kRadius, theme);
}
