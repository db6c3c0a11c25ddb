// A guard's member is the object's member.
#include <QCoroTask>
#include <QObject>
#include <QPointer>

// loadName() waits on refresh(), then answers with an empty string if its QPointer went null,
// otherwise with m_name through that pointer.
QCoro::Task<> refresh();

class NameModel final : public QObject
{
    QCoro::Task<QString> loadName();
    QString m_name;
};

QCoro::Task<QString> NameModel::loadName()
{
    const QPointer<NameModel> self(this);
    co_await refresh();
    if (!self)
        co_return QString();
    co_return self->m_name;
}
