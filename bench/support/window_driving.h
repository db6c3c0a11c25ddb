#pragma once

#include "frame_probe.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// The small moves the benchmarks drive the real window with, and what they read of the process.
namespace benchDriving {

// How long one step may take before the run gives up on it.
constexpr int kStepWait = 20000;

// A probe's test: the widget lies inside a `Widget`.
template <class Widget> FrameProbe::WidgetTest inside()
{
    return [](QWidget *widget) {
        for (QWidget *up = widget; up; up = up->parentWidget())
            if (qobject_cast<Widget *>(up))
                return true;
        return false;
    };
}

// The last visible `Widget` in the window, the one on top.
template <class Widget> Widget *visibleIn(QWidget *window)
{
    Widget *found = nullptr;
    for (Widget *candidate : window->findChildren<Widget *>())
        if (candidate->isVisible())
            found = candidate;
    return found;
}

// Runs the event loop as the application does (blocked until an event comes) until `done`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = kStepWait);

// A left click, in the widget's middle unless told where.
void click(QWidget *widget, QPoint at = {});

// The process's resident memory, in KiB.
qint64 residentKb();

// The machine's load averages over 1, 5 and 15 minutes, as the kernel writes them.
QString loadAverage();

// The middle of the figures (the upper middle of an even count); -1 for none.
double median(std::vector<double> values);

} // namespace benchDriving
