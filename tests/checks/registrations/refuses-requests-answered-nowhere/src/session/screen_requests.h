#pragma once

// How a window answers a request: requests.handle<ShiftMoveRequest>(window, …); this is no answer.
class ScreenRequests final
{
public:
    template <typename Request> void handle(QObject *owner, Handler<Request> handler);
};
inline void example(ScreenRequests &requests) { requests.handle<ShiftMoveRequest>(nullptr, {}); }
