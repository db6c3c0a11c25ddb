// A sign-in scope's own channels are closed once its sign-in or session is over, so they are
// safe after a wait unguarded: its calls, writes, prompts and whether it has ended; its session
// and the scope handed on once a guard of the session is tested.
#include "session/sign_in_scope.h"

#include <QCoroTask>
#include <QPointer>

struct GetDatabaseStatusCall
{
    struct Args
    {
    };
};

QCoro::Task<> fetchStatus();
QCoro::Task<> loadRoles(const SignInScope &);
extern const GetDatabaseStatusCall getDatabaseStatusCall;

QCoro::Task<> synchronise(SignInScope scope, GetDatabaseStatusCall::Args args)
{
    const QPointer<CvSession> alive(&scope.session());
    co_await fetchStatus();
    const ApiCallResponse answer = co_await scope.call(getDatabaseStatusCall, args);
    scope.write([](CvAppState &state) { state.touch(); });
    co_await scope.prompts().showError("sin conexión");
    if (scope.ended())
        co_return;
    co_await fetchStatus();
    if (!alive)
        co_return;
    scope.session().syncBook().lastSync = 0;
    co_await loadRoles(scope);
}
