#pragma once

#include "backend/schema/structs/users_struct.h"

#include <QDateTime>
#include <QString>

#include <optional>

class VelmoraAuthUserSubject;

// The sign-in state of the process, read where a screen or a call needs it.

// The subject that holds and replays the latest published sign-in state.
VelmoraAuthUserSubject &velmoraAuthUserSubject();

bool loggedIn();
QString currentUserUid(); // "" when nobody is signed in or the state has no id
std::optional<UsersStruct> currentUserData();
std::optional<QString> currentAuthenticationToken();
std::optional<QString> currentAuthRefreshToken();
std::optional<QDateTime> currentAuthTokenExpiration();
