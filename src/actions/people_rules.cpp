/*
 * Works out from the cached rows which people data the backend will answer. Ownership is looked
 * for across the user roles the person holds, management only in the role they act with, and the
 * two "answered" checks combine both. Nothing is stored or sent, so a result is only as current as
 * the session's state.
 */
#include "actions/people_rules.h"

#include "app_state.h"
#include "session/cv_session.h"

namespace {

// A role missing from the cache counts as not the owner's.
bool isOwnerRole(const CacheManagerStruct &cache, const QString &roleId)
{
    for (const RolesStruct &role : cache.roles())
        if (role.roleId() == roleId)
            return role.isOwner();
    return false;
}

QString companyOfBranch(const CacheManagerStruct &cache, const QString &branchId)
{
    for (const BranchesStruct &branch : cache.branches())
        if (branch.branchId() == branchId)
            return branch.companyId();
    return {};
}

} // namespace

namespace peopleRules {

bool ownsCurrentCompany(const CvSession &session)
{
    const CvAppState &state = session.appState();
    const QString company = state.currentCompany().company().companyId();
    // An uncached branch yields an empty company id, which would equal an empty selection and make
    // an owner pass.
    if (company.isEmpty())
        return false;
    const CacheManagerStruct &cache = state.cacheManager();
    // One row must meet both conditions: owning company A while serving in B does not own B.
    for (const UserRolesStruct &mine : cache.myUserRoles())
        if (isOwnerRole(cache, mine.roleId()) && companyOfBranch(cache, mine.branchId()) == company)
            return true;
    return false;
}

QString actingPeopleBranch(const CvSession &session)
{
    const CvAppState &state = session.appState();
    const UserRolesStruct acting = state.currentCompany().userRole();
    if (acting.userRoleId().isEmpty())
        return {};
    const CacheManagerStruct &cache = state.cacheManager();
    bool manages = isOwnerRole(cache, acting.roleId());
    for (const RolePermissionsStruct &permissions : cache.rolePermissions())
        if (permissions.roleId() == acting.roleId())
            manages =
                manages || permissions.inviteUser() || permissions.userRoleC() || permissions.userRoleD();
    return manages ? acting.branchId() : QString();
}

bool privateProfileAnswered(const CvSession &session, const QString &userId, const QStringList &branchIds)
{
    if (!userId.isEmpty() && userId == session.currentUserUid())
        return true;
    if (ownsCurrentCompany(session))
        return true;
    const QString branch = actingPeopleBranch(session);
    // A role that manages nobody gives an empty branch, which must not match an empty entry in the
    // list.
    return !branch.isEmpty() && branchIds.contains(branch);
}

bool invitationsAnswered(const CvSession &session)
{
    return ownsCurrentCompany(session) || !actingPeopleBranch(session).isEmpty();
}

} // namespace peopleRules
