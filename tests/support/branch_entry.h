#pragma once

// The step a flow test takes outside the window to work as a given account: the session signed
// in with that account's token, the role and branch chosen as the selection card chooses them
// and the lists synchronised as after choosing the branch.

#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "flow_backend.h"
#include "support/run_sync.h"
#include "support/test_session.h"
#include "test_backend.h"

#include <QString>

#include <optional>

namespace velmora::test {

// Signs `session` in as `account` and works under `userRoleId` in `branchId`; true when the
// session then holds that role and that branch.
inline bool enterBranch(TestSession &session, const flows::Session &account, const QString &userRoleId,
                        const QString &branchId)
{
    const TestBackend &backend = TestBackend::instance();
    session->setBackend(backend.apiUrl, backend.anonKey);
    runSync(session->auth().signIn(account.userId, account.token, std::nullopt, std::nullopt, std::nullopt));
    const auto role = UserRolesStruct::maybeFromMap(
        flows::readRows(account.token, "/USER_ROLES?user_role_id=eq." + userRoleId).at(0));
    if (!role)
        return false;
    CvAppState &state = session->appState();
    state.update([&] {
        CurrentCompanyStruct selection;
        selection.setUserRole(*role);
        BranchesStruct branch;
        branch.setBranchId(branchId);
        selection.setBranch(branch);
        state.setCurrentCompany(selection);
    });
    runSync(cacheManager(*session));
    runSync(updateCurrentCompany(*session, *role));
    return session->currentUserRoleId() == userRoleId &&
           state.currentCompany().branch().branchId() == branchId;
}

} // namespace velmora::test
