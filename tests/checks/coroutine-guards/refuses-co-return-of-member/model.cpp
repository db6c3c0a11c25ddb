// QCoro's return_value(U &&) std::moves an lvalue it is given: a co_return of a member empties
// the member, guarded or not, waiting or not.
#include <QCoroTask>
#include <QObject>
#include <QPointer>

struct Profile
{
    QString name;
};

QCoro::Task<> refresh();

class NameModel final : public QObject
{
    QCoro::Task<QString> loadName();
    QCoro::Task<QString> cachedName();
    QCoro::Task<QString> ownName();
    QString m_name;
    Profile m_profile;
};

QCoro::Task<QString> NameModel::loadName()
{
    const QPointer<NameModel> self(this);
    co_await refresh();
    if (!self)
        co_return QString();
    co_return m_name;
}

QCoro::Task<QString> NameModel::cachedName()
{
    co_return this->m_name;
}

QCoro::Task<QString> NameModel::ownName()
{
    co_return m_profile.name;
}
