#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QWidget;

// Watches every paint event of the application for the first frame that shows one step's
// content: the first QEvent::Paint delivered to a widget that `inside` accepts (the step's
// widget or one inside it) while `ready` holds (its content is in place). The frame counts as
// shown when the painting pass that held that paint has returned to the event loop, its flush
// to the screen included: at the first event after it that only the event loop delivers (a
// timer, a queued call, a posted request). Work that waits for the frame, such as a zero timer
// started from a paint event, is then not counted in the step, even when the loop runs it
// before its posted events.
class FrameProbe final : public QObject
{
    Q_OBJECT

public:
    explicit FrameProbe(const QElapsedTimer &clock, QObject *parent = nullptr);
    ~FrameProbe() override;

    using WidgetTest = std::function<bool(QWidget *)>;
    using Condition = std::function<bool()>;

    // Starts watching for one step; any earlier watch ends.
    void arm(WidgetTest inside, Condition ready);
    // Nanoseconds on the clock when the frame was shown; negative while it has not been.
    qint64 shownAt() const { return m_shownAt; }
    // Runs the event loop until the frame is shown or `timeoutMs` pass; gives shownAt().
    qint64 waitShown(int timeoutMs);

signals:
    void shown();

private:
    void passEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QElapsedTimer &m_clock;
    WidgetTest m_inside;
    Condition m_ready;
    bool m_armed = false;
    // The step's paint has been seen and its painting pass has not yet returned to the loop.
    bool m_painting = false;
    qint64 m_shownAt = -1;
};
