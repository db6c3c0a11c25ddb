// GCC 12 destroys the members of a braced temporary in a co_await expression twice.
QCoro::Task<> saveShift(CvSession &session, QString name)
{
    co_await BranchSettingsGroup::postShiftCall.call(session.api(), {.shiftName = name});
    co_await send(session, ShiftArgs{name});
    co_await send(session, 1, {name, name});
    co_await send(session, (ShiftArgs{name}));
}
