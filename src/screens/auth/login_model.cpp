/*
 * Checks the typed e-mail and password, then runs the sign-in as a chain of coroutines. signIn()
 * validates, lets authenticate() fetch the tokens and the profile row and store the sign-in state,
 * then sends the notice e-mail and asks for the roles. The order matters: the profile query needs
 * the new token, and the roles need both the token and the user id. The steps share the session
 * passed to them, and test a QPointer to it after a wait before they touch it again.
 */
#include "screens/auth/login_model.h"

#include "actions/error_actions.h"
#include "actions/role_actions.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/authentication_group.h"
#include "backend/api_requests/api_calls/one_signal_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/login_struct.h"
#include "backend/schema/util/record_rows.h"
#include "kit/nav/app_state_notifier.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace {
// Local part (dot-separated atoms or a quoted string), "@", then a domain of two or more
// labels or an address literal in brackets.
const char *const kEmailPattern = "(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                                  "|\"(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]"
                                  "|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])*\")"
                                  "@"
                                  "(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?"
                                  "|\\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                                  "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?"
                                  "|[a-z0-9-]*[a-z0-9]:(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21-\\x7f]"
                                  "|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])";
} // namespace

bool LoginModel::isEmailAddress(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromLatin1(kEmailPattern)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

std::optional<QString> LoginModel::emailAddressTextControllerValidator(const QString &text)
{
    // Tested first, since an empty text would also fail the pattern and get the wrong message.
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    if (!isEmailAddress(text))
        return QStringLiteral("Tiene que ser un email válido");
    return std::nullopt;
}

std::optional<QString> LoginModel::passwordTextControllerValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    return std::nullopt;
}

QCoro::Task<LoginModel::Authentication> LoginModel::authenticate(CvSession &session, QString email,
                                                                 QString password, RecordEmail recordEmail)
{
    // The session may be destroyed while a request is under way. The reference cannot show that,
    // but this pointer turns null.
    const QPointer<CvSession> alive(&session);
    Authentication result;
    const LogInCall::Args credentials{.email = email, .password = password};
    result.signInResponse = co_await AuthenticationGroup::logInCall.call(session.api(), credentials);
    if (!alive)
        co_return result;
    if (!result.signInResponse.succeeded()) {
        co_await checkApiError(session, result.signInResponse);
        co_return result;
    }
    // A body that yields no record gives an empty LoginStruct instead of an error here.
    const LoginStruct login = recordOf<LoginStruct>(result.signInResponse.jsonBody).value_or(LoginStruct());
    const UserLoginStruct loginUser = login.user();
    result.accessToken = login.accessToken();
    result.userId = loginUser.id();

    // The user's profile row, read with the new token.
    const GetUserCall::Args userQuery{.supabaseAccessToken = result.accessToken, .userId = result.userId};
    result.userResponse = co_await UserAndClientsGroup::getUserCall.call(session.api(), userQuery);
    if (!alive)
        co_return result;
    if (!result.userResponse.succeeded()) {
        co_await checkApiError(session, result.userResponse);
        co_return result;
    }
    // A successful answer can still hold no row, so success of the request alone does not prove
    // that a profile exists.
    const std::optional<UsersStruct> profile = GetUserCall::firstElement(result.userResponse.jsonBody);
    if (!profile) {
        // An account without a profile cannot work in any branch; nothing is stored.
        ErrorDialogRequest notice;
        notice.title = QStringLiteral("Error");
        notice.description = QStringLiteral("No se encontró el perfil de este usuario.");
        co_await session.prompts().showError(notice);
        co_return result;
    }

    // The sign-in state. A location a signed-out visitor asked for is where the sign-in itself
    // takes the user; otherwise the page navigates afterwards.
    session.routeState().prepareAuthEvent();
    UsersStruct userData;
    userData.setEmail(recordEmail == RecordEmail::FromProfile ? profile->email() : loginUser.email());
    userData.setUserName(profile->userName());
    userData.setUserSurname(profile->userSurname());
    userData.setPhotoUrl(profile->photoUrl());
    userData.setPhotoBlurHash(profile->photoBlurHash());
    // The value counts seconds since 1970, not seconds from now: 3600 would mean one o'clock on
    // the first day, in UTC.
    const QDateTime expiration = QDateTime::fromSecsSinceEpoch(login.expiresAt());
    co_await session.auth().signIn(result.userId, result.accessToken, login.refreshToken(), expiration,
                                   userData);
    // Set only after the state is stored, so each earlier return leaves it false and the caller
    // needs just this one flag.
    result.signedIn = true;
    co_return result;
}

QCoro::Task<ApiCallResponse> LoginModel::sendNewSignInEmail(CvSession &session)
{
    // Read from the stored sign-in state, so authenticate() has to finish first; without a user
    // the address stays empty.
    const std::optional<UsersStruct> user = session.auth().currentUserData();
    PostNewLoginEmailCall::Args mail;
    mail.email = user ? user->email() : QString();
    // In the pattern MM is the month and mm the minutes, so seven past two in the afternoon ends
    // in "14:07:00".
    mail.timestamp = QLocale(QStringLiteral("es"))
                         .toString(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yy - HH:mm:ss"));
    mail.oneSignalApiKey = session.settings().notificationApiKey();
    const QPointer<CvSession> alive(&session);
    const ApiCallResponse response = co_await OneSignalGroup::postNewLoginEmailCall.call(session.api(), mail);
    // The answer is returned whether it failed or not; the error check is skipped when the session
    // has gone.
    if (alive && !response.succeeded())
        co_await checkApiError(session, response);
    co_return response;
}

QCoro::Task<bool> LoginModel::signIn()
{
    // The texts are passed by value, so the coroutine keeps its own copies while it waits, even if
    // the fields change.
    return signIn(emailAddressTextController.value(), passwordTextController.value());
}

QCoro::Task<bool> LoginModel::signIn(QString email, QString password)
{
    // The sequence goes on with the session when the page closes meanwhile: nothing in it
    // needs the model.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // The validators return a message on failure, so a filled optional means that the text was
    // refused.
    if (emailAddressTextControllerValidator(email) || passwordTextControllerValidator(password))
        co_return false;

    const Authentication authentication = co_await authenticate(session, email, password);
    if (!alive || !authentication.signedIn)
        co_return false;

    // The response is dropped on purpose of the flow: a failed e-mail leaves the user signed in.
    co_await sendNewSignInEmail(session);
    if (!alive)
        co_return false;

    co_await getUserRoles(session, authentication.accessToken, authentication.userId);
    co_return true;
}
