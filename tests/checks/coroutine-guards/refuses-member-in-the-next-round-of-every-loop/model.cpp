// In every kind of loop, what the next round runs before its wait comes after this round's wait:
// a while loop, a do loop, a loop whose condition reads a member.
#include <QCoroTask>
#include <QList>
#include <QObject>

struct Row
{
};

QCoro::Task<> fetchPage(int page);

class RowsModel final : public QObject
{
    QCoro::Task<> reloadWhile();
    QCoro::Task<> reloadDo();
    QCoro::Task<> reloadUntilDone();
    QList<Row> m_rows;
    bool m_done = false;
};

QCoro::Task<> RowsModel::reloadWhile()
{
    int page = 0;
    while (page < 3) {
        m_rows.clear();
        co_await fetchPage(page++);
    }
}

QCoro::Task<> RowsModel::reloadDo()
{
    int page = 0;
    do {
        m_rows.clear();
        co_await fetchPage(page++);
    } while (page < 3);
}

QCoro::Task<> RowsModel::reloadUntilDone()
{
    int page = 0;
    do {
        co_await fetchPage(page++);
    } while (!m_done);
}
