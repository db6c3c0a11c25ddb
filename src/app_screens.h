#pragma once

#include <functional>
#include <memory>

class CvSession;
class QWidget;
class TicketPrintSink;

// The screens drawn over `window`: one handler for each request of the session's requests
// (ScreenRequests), opening its dialog over the window while the window lives. The window
// registers them once; a test may register them over a window of its own, and then replace any
// one with its own answers. Every request has its handler here (the router's own in
// app_routes.cpp); scripts/check-registrations names one without.
void registerScreens(CvSession &session, QWidget *window);

// Where the tickets go: the print dialog over the window, unless `makeSink` says otherwise.
using TicketSinkMaker = std::function<std::unique_ptr<TicketPrintSink>(QWidget *window)>;
// The three ticket requests, printed through `makeSink`; registerScreens calls it without one.
void registerTicketPrinting(CvSession &session, QWidget *window, TicketSinkMaker makeSink = {});
