#pragma once

#include <QCoroTask>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmora::test {

// A dialog opened over a window of its own, the way a views test opens one: `open` is the
// dialog's `openAndWait` on the window it is given; `done` turns true once the dialog has closed.
// A test finds the dialog's widgets in `window`.
class DialogOverWindow
{
public:
    using Open = std::function<QCoro::Task<>(QWidget *window)>;

    explicit DialogOverWindow(Open open, QSize size = QSize(900, 700))
    {
        window.resize(size);
        window.show();
        running = run(std::move(open), &window, m_done);
    }
    DialogOverWindow(const DialogOverWindow &) = delete;
    DialogOverWindow &operator=(const DialogOverWindow &) = delete;

private:
    // Shared with the waiting task: a dialog resumes its opener from the event loop (a signal's
    // queued answer), so the task may end after this is gone, and sets the flag it still holds.
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);

public:
    bool &done = *m_done;
    QCoro::Task<> running;
    // Last, so that it goes first: closing the dialog lets the waiting task go on.
    QWidget window;

private:
    static QCoro::Task<> run(Open open, QWidget *window, std::shared_ptr<bool> done)
    {
        co_await open(window);
        *done = true;
    }
};

} // namespace velmora::test
