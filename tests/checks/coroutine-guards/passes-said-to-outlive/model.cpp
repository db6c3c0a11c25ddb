// A place the check cannot see is safe says why.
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
    QList<Row> m_rows;
};

QCoro::Task<> RowsModel::reload()
{
    // outlives: the application object, which ends the event loop before it goes
    const QList<Row> fresh = co_await fetchRows();
    m_rows = fresh;
}
