// A folder left out (--except, as the suite leaves out the checks' own cases) is not read.
QCoro::Task<> saveShift(CvSession &session, QString name)
{
    co_await send(session, ShiftArgs{name});
}
