#pragma once

#include <QCoroTask>

#include <functional>

class QObject;

// What a button runs when pressed; it is awaited, so the button stays busy until it is done.
using CvAsyncAction = std::function<QCoro::Task<>()>;

// Runs `action` for `owner` and afterwards calls `finished`, but only while `owner` still
// exists (a button may be closed with its dialog while the action runs). A failing action is
// caught here and logged: nothing may leave a handler started from the event loop.
void runBusyAction(QObject *owner, CvAsyncAction action, std::function<void()> finished);

// Lets a task started from an event handler run on by itself: a failure is caught and logged
// with `what` ("Price history task"), since nothing may leave a handler. What the task touches
// after a wait it guards itself, as every coroutine does.
void startDetached(QCoro::Task<> task, const char *what);
