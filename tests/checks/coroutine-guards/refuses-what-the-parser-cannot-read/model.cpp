// A file whose compile commands do not put the system's headers on the include path: the parser
// stops at the include.
#include <QCoroTask>

QCoro::Task<> reload()
{
    co_await QCoro::Task<>();
}
