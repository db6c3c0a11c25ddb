// A guard of each type (a local QPointer made by CTAD, a QPointer parameter, a watch of a
// LifetimeGuard made with auto), tested after the wait; parameters that hold values (by value, a
// const reference to a value, a text's characters, a moved-in value); a sign-in scope's own
// channels after a wait.
#include "kit/util/lifetime_guard.h"
#include "session/sign_in_scope.h"

#include <QCoroTask>
#include <QLabel>
#include <QPointer>

QCoro::Task<QString> fetchTitle();
void record(const QString &, const QString &, const char *, const QString &);

class TitleView final : public QWidget
{
public:
    QCoro::Task<> load();
    QCoro::Task<> loadWhileWatched();

private:
    QLabel *m_title = nullptr;
    LifetimeGuard m_lifetime;
};

QCoro::Task<> TitleView::load()
{
    QPointer self(this);
    co_await fetchTitle();
    if (!self)
        co_return;
    m_title->clear();
}

QCoro::Task<> TitleView::loadWhileWatched()
{
    auto alive = m_lifetime.watch();
    co_await fetchTitle();
    if (!alive)
        co_return;
    m_title->clear();
}

QCoro::Task<> showTitle(QPointer<QLabel> label)
{
    co_await fetchTitle();
    if (!label)
        co_return;
    label->clear();
}

QCoro::Task<> saveName(QString name, const QString &label, const char *tag, QString &&moved)
{
    co_await fetchTitle();
    record(name, label, tag, moved);
}

QCoro::Task<> synchronise(SignInScope scope)
{
    co_await fetchTitle();
    co_await scope.prompts().showError("sin conexión");
}
