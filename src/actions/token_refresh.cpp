/*
 * Hands the sign-in state a function that trades a refresh token for a new session. The result is
 * a filled session, or nullopt when the renewal failed; a refusal also signs the user out before
 * nullopt is returned.
 */
#include "token_refresh.h"

#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/authentication_group.h"
#include "backend/schema/structs/login_struct.h"

#include <QPointer>

namespace {

QCoro::Task<std::optional<CustomAuthManager::RefreshedSession>> renew(QPointer<CustomAuthManager> target,
                                                                      QString refreshToken)
{
    const RefreshTokenCall::Args args{.refreshToken = refreshToken};
    const ApiCallResponse response = co_await AuthenticationGroup::refreshTokenCall.call(args);
    if (response.succeeded()) {
        const auto login = LoginStruct::maybeFromMap(response.jsonBody);
        // A successful answer without an access token gives nullopt but no sign-out, since its
        // status is not a refusal.
        if (login && !login->accessToken().isEmpty()) {
            CustomAuthManager::RefreshedSession session;
            session.uid = login->user().id();
            session.authenticationToken = login->accessToken();
            session.refreshToken = login->refreshToken();
            if (login->hasExpiresAt())
                session.tokenExpiration = QDateTime::fromSecsSinceEpoch(login->expiresAt());
            co_return session;
        }
    }
    // A 401 signs out, while 503 or -1 (no answer) keeps the session.
    const bool refused = response.statusCode >= 400 && response.statusCode < 500;
    if (refused && target)
        co_await target->signOut();
    co_return std::nullopt;
}

} // namespace

void installTokenRefresh(CustomAuthManager &manager)
{
    // Guarded because the manager may be gone when the answer arrives.
    QPointer<CustomAuthManager> target(&manager);
    manager.setRefreshFunction(
        [target](QString refreshToken) { return renew(target, std::move(refreshToken)); });
}
