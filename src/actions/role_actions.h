#pragma once

#include "backend/schema/structs/user_roles_struct.h"
#include "session/sign_in_scope.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// Loads the user's roles and makes the current selection from them: with one role the
// selection is that role with its company and branch, and the default cash register and
// payment method of simple orders are chosen; with several the user picks one. The
// synchronisation of the cache runs for the first role meanwhile. The selection is reset
// first, so a failure leaves it empty. It runs under the scope of the sign-in it was started in:
// after a sign-out it sends, shows and stores nothing more.
QCoro::Task<> getUserRoles(CvSession &session, QString accessToken, QString userId);
QCoro::Task<> getUserRoles(SignInScope scope, QString accessToken, QString userId);

// True while getUserRoles runs (the synchronisation it starts must not start it again).
bool userRolesLoading(CvSession &session);

// Sets the selection's user role when one is given, takes its role, company and branch from
// the cached lists (a field with no match is left unset) and redraws the views.
QCoro::Task<> updateCurrentCompany(CvSession &session,
                                   std::optional<UserRolesStruct> userRoles = std::nullopt);
QCoro::Task<> updateCurrentCompany(SignInScope scope,
                                   std::optional<UserRolesStruct> userRoles = std::nullopt);

// Redraws every view that shows the application state; changes nothing.
QCoro::Task<> rebuild(CvSession &session);
