/*
 * Builds the objects that the screens share and connects the backend client to them through
 * callbacks. For a token the client calls tokenFor(), which leaves the signed-in user's own token
 * to the sign-in manager; that manager holds renew() as its refresh function, and renew() goes
 * back through the same client. Role and sign-in generation are looked up when asked for, so they
 * follow the application state.
 */
#include "session/cv_session.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/authentication_group.h"
#include "backend/api_requests/api_manager.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/login_struct.h"
#include "backend/schema/util/record_rows.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/util/log_categories.h"
#include "session/cv_prompts.h"
#include "session/refusing_prompts.h"
#include "session/screen_requests.h"

#include <QDebug>
#include <QPointer>

namespace {

// Exchanges the refresh token for new tokens. A refusal (the token was used or revoked) signs
// the user out; no answer or a server fault keeps the session, to try again on the next call.
QCoro::Task<std::optional<CustomAuthManager::RefreshedSession>>
renew(QPointer<ApiManager> api, QPointer<CustomAuthManager> auth, QString refreshToken)
{
    if (!api)
        co_return std::nullopt;
    const RefreshTokenCall::Args args{.refreshToken = refreshToken};
    const ApiCallResponse response = co_await AuthenticationGroup::refreshTokenCall.call(*api, args);
    if (response.succeeded()) {
        const auto login = recordOf<LoginStruct>(response.jsonBody);
        // An answer without an access token cannot make a session, so it ends in nullopt like a
        // failed call.
        if (login && !login->accessToken().isEmpty()) {
            CustomAuthManager::RefreshedSession session;
            session.uid = login->user().id();
            session.authenticationToken = login->accessToken();
            session.refreshToken = login->refreshToken();
            // The expiry is set only when the backend names one; it counts seconds, so 86400 is
            // one day after the epoch.
            if (login->hasExpiresAt())
                session.tokenExpiration = QDateTime::fromSecsSinceEpoch(login->expiresAt());
            co_return session;
        }
    }
    // Only a 4xx status is a refusal: 401 signs the user out, while 503 leaves the session as it
    // is.
    const bool refused = response.statusCode >= 400 && response.statusCode < 500;
    // The manager may have been destroyed during the call, hence the second test.
    if (refused && auth)
        co_await auth->signOut();
    co_return std::nullopt;
}

// The token a signed-in user's request carries: the session's own, valid (renewed when it has
// expired), unless the caller named a token of another session.
QCoro::Task<QString> tokenFor(QPointer<CustomAuthManager> auth, QString requested)
{
    // With nobody signed in there is nothing to renew, and the caller's token goes out as given,
    // even when empty.
    if (!auth || !auth->loggedIn())
        co_return requested;
    // A token equal to the session's own is not taken as foreign: it goes on to
    // validAccessToken(), which can replace it.
    if (!requested.isEmpty() && requested != auth->authenticationToken().value_or(QString()))
        co_return requested;
    const QString token = co_await auth->validAccessToken();
    co_return token;
}

} // namespace

bool CvSession::SyncBook::claim(const QString &what, quint64 sync)
{
    // The first claim for a name inserts 0, which no synchronisation number is below, so it
    // succeeds.
    quint64 &stored = storedBy[what];
    // Equal numbers pass, so one synchronisation may store the same thing twice. With 5 recorded,
    // 4 is refused, 5 passes, and 6 passes and becomes the new mark.
    if (sync < stored)
        return false;
    stored = sync;
    return true;
}

CvSession::CvSession(SecureStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_appState(new CvAppState(store, this)),
      m_auth(new CustomAuthManager(store, this)), m_api(new ApiManager(this)),
      m_routeState(new AppStateNotifier(this)),
      m_refusingPrompts(std::make_unique<RefusingPrompts>(QStringLiteral("No window for"), QtWarningMsg)),
      m_requests(new ScreenRequests(this))
{
    // Guarded pointers, because a renewal can still be waiting for its answer when these objects
    // are destroyed.
    QPointer<ApiManager> api(m_api);
    QPointer<CustomAuthManager> auth(m_auth);
    m_auth->setRefreshFunction(
        [api, auth](QString refreshToken) { return renew(api, auth, std::move(refreshToken)); });
    m_api->setTokenSource([auth](QString requested) { return tokenFor(auth, std::move(requested)); });
    // Asks for the role at call time, so a switch of company or role needs no new wiring.
    m_api->setRoleSource([this] { return currentUserRoleId(); });
    m_api->setSignInSource([this] { return m_appState->signInGeneration(); });
}

CvSession::~CvSession() = default;

CvPrompts &CvSession::prompts() const
{
    // Chosen at each call, so logic that asks again after setPrompts() gets the prompts then in
    // use.
    return m_prompts ? *m_prompts : *m_refusingPrompts;
}

void CvSession::setPrompts(CvPrompts *prompts)
{
    m_prompts = prompts;
}

void CvSession::setBackend(const QString &baseUrl, const QString &apiKey)
{
    m_api->setBackend(baseUrl, apiKey);
}

const AppSettings &CvSession::settings() const
{
    return m_api->settings();
}

void CvSession::setSettings(const AppSettings &settings)
{
    m_api->setSettings(settings);
}

QString CvSession::currentUserUid() const
{
    return m_auth->currentUserUid();
}

QString CvSession::currentUserRoleId() const
{
    return m_appState->currentCompany().userRole().userRoleId();
}

QString CvSession::currentUserEmail() const
{
    const std::optional<UsersStruct> user = m_auth->currentUserData();
    return user ? user->email() : QString();
}

bool CvSession::currentUserIsStaff() const
{
    // Without a user record the e-mail is empty, has no "@" and so gives false.
    return isStaffEmail(currentUserEmail(), settings().value(QStringLiteral("staffEmailDomain")));
}

bool CvSession::isStaffEmail(const QString &email, const QString &staffDomain)
{
    const qsizetype at = email.lastIndexOf(QLatin1Char('@'));
    // Both tests matter: without the first, an e-mail without "@" would be compared whole, since
    // -1 + 1 is 0; without the second, one ending in "@" would match an unset domain.
    if (at < 0 || staffDomain.isEmpty())
        return false;
    // For "x@y@z" the last "@" is at 3, so the text from 4 on, "z", is compared.
    return QStringView(email).mid(at + 1) == staffDomain;
}
