#pragma once

#include "backend/api_requests/api_call_response.h"
#include "session/cv_session.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

class CvAppState;
class CvPrompts;

// The work a sign-in sets going that may outlive it: a cache synchronisation, the role loading,
// what follows a write, a report to the task tracker. Such work calls the backend, asks the
// person and writes the application state through its scope, which keeps the number of the
// sign-in it was made under (CvAppState::signInGeneration). Once that sign-in is over (the user
// signed out, whether or not somebody signed in since), every channel of the scope is closed: a
// call is not sent and ends as status -1 with ApiFailure::SignInEnded (as does the answer of one
// already on its way, see ApiManager::setSignInSource), a question is answered no and a notice
// only logged, and a write is dropped. The work then runs out through its ordinary failure paths
// without a check of its own, and nothing of it reaches the records the sign-out reset or what
// the next sign-in has.
//
//   const SignInScope scope(session);
//   const ApiCallResponse answer = co_await scope.call(CacheManagerGroup::getDatabaseStatusCall, args);
//   if (answer.succeeded())
//       scope.write([&](CvAppState &state) { state.updateAppValuesStruct(…); });
//
// A scope is a small value: coroutines take it by value, and a step a sequence runs goes on
// under the sequence's scope, not under one of its own. The session may go while the work waits
// (the module stops): its channels then stay closed, but session() hands out what went, so a
// coroutine tests a guard of the session after a wait before it reads the session or hands the
// scope on.
class SignInScope final
{
public:
    explicit SignInScope(CvSession &session);

    CvSession &session() const { return *m_session; }
    // Whether the sign-in the scope was made under is over, or its session has gone.
    bool ended() const;

    // Sends `args` through the call-catalogue entry `call` while the sign-in lasts. The call is
    // made before this returns, so `args` need only live until then.
    template <typename Call>
    QCoro::Task<ApiCallResponse> call(const Call &call, const typename Call::Args &args) const
    {
        if (ended())
            return notSent();
        return call.call(m_session->api(), args);
    }

    // The session's prompts while the sign-in lasts; afterwards prompts that show nothing,
    // answer every question no and give no role.
    CvPrompts &prompts() const;

    // Runs `change` on the application state while the sign-in lasts; afterwards nothing.
    void write(const std::function<void(CvAppState &)> &change) const;

private:
    static QCoro::Task<ApiCallResponse> notSent();

    QPointer<CvSession> m_session;
    quint64 m_signIn;
};
