// No colour: an empty or transparent one, a function that gives or takes a colour, a colour's
// variable, the preprocessor's lines, a role named after a colour and words that only look like
// colours.
#include "screens/cash/cash_widget.h"
#ifdef CASH_DEBUG
#define CASH_TRACE 1
#endif

QColor CashWidget::faded(QColor color, qreal alpha) const;
QColor CashWidget::stateBarColor() const;

void CashWidget::paint(QPainter &painter, const QColor &accent)
{
    painter.setPen(QColor{});
    painter.setPen(QColorConstants::Transparent);
    painter.setBrush(QColor(QColorConstants::Transparent));
    painter.setBrush(QColor(accent.red(), accent.green(), 0));
    const QColor tint(accent);
    m_total->setText(QStringLiteral("Mesa #100, orden #1234"));
    m_note->setToolTip(tr("Ordered by colour: theme"));
    m_badge->setRole(BadgeColor::green);
}
