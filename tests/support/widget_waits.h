#pragma once

#include "support/patience.h"

#include <QTest>
#include <QWidget>

namespace velmora::test {

// The last visible widget of a kind inside `window` (a dialog or sheet drawn over it, the newest
// last) as it stands now; null when none shows.
template <class Widget> Widget *lastShown(const QWidget *window)
{
    Widget *found = nullptr;
    for (Widget *candidate : window->findChildren<Widget *>())
        if (candidate->isVisible())
            found = candidate;
    return found;
}

// The same, once one shows; null when none has shown within the patience.
template <class Widget> Widget *shown(QWidget *window)
{
    Widget *found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = lastShown<Widget>(window)) != nullptr; }, kPatience);
    return found;
}

// Whether no widget of a kind is visible inside `window` any more within the patience.
template <class Widget> bool gone(QWidget *window)
{
    return QTest::qWaitFor(
        [&] {
            for (Widget *candidate : window->findChildren<Widget *>())
                if (candidate->isVisible())
                    return false;
            return true;
        },
        kPatience);
}

} // namespace velmora::test
