// The operand ends with the parenthesis around the co_await or with its statement: braces after
// it are none of its; a lambda that copies nothing (by reference, `this`) is no temporary.
QCoro::Task<> saveShift(CvSession &session, QString name, QByteArray bytes)
{
    if (co_await confirm(session)) {
        notify(ShiftArgs{name});
    }
    co_await send(session, name); const ShiftArgs more{name};
    co_await QtConcurrent::run([&] { return hash(bytes); });
    co_await QtConcurrent::run([this] { return hash(m_bytes); });
    co_await QtConcurrent::run([&bytes, this]() { return hash(bytes); });
}
