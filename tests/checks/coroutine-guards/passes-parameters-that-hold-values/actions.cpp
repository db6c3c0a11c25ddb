// Parameters that hold values: by value, a const reference to a value, a text's characters,
// a moved-in value; what a coroutine is handed, used once its own guard is tested (a QPointer to
// it, tested in each way), and the object of a watch of its LifetimeGuard made with auto.
#include "kit/util/lifetime_guard.h"
#include "session/cv_session.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

QCoro::Task<QString> fetchTitle();
QCoro::Task<> flush();
Request signOutRequest();
void record(const QString &);
void forget();

QCoro::Task<> saveName(QString name, const QString &label, const char *tag, QStringList &&rows)
{
    const QString text = co_await fetchTitle();
    record(name + label + text + QString::fromLatin1(tag) + rows.join(QString()));
}

QCoro::Task<> signOutEverywhere(CvSession &session)
{
    const QPointer<CvSession> alive(&session);
    co_await session.api().send(signOutRequest());
    if (!alive)
        co_return;
    session.auth().forget();
}

QCoro::Task<> closeView(QWidget *view)
{
    const QPointer<QWidget> shown(view);
    co_await fetchTitle();
    if (shown != nullptr)
        view->close();
    co_await fetchTitle();
    shown ? view->close() : (forget(), false);
}

class Store final
{
    QCoro::Task<> saveAll();
    void close();
    LifetimeGuard m_lifetime;
};

QCoro::Task<> Store::saveAll()
{
    auto alive = m_lifetime.watch();
    co_await flush();
    if (!alive)
        co_return;
    close();
}
