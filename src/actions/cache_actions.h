#pragma once

#include "kit/util/log_categories.h"
#include "session/sign_in_scope.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

class CvSession;

// The version of this application; the backend names the version it requires and anything
// else stops the application with the update-required view.
inline constexpr const char *kAppVersion = "1.3.0";

// Brings the cached reference lists of the application state up to date and checks the
// backend's required version, both at once.
//
// Lists: the branch's status row carries one update stamp per group of lists (menu, roles,
// sectors and tables, company, branch). A group whose stamp differs from the one stored with
// the current selection is read again, list by list; the groups run concurrently. A failed
// read is shown and its list keeps its contents. Then the new status row is stored and the
// selection's role, company and branch are taken again from the refreshed lists. A branch
// without a status row (deleted, or no longer ours) is told to the user and the roles are
// loaded again, unless the roles are being loaded already: that load is what asked for this
// synchronisation, and calling it again would only pick the same role and come back here.
//
// Version: the backend's message for the users is kept in the application values; a required
// version other than kAppVersion opens the update-required view, which never closes, so the
// synchronisation does not finish.
//
// Afterwards checkAppIntegrity runs. When synchronisations overlap, a list or status row read
// by an older one never replaces what a newer one already stored.
//
// It runs under the scope of the sign-in it was started in (a sequence that runs it as a step
// hands over its own): after a sign-out it sends, shows and stores nothing more.
QCoro::Task<> cacheManager(CvSession &session);
QCoro::Task<> cacheManager(SignInScope scope);

// The person has just taken a role in another company (an invitation accepted): the lists that
// hold her roles and their companies, branches and roles, whose stamps the branch in use keeps only
// for its own company, are read again whatever those stamps say, and the synchronisation goes on
// as cacheManager's; the company, branch and role selector then offers the new company at once.
// Without a role in use yet, her roles are loaded as after a sign-in (getUserRoles).
QCoro::Task<> cacheManagerAfterJoining(CvSession &session);

// A user without roles is reported; a selection lacking its company, branch or user role
// makes the user choose one.
QCoro::Task<> checkAppIntegrity(CvSession &session);
QCoro::Task<> checkAppIntegrity(SignInScope scope);
