/*
 * Brings one child widget into place a single time, with one animation running from 0 to 1 that
 * drives both the child's offset and its opacity. The first show starts it; its natural end or an
 * early finish() leads to settle(), and place() turns the current offset into the child's
 * geometry. A part must be held before the holder is measured, shown or finished, since those
 * steps use it unchecked.
 */
#include "screens/home/load_in_holder.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

LoadInHolder::LoadInHolder(QWidget *part, QPoint from, int durationMs, QWidget *parent)
    : LoadInHolder(from, durationMs, parent)
{
    hold(part);
}

LoadInHolder::LoadInHolder(QPoint from, int durationMs, QWidget *parent)
    : QWidget(parent), m_from(from), m_offset(from)
{
    m_progress.setStartValue(0.0);
    m_progress.setEndValue(1.0);
    m_progress.setDuration(durationMs);
    m_progress.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_progress, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal done = value.toReal();
        // With a start of (100, 0), a value of 0.25 gives an offset of (75, 0) at a quarter of
        // full opacity.
        m_offset = QPoint(qRound(m_from.x() * (1 - done)), qRound(m_from.y() * (1 - done)));
        m_fade->setOpacity(done);
        place();
    });
    connect(&m_progress, &QVariantAnimation::finished, this, &LoadInHolder::settle);
}

void LoadInHolder::hold(QWidget *part)
{
    m_part = part;
    if (m_part->parentWidget() != this)
        m_part->setParent(this);
    // Layouts read the holder's policy, not the part's; it is copied once, so later changes to the
    // part's policy are not followed.
    setSizePolicy(m_part->sizePolicy());
    m_fade = new QGraphicsOpacityEffect(m_part);
    m_fade->setOpacity(0);
    m_part->setGraphicsEffect(m_fade);
}

void LoadInHolder::finish()
{
    // Set even before any show, so that a later first show does not replay the entrance.
    m_started = true;
    // Stopping midway does not emit finished, hence the direct call to settle().
    m_progress.stop();
    settle();
}

void LoadInHolder::settle()
{
    m_offset = QPoint();
    // Drawn without the effect from now on: an effect draws the part through a picture of it.
    m_fade->setOpacity(1);
    m_fade->setEnabled(false);
    place();
}

QSize LoadInHolder::sizeHint() const
{
    return m_part->sizeHint().expandedTo(m_part->minimumSize()).boundedTo(m_part->maximumSize());
}

QSize LoadInHolder::minimumSizeHint() const
{
    return m_part->minimumSizeHint().expandedTo(m_part->minimumSize()).boundedTo(m_part->maximumSize());
}

bool LoadInHolder::hasHeightForWidth() const
{
    return m_part->hasHeightForWidth();
}

int LoadInHolder::heightForWidth(int width) const
{
    const int partWidth = qBound(m_part->minimumWidth(), width, m_part->maximumWidth());
    const int height = m_part->hasHeightForWidth() ? m_part->heightForWidth(partWidth) : -1;
    return height > 0 ? qBound(m_part->minimumHeight(), height, m_part->maximumHeight())
                      : sizeHint().height();
}

bool LoadInHolder::event(QEvent *event)
{
    // The part asks its parent to lay it out again when its size changes: pass that on, and
    // place the part at its new size.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // When the holder's own size stays the same no resize event follows, so the part is placed
        // here.
        place();
    }
    return QWidget::event(event);
}

void LoadInHolder::place()
{
    const int width = qBound(m_part->minimumWidth(), this->width(), m_part->maximumWidth());
    const int height = hasHeightForWidth() ? qMax(this->height(), heightForWidth(width)) : this->height();
    m_part->setGeometry(m_offset.x(), m_offset.y(), width, height);
}

void LoadInHolder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void LoadInHolder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_progress.start();
}
