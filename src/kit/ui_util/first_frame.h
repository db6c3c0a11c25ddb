#pragma once

#include <QCoroTask>

#include <chrono>

class QWidget;

// How long a wait for a first frame lasts when the widget is not drawn (never shown, or on a
// platform that does not expose it).
inline constexpr std::chrono::milliseconds kFirstFrameBound{250};

// Resumes once the widget has been painted for the first time and that painting pass, flush
// included, has returned to the event loop; at once when it is hidden before it is painted (a
// page covered by another) or destroyed (on the next pass of the event loop); or after the bound
// when none of these comes. Work that the first frame does not show waits on it, so that the
// frame comes sooner.
QCoro::Task<> afterFirstFrame(QWidget *widget, std::chrono::milliseconds bound = kFirstFrameBound);
