/*
 * Holds one row widget and slides it up into place the first time the holder is shown. The
 * animation changes m_offset and place() turns it into the row's geometry, so a resize during the
 * slide keeps the current offset.
 */
#include "pages/orders/slide_in_holder.h"

#include <QPointer>
#include <QTimer>

SlideInHolder::SlideInHolder(QWidget *row, int delayMs, int distance, int durationMs, QWidget *parent)
    : QWidget(parent), m_row(row), m_delayMs(delayMs), m_offset(distance)
{
    m_row->setParent(this);
    setSizePolicy(m_row->sizePolicy());
    m_rise.setStartValue(distance);
    m_rise.setEndValue(0);
    m_rise.setDuration(durationMs);
    m_rise.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_rise, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toInt();
        place();
    });
}

QSize SlideInHolder::sizeHint() const
{
    return m_row->sizeHint();
}

QSize SlideInHolder::minimumSizeHint() const
{
    return m_row->minimumSizeHint();
}

void SlideInHolder::place()
{
    // The row follows the holder's width within its own limits: with a maximum of 600, a holder
    // 800 wide gives a row of 600 at the left edge.
    const int width = qBound(m_row->minimumWidth(), this->width(), m_row->maximumWidth());
    m_row->setGeometry(0, m_offset, width, height());
}

void SlideInHolder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void SlideInHolder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the holder again must not replay the slide.
    if (m_started)
        return;
    m_started = true;
    // The row is built when its page arrives; it rises from then, after its own delay.
    QPointer<SlideInHolder> self(this);
    QTimer::singleShot(m_delayMs, this, [self] {
        if (self)
            self->m_rise.start();
    });
}
