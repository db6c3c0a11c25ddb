// A local reference to a member is the member.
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
    auto &rows = m_rows;
    const QList<Row> fresh = co_await fetchRows();
    rows = fresh;
}
