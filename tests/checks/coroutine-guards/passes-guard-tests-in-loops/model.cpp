// A guard tested in a loop: in the loop's condition, before a continue, in a choice.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

struct Row
{
};

QCoro::Task<> fetchPage(int page);

class RowsModel final : public QObject
{
    QCoro::Task<> reloadWhileHere();
    QCoro::Task<> reloadSkipping();
    QCoro::Task<qsizetype> count();
    QList<Row> m_rows;
};

QCoro::Task<> RowsModel::reloadWhileHere()
{
    const QPointer<RowsModel> self(this);
    int page = 0;
    // The condition runs again after each wait, before the next clear(). Pages 0, 1 and 2 are
    // fetched, and nothing touches m_rows after the last wait.
    while (self && page < 3) {
        m_rows.clear();
        co_await fetchPage(page++);
    }
}

QCoro::Task<> RowsModel::reloadSkipping()
{
    const QPointer<RowsModel> self(this);
    for (int page = 0; page < 3; ++page) {
        co_await fetchPage(page);
        // continue skips only the clear(): the remaining pages are still fetched, using nothing
        // but locals.
        if (!self)
            continue;
        m_rows.clear();
    }
}

QCoro::Task<qsizetype> RowsModel::count()
{
    const QPointer<RowsModel> self(this);
    co_await fetchPage(0);
    // m_rows is read only in the branch where self still holds; otherwise the count is 0.
    co_return self ? m_rows.size() : 0;
}
