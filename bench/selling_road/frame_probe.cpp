/*
 * Times the first paint of a matching widget once its content is ready: an application-wide event
 * filter looks for it after each arm, then disarms itself.
 */
#include "frame_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FrameProbe::FrameProbe(const QElapsedTimer &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    qApp->installEventFilter(this);
}

FrameProbe::~FrameProbe()
{
    qApp->removeEventFilter(this);
}

void FrameProbe::arm(WidgetTest inside, Condition ready)
{
    m_inside = std::move(inside);
    m_ready = std::move(ready);
    m_shownAt = -1;
    m_armed = true;
}

bool FrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (m_armed && event->type() == QEvent::Paint && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (m_inside(widget) && m_ready()) {
            m_armed = false;
            // The filter sees the paint before the widget does, so the time is read back in the
            // event loop, after the painting pass.
            QTimer::singleShot(0, this, [this] {
                m_shownAt = m_clock.nsecsElapsed();
                emit shown();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
