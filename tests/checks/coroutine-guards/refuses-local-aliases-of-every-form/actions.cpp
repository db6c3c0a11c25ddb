// A local that is an outside object under another name: a reference to the session a scope
// hands out, a pointer to it, a pointer a smart pointer member hands out, the address of a member.
#include "session/sign_in_scope.h"

#include <QCoroTask>
#include <QList>

#include <memory>

struct Row
{
};

struct Cache
{
    void clear();
};

QCoro::Task<> fetchStatus();
QCoro::Task<QList<Row>> fetchRows();
SignInScope currentScope();

class RowsModel final : public QObject
{
    QCoro::Task<> reload();
    QList<Row> m_rows;
    std::unique_ptr<Cache> m_cache;
};

QCoro::Task<> refresh(SignInScope scope)
{
    CvSession &session = scope.session();
    co_await fetchStatus();
    session.syncBook().lastSync = 0;
}

QCoro::Task<> refreshCurrent()
{
    const SignInScope scope = currentScope();
    CvSession *session = &scope.session();
    co_await fetchStatus();
    session->syncBook().lastSync = 0;
}

QCoro::Task<> RowsModel::reload()
{
    auto cache = m_cache.get();
    co_await fetchRows();
    cache->clear();
    auto rows = &m_rows;
    co_await fetchRows();
    rows->clear();
}
