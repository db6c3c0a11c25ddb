#pragma once

#include <QPointer>

#include <utility>

// Runs a change of a view's state and refreshes the view, only while the view still exists;
// a coroutine that resumes after its view was closed does nothing.
template <typename View, typename Change> void safeSetState(const QPointer<View> &view, Change &&change)
{
    if (!view)
        return;
    std::forward<Change>(change)();
    if (view)
        view->refresh();
}
