/*
 * Gives free-function access to the one CustomAuthManager instance, so that callers need not hold
 * the manager; each function forwards to it and keeps nothing itself.
 */
#include "auth/custom_auth/auth_util.h"

#include "auth/custom_auth/custom_auth_manager.h"
#include "auth/custom_auth/velmora_auth_user_subject.h"

VelmoraAuthUserSubject &velmoraAuthUserSubject()
{
    return CustomAuthManager::instance().subject();
}

bool loggedIn()
{
    return CustomAuthManager::instance().loggedIn();
}

QString currentUserUid()
{
    return CustomAuthManager::instance().currentUserUid();
}

std::optional<UsersStruct> currentUserData()
{
    return CustomAuthManager::instance().currentUserData();
}

// The three token functions read the manager's fields, whereas loggedIn() reads the published
// state.
std::optional<QString> currentAuthenticationToken()
{
    return CustomAuthManager::instance().authenticationToken();
}

std::optional<QString> currentAuthRefreshToken()
{
    return CustomAuthManager::instance().refreshToken();
}

std::optional<QDateTime> currentAuthTokenExpiration()
{
    return CustomAuthManager::instance().tokenExpiration();
}
