// The argument is a named local, built before the co_await; a lambda capturing by reference
// holds no members of its own; braces in a comment or a text are no temporaries.
QCoro::Task<> saveShift(CvSession &session, QString name)
{
    const ShiftArgs args{.shiftName = name};
    co_await BranchSettingsGroup::postShiftCall.call(session.api(), args);
    co_await QtConcurrent::run([&args] { return check(args); });
    co_await send(session, QStringLiteral("{.shiftName = x}")); // not {.a = b} either
}
