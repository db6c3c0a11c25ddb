// What runs after a wait is checked, not what the wait does not reach: the else part of the if
// the wait is in, what follows a co_return of the awaited value or a block that ends in
// co_return, the rest of a loop or a switch a break leaves (also past the labels a fall-through
// runs by), and a local named as a member.
#include <QCoroTask>
#include <QList>
#include <QWidget>

struct Row
{
};

enum class Kind { Cash = 4 };

QCoro::Task<QList<Row>> fetchRows();
QCoro::Task<qsizetype> fetchCount();
QCoro::Task<> flush();
QCoro::Task<int> fetchWidth();
void record(int);

class RowsModel final : public QWidget
{
    QCoro::Task<> reloadOrClear(bool fresh);
    QCoro::Task<> reloadOrForget(bool fresh);
    QCoro::Task<qsizetype> reload(bool fresh);
    QCoro::Task<> reloadPages();
    QCoro::Task<> reloadKind(int kind);
    QCoro::Task<> measure();
    QList<Row> m_rows;
};

QCoro::Task<> RowsModel::reloadOrClear(bool fresh)
{
    if (fresh) {
        co_await fetchRows();
    } else {
        m_rows.clear();
    }
}

QCoro::Task<> RowsModel::reloadOrForget(bool fresh)
{
    if (fresh)
        co_await fetchRows();
    else
        m_rows.clear();
}

QCoro::Task<qsizetype> RowsModel::reload(bool fresh)
{
    if (m_rows.isEmpty())
        co_return co_await fetchCount();
    m_rows.clear();
    if (fresh) {
        co_await fetchRows();
        co_return 0;
    }
    co_return m_rows.size();
}

QCoro::Task<> RowsModel::reloadPages()
{
    int page = 0;
    while (true) {
        m_rows.reserve(4);
        if (page > 3) {
            co_await flush();
            break;
        }
        m_rows.clear();
        ++page;
    }
}

QCoro::Task<> RowsModel::reloadKind(int kind)
{
    switch (kind) {
    case 1:
        co_await flush();
        break;
    case 2:
        m_rows.clear();
        break;
    case 3:
        co_await flush();
        [[fallthrough]];
    case static_cast<int>(Kind::Cash):
    default:
        break;
    case 5:
        m_rows.clear();
        break;
    }
}

QCoro::Task<> RowsModel::measure()
{
    const int width = co_await fetchWidth();
    record(width);
}
