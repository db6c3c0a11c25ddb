/*
 * Draws one end of the date range as a button without child widgets. setMoment() composes the
 * caption and the moment into the button's text and records whether the moment is missing;
 * sizeHint() measures that same text, and paintEvent() draws it with the border colour the missing
 * flag selects.
 */
#include "screens/home/range_field_button.h"

#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 12;
constexpr qreal kBorder = 2;
constexpr int kPadding = 16;
} // namespace

RangeFieldButton::RangeFieldButton(const QString &caption, QWidget *parent)
    : QAbstractButton(parent), m_caption(caption)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Gives the button its prompt text and width before any moment is known.
    setMoment(QString());
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void RangeFieldButton::setMoment(const QString &moment)
{
    m_missing = moment.isEmpty();
    const QString text = m_caption + (m_missing ? QStringLiteral("Ingrese una fecha") : moment);
    // The size policy is fixed, so a new text needs a new layout pass; an unchanged one skips it.
    if (text != this->text()) {
        setText(text);
        updateGeometry();
    }
    update();
}

QSize RangeFieldButton::sizeHint() const
{
    const QFontMetrics metrics(CorvaneTheme::of(this).bodyMedium().font());
    // Text width plus padding on both sides: 100 pixels of text give 132.
    return QSize(metrics.horizontalAdvance(text()) + 2 * kPadding, 50);
}

void RangeFieldButton::paintEvent(QPaintEvent *)
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the box shrinks by half the border: a 200 by 50 button
    // gets a 198 by 48 box, and the stroke is not cut off at the edges.
    const QRectF box = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, theme.secondaryBackground());
    painter.setPen(QPen(m_missing ? theme.error() : theme.alternate(), kBorder));
    painter.drawPath(shape);
    const TextStyle style = theme.bodyMedium();
    painter.setFont(style.font());
    painter.setPen(style.color.isValid() ? style.color : theme.primaryText());
    painter.drawText(rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, box, kRadius, theme);
}
