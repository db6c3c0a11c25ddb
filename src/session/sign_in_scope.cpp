/*
 * Passes calls, prompts and writes on only while the sign-in number taken at construction is still
 * the application state's current one. ended() is the single test they rest on, made afresh at
 * each use.
 */
#include "session/sign_in_scope.h"

#include "app_state.h"
#include "kit/util/log_categories.h"
#include "session/refusing_prompts.h"

#include <QDebug>

SignInScope::SignInScope(CvSession &session)
    : m_session(&session), m_signIn(session.appState().signInGeneration())
{
}

bool SignInScope::ended() const
{
    // The null test comes first because the session may already be gone; any other number, a later
    // sign-in's included, counts as ended.
    return !m_session || m_session->appState().signInGeneration() != m_signIn;
}

CvPrompts &SignInScope::prompts() const
{
    // The person has left: nothing is put in front of whoever uses the window now.
    static RefusingPrompts ended(QStringLiteral("Not shown, the sign-in that asked has ended:"), QtInfoMsg);
    return this->ended() ? static_cast<CvPrompts &>(ended) : m_session->prompts();
}

void SignInScope::write(const std::function<void(CvAppState &)> &change) const
{
    if (ended()) {
        qCInfo(lcSession) << "A write of a sign-in that has ended was dropped";
        return;
    }
    change(m_session->appState());
}

QCoro::Task<ApiCallResponse> SignInScope::notSent()
{
    qCInfo(lcSession) << "A call of a sign-in that has ended was not sent";
    co_return ApiCallResponse::failed(ApiFailure::SignInEnded);
}
