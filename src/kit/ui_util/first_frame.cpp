#include "kit/ui_util/first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTimer>

namespace {
// Cuts the wait of a timer short once the watched widget paints, or is hidden before it has:
// covered by another page, it has no first frame to wait for.
class FirstPaintWatch final : public QObject
{
public:
    explicit FirstPaintWatch(QTimer *done) : m_done(done) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool drawnOrHidden = event->type() == QEvent::Paint || event->type() == QEvent::Hide;
        if (drawnOrHidden && m_done->interval() != 0)
            m_done->start(0);
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer *m_done;
};
} // namespace

QCoro::Task<> afterFirstFrame(QWidget *widget, std::chrono::milliseconds bound)
{
    // Started with the bound and restarted at no delay by the first paint: its timeout then
    // comes once that painting pass has returned to the event loop.
    QTimer done;
    done.setSingleShot(true);
    FirstPaintWatch watch(&done);
    const QPointer<QWidget> watched(widget);
    if (watched) {
        watched->installEventFilter(&watch);
        // A widget that goes has no frame to wait for: the wait ends on the next pass of the
        // event loop, once whatever destroyed it has returned, so that its waiter finds its
        // guards already cleared.
        QObject::connect(watched, &QObject::destroyed, &done, [&done] { done.start(0); });
    }
    done.start(bound);
    co_await done;
    if (watched)
        watched->removeEventFilter(&watch);
}
