#pragma once

#include "support/patience.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// Runs a coroutine to completion on a local event loop and hands back its result. An exception
// thrown inside the task is rethrown here (QCoro's own waitFor hangs in that case), and a task
// that does not finish within the patience throws, so the test fails instead of hanging. QTest macros do not
// compile inside coroutines: compare the returned value outside.
namespace velmora::test {

namespace detail {
template <typename T> struct SyncState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
};

template <typename T> QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<SyncState<T>> state)
{
    try {
        state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

struct SyncVoidState {
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
};

inline QCoro::Task<> driveVoid(QCoro::Task<> task, std::shared_ptr<SyncVoidState> state)
{
    try {
        co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}
} // namespace detail

template <typename T> T runSync(QCoro::Task<T> task)
{
    auto state = std::make_shared<detail::SyncState<T>>();
    auto driver = detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(kPatience, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if (!state->done)
        throw std::runtime_error("runSync: the task did not finish in time");
    return std::move(*state->value);
}

inline void runSync(QCoro::Task<> task)
{
    auto state = std::make_shared<detail::SyncVoidState>();
    auto driver = detail::driveVoid(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(kPatience, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if (!state->done)
        throw std::runtime_error("runSync: the task did not finish in time");
}

} // namespace velmora::test
