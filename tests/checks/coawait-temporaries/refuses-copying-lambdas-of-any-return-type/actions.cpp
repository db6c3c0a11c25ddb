// A copying lambda `mutable` or with a return type is a temporary by its capture alone, whatever
// stands before its body's brace.
QCoro::Task<> digest(QByteArray bytes)
{
    co_await QtConcurrent::run([bytes] mutable -> decltype(hash(bytes)) { return hash(bytes); });
    co_await QtConcurrent::run([bytes] -> decltype(hash(bytes)) { return hash(bytes); });
}
