// An object that is not a QObject watches its LifetimeGuard: the watch declared by its type, and
// by an alias of its type.
#include "kit/util/lifetime_guard.h"

#include <QCoroTask>
#include <QStringList>

QCoro::Task<QStringList> readValues();

using Alive = LifetimeGuard::Watch;

class Parameters final
{
    QCoro::Task<> load();
    QCoro::Task<> reload();
    QStringList m_values;
    LifetimeGuard m_lifetime;
};

QCoro::Task<> Parameters::load()
{
    const LifetimeGuard::Watch alive = m_lifetime.watch();
    const QStringList values = co_await readValues();
    if (!alive)
        co_return;
    m_values = values;
}

QCoro::Task<> Parameters::reload()
{
    const Alive alive = m_lifetime.watch();
    const QStringList values = co_await readValues();
    if (!alive)
        co_return;
    m_values = values;
}
