// A sign-in scope's session may go while the work waits: after a wait the scope hands it out
// (session()) or hands itself on only behind a guard, whether it came by value or by reference.
#include "session/sign_in_scope.h"

#include <QCoroTask>

QCoro::Task<> fetchStatus();
QCoro::Task<> loadRoles(const SignInScope &);

QCoro::Task<> synchronise(SignInScope scope)
{
    co_await fetchStatus();
    scope.session().syncBook().lastSync = 0;
}

QCoro::Task<> reloadRoles(const SignInScope &scope)
{
    co_await fetchStatus();
    co_await loadRoles(scope);
}
