// A lambda that captures by value is such a temporary too.
QCoro::Task<> digest(QByteArray bytes)
{
    co_await QtConcurrent::run([bytes] { return hash(bytes); });
    co_await QtConcurrent::run([copy = bytes] { return hash(copy); });
}
