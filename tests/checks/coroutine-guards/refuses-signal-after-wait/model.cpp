// A signal of `this` emitted after a wait.
class RowsModel final : public QObject
{
    QCoro::Task<> reload();
};

QCoro::Task<> RowsModel::reload()
{
    co_await fetchRows();
    emit changed();
}
