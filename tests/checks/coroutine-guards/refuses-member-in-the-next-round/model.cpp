// In a loop, what the next round runs before its wait comes after this round's wait.
#include <QCoroTask>
#include <QList>
#include <QObject>

struct Row
{
};

QCoro::Task<> fetchPage(int page);

class RowsModel final : public QObject
{
    QCoro::Task<> reloadAll();
    QList<Row> m_rows;
};

QCoro::Task<> RowsModel::reloadAll()
{
    for (int page = 0; page < 3; ++page) {
        m_rows.clear();
        co_await fetchPage(page);
    }
}
