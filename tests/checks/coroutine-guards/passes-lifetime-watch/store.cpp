// An object that is not a QObject watches its LifetimeGuard.
#include "kit/util/lifetime_guard.h"

#include <QCoroTask>
#include <QStringList>

QCoro::Task<QStringList> readValues();

class Parameters final
{
    QCoro::Task<> load();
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
