// A place the check cannot see is safe says why.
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
