#include "busy_action.h"
#include "kit/util/log_categories.h"

#include <QDebug>
#include <QObject>
#include <QPointer>

#include <exception>

namespace {
QCoro::Task<> runGuarded(QPointer<QObject> owner, CvAsyncAction action, std::function<void()> finished)
{
    try {
        co_await action();
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Button action failed:" << error.what();
    } catch (...) {
        qCWarning(lcUi).noquote() << "Button action failed with an unknown error";
    }
    if (owner)
        finished();
}
} // namespace

void runBusyAction(QObject *owner, CvAsyncAction action, std::function<void()> finished)
{
    // The task runs on by itself; its frame is freed when it ends.
    runGuarded(QPointer<QObject>(owner), std::move(action), std::move(finished));
}
