// A signal of `this` emitted after a wait.
#include <QCoroTask>
#include <QObject>

QCoro::Task<> fetchRows();

class RowsModel final : public QObject
{
    Q_OBJECT

    QCoro::Task<> reload();

signals:
    void changed();
};

QCoro::Task<> RowsModel::reload()
{
    co_await fetchRows();
    emit changed();
}
