/*
 * Runs coroutines started from event handlers that don't await them, by wrapping each in another
 * coroutine that awaits it and turns exceptions into logged warnings.
 */
#include "busy_action.h"
#include "kit/util/log_categories.h"

#include <QDebug>
#include <QObject>
#include <QPointer>

#include <exception>

namespace {
// The parameters are values, so the coroutine frame keeps the action and its captures alive after
// the caller has returned.
QCoro::Task<> runGuarded(QPointer<QObject> owner, CvAsyncAction action, std::function<void()> finished)
{
    try {
        co_await action();
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Button action failed:" << error.what();
    } catch (...) {
        qCWarning(lcUi).noquote() << "Button action failed with an unknown error";
    }
    // A failed action gets here too.
    if (owner)
        finished();
}

// `what` is kept as a bare pointer, so its text must outlive the task.
QCoro::Task<> runLogged(QCoro::Task<> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(lcUi, "%s failed: %s", what, error.what());
    } catch (...) {
        qCWarning(lcUi, "%s failed with an unknown error", what);
    }
}
} // namespace

void runBusyAction(QObject *owner, CvAsyncAction action, std::function<void()> finished)
{
    // The task runs on by itself; its frame is freed when it ends.
    runGuarded(QPointer<QObject>(owner), std::move(action), std::move(finished));
}

void startDetached(QCoro::Task<> task, const char *what)
{
    runLogged(std::move(task), what);
}
