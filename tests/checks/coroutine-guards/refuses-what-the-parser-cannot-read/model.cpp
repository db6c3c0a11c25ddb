// A file whose compile commands do not put the stand-in headers on the include path: the parser
// stops at the include.
#include <qt_stand_in.hpp>

QCoro::Task<> reload()
{
    co_await QCoro::Task<>();
}
