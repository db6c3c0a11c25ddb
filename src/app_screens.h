#pragma once

#include <functional>
#include <memory>

class CvSession;
class QWidget;
class TicketPrintSink;

// The screens drawn over `window`: one handler for each request of the session's requests
// (ScreenRequests), opening its dialog over the window while the window lives. The window
// registers them once; a test may register them over a window of its own, and then replace any
// one with its own answers. A request with no dialog yet (the client information, the table
// dialog of the branch set-up) has no handler here, and opens nothing.
void registerScreens(CvSession &session, QWidget *window);

// Where the tickets go: the print dialog over the window, unless `makeSink` says otherwise.
using TicketSinkMaker = std::function<std::unique_ptr<TicketPrintSink>(QWidget *window)>;
// The three ticket requests, printed through `makeSink`; registerScreens calls it without one.
void registerTicketPrinting(CvSession &session, QWidget *window, TicketSinkMaker makeSink = {});
