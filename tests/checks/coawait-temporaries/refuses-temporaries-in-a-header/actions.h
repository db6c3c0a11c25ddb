// A header's coroutines are read too, and a temporary of a template type is one.
inline QCoro::Task<> saveShift(CvSession &session, ShiftArgs args)
{
    co_await send(session, std::optional<ShiftArgs>{args});
    co_await send(session, velmora::ShiftArgs{args});
}
