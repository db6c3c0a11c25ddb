// A case the wait falls through into, and what follows a break of a switch inside the loop that
// goes on, run after the wait.
#include <QCoroTask>
#include <QList>
#include <QObject>

struct Row
{
};

QCoro::Task<> flush();

class RowsModel final : public QObject
{
    QCoro::Task<> reloadKind(int kind);
    QCoro::Task<> reloadAll(int kind);
    QList<Row> m_rows;
};

QCoro::Task<> RowsModel::reloadKind(int kind)
{
    switch (kind) {
    case 1:
        co_await flush();
        [[fallthrough]];
    case 2:
        m_rows.clear();
        break;
    }
}

QCoro::Task<> RowsModel::reloadAll(int kind)
{
    for (int page = 0; page < 3; ++page) {
        switch (kind) {
        case 1:
            co_await flush();
            break;
        default:
            break;
        }
        m_rows.clear();
    }
}
