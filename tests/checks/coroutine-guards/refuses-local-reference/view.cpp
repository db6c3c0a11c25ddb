// A local reference to a member is the member.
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
