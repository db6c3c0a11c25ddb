// Where a place the check cannot see is safe says why: on the co_await's line or the line above
// it (what follows that co_await), on the coroutine's head or the line above it (all of it), on
// a co_return's line or the line above it.
#include <QCoroTask>
#include <QList>
#include <QObject>

struct Row
{
};

QCoro::Task<QList<Row>> fetchRows();

class RowsModel final : public QObject
{
    QCoro::Task<> reload();
    QCoro::Task<> reloadTwice();
    QCoro::Task<> refresh();
    QCoro::Task<QString> name();
    QCoro::Task<QString> title();
    QList<Row> m_rows;
    QString m_name;
};

QCoro::Task<> RowsModel::reload()
{
    const QList<Row> fresh = co_await fetchRows(); // outlives: the application object
    m_rows = fresh;
}

QCoro::Task<> RowsModel::reloadTwice() // outlives: the application object, which ends the loop first
{
    co_await fetchRows();
    m_rows.clear();
    co_await fetchRows();
    m_rows.clear();
}

// outlives: the application object, which ends the event loop before it goes
QCoro::Task<> RowsModel::refresh()
{
    co_await fetchRows();
    m_rows.clear();
}

QCoro::Task<QString> RowsModel::name()
{
    co_return m_name; // outlives: the model is thrown away once it has answered
}

QCoro::Task<QString> RowsModel::title()
{
    // outlives: the model is thrown away once it has answered
    co_return m_name;
}
