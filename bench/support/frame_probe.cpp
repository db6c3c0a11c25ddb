/*
 * Times the frame that shows a step's content, through an event filter on the application object.
 * After arm(), the first matching paint moves the probe from armed to painting; the next event
 * that only the loop delivers ends the pass, stamps the clock and emits shown(), which ends the
 * wait in waitShown().
 */
#include "frame_probe.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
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
    m_painting = false;
}

namespace {
// Events that reach a widget or object only from the event loop, never from inside a painting
// pass.
bool deliveredByTheLoop(QEvent::Type type)
{
    switch (type) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::UpdateRequest:
    case QEvent::LayoutRequest:
    case QEvent::DeferredDelete:
    case QEvent::SockAct:
        return true;
    default:
        return type >= QEvent::User;
    }
}
} // namespace

void FrameProbe::passEnded()
{
    if (!m_painting)
        return;
    m_painting = false;
    m_shownAt = m_clock.nsecsElapsed();
    emit shown();
}

bool FrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    // Done before the event is passed on, so that the work it sets off is not in the measured
    // time.
    if (m_painting && deliveredByTheLoop(event->type()))
        passEnded();
    if (m_armed && event->type() == QEvent::Paint && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (m_inside(widget) && m_ready()) {
            m_armed = false;
            m_painting = true;
            // Should nothing else come, this queued call is the first event after the pass.
            QTimer::singleShot(0, this, [this] { passEnded(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

qint64 FrameProbe::waitShown(int timeoutMs)
{
    // The frame may have been shown already, if the input itself ran the event loop. shown() has
    // then been emitted, and waiting for it would only use up the timeout.
    if (m_shownAt < 0) {
        QEventLoop loop;
        connect(this, &FrameProbe::shown, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_shownAt;
}
