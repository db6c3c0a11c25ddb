#include "screens/orders/slide_in_holder.h"

#include <QEvent>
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

namespace {

// A size as the row takes it: its hint within its own bounds.
QSize bounded(const QWidget *row, QSize size)
{
    return size.expandedTo(row->minimumSize()).boundedTo(row->maximumSize());
}

} // namespace

QSize SlideInHolder::sizeHint() const
{
    return bounded(m_row, m_row->sizeHint());
}

QSize SlideInHolder::minimumSizeHint() const
{
    return bounded(m_row, m_row->minimumSizeHint());
}

bool SlideInHolder::hasHeightForWidth() const
{
    return m_row->hasHeightForWidth();
}

int SlideInHolder::heightForWidth(int width) const
{
    // The row may be narrower than the holder: its height is that of its own width.
    const int rowWidth = qBound(m_row->minimumWidth(), width, m_row->maximumWidth());
    const int height = m_row->hasHeightForWidth() ? m_row->heightForWidth(rowWidth) : -1;
    return height > 0 ? qBound(m_row->minimumHeight(), height, m_row->maximumHeight()) : sizeHint().height();
}

bool SlideInHolder::event(QEvent *event)
{
    // The row asks its parent to lay it out again when its size changes: pass that on to the
    // list, and place the row at its new size.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void SlideInHolder::place()
{
    const int width = qBound(m_row->minimumWidth(), this->width(), m_row->maximumWidth());
    m_row->setGeometry(0, m_offset, width, qMax(height(), heightForWidth(width)));
}

void SlideInHolder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void SlideInHolder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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
