// Each form of a temporary with members in a co_await's operand, alone on its line: a braced
// first argument, a designated list assigned in place, a lambda copying everything, copying the
// object or a name beside `this`, and a copying lambda with parameters, `mutable` or a return type.
QCoro::Task<> saveShift(CvSession &session, QString name, ShiftArgs args, QByteArray bytes)
{
    co_await send({name});
    co_await send(session, args = {.shiftName = name});
    co_await QtConcurrent::run([=] { return hash(bytes); });
    co_await QtConcurrent::run([*this] { return hash(m_bytes); });
    co_await QtConcurrent::run([this, bytes] { return hash(bytes); });
    co_await QtConcurrent::run([bytes](int round) { return hash(bytes, round); }, 1);
    co_await QtConcurrent::run([bytes] mutable -> std::optional<QByteArray> { return hash(bytes); });
    co_await QtConcurrent::run([bytes] -> std::optional<QByteArray> { return hash(bytes); });
}
