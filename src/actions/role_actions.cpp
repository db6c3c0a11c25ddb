/*
 * Turns the roles the backend returns into the current selection. getUserRoles selects the first
 * role provisionally, synchronises the cache under it, clears it, and then either restores the
 * single role or asks the user. updateCurrentCompany completes the selection by looking up the
 * role, branch and company in the cached lists, so it needs a filled cache. State changes during
 * loading go through the sign-in scope, and a count on the session shows that a load is running.
 */
#include "role_actions.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/cache_manager_group.h"
#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/current_company_struct.h"
#include "backend/schema/structs/user_preferences_struct.h"
#include "backend/schema/util/record_rows.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/sign_in_scope.h"

#include <QPointer>

namespace {

// Counts a running getUserRoles for as long as the coroutine frame lives, on its session while
// that lives: the frame may end after the session has gone.
struct RolesLoading {
    // A count rather than a flag, because loads may overlap: with two running, the end of one
    // takes it from 2 to 1 and userRolesLoading stays true.
    explicit RolesLoading(CvSession &session) : m_session(&session) { ++session.syncBook().rolesLoading; }
    ~RolesLoading()
    {
        if (m_session)
            --m_session->syncBook().rolesLoading;
    }
    // A copy would lower the count a second time for a single increment.
    RolesLoading(const RolesLoading &) = delete;
    RolesLoading &operator=(const RolesLoading &) = delete;

private:
    QPointer<CvSession> m_session;
};

// Returns a copy of the first match in list order, so the result does not depend on the list
// staying unchanged.
template <class R, class Pred> std::optional<R> firstWhere(const QList<R> &rows, Pred pred)
{
    for (const R &row : rows)
        if (pred(row))
            return row;
    return std::nullopt;
}

void resetSelection(CvAppState &state)
{
    state.deleteCurrentCompany();
    state.setCurrentCompany(CurrentCompanyStruct());
}

// The user role with a branch that holds only its id, enough for a synchronisation to know
// which branch to read.
void selectProvisionally(CvAppState &state, const UserRolesStruct &userRole)
{
    // Starts from a fresh struct, so the role and company of an earlier selection do not linger
    // beside the new user role.
    state.update([&] {
        CurrentCompanyStruct selection;
        selection.setUserRole(userRole);
        BranchesStruct branch;
        branch.setBranchId(userRole.branchId());
        selection.setBranch(branch);
        state.setCurrentCompany(selection);
    });
}

// The defaults of simple orders: the cash register of the branch's simple-order sector and
// the company's cash payment method that is not the change method.
void chooseSimpleOrderDefaults(CvAppState &state)
{
    // The company id comes from the completed selection, so updateCurrentCompany has to run first:
    // a provisional selection carries no company, and no payment method could be matched to it.
    const CacheManagerStruct &cache = state.cacheManager();
    const QString branchId = state.currentCompany().userRole().branchId();
    const QString companyId = state.currentCompany().company().companyId();

    QString cashRegisterId;
    const auto simpleSector = firstWhere(cache.sectors(), [&](const SectorsStruct &sector) {
        return sector.branchId() == branchId && sector.isSimple();
    });
    if (simpleSector) {
        const auto cashRegister = firstWhere(cache.cashRegisters(), [&](const CashRegistersStruct &row) {
            return row.branchId() == branchId && row.sectorId() == simpleSector->sectorId();
        });
        if (cashRegister)
            cashRegisterId = cashRegister->cashRegisterId();
    }
    const auto paymentMethod = firstWhere(cache.paymentMethods(), [&](const PaymentMethodsStruct &row) {
        return row.companyId() == companyId && !row.isChange() && row.isCash();
    });
    const QString paymentMethodId = paymentMethod ? paymentMethod->paymentMethodId() : QString();

    // Both ids are written even when nothing matched. A branch without a simple sector gets an
    // empty register id, which replaces one left from another branch.
    state.updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
        preferences.setDefaultCashRegisterId(cashRegisterId);
        preferences.setDefaultPaymentMethodId(paymentMethodId);
    });
}

} // namespace

bool userRolesLoading(CvSession &session)
{
    return session.syncBook().rolesLoading > 0;
}

QCoro::Task<> getUserRoles(CvSession &session, QString accessToken, QString userId)
{
    return getUserRoles(SignInScope(session), std::move(accessToken), std::move(userId));
}

QCoro::Task<> getUserRoles(SignInScope scope, QString accessToken, QString userId)
{
    CvSession &session = scope.session();
    // The session may be destroyed while a call is awaited, so the plain reference is used after a
    // wait only once this pointer has been checked.
    const QPointer<CvSession> alive(&session);
    // Lives in the coroutine frame, so each early co_return lowers the count again.
    RolesLoading loading(session);
    scope.write(resetSelection);

    const GetUserRolesCacheCall::Args args{.supabaseAccessToken = accessToken, .userId = userId};
    const ApiCallResponse response = co_await scope.call(CacheManagerGroup::getUserRolesCacheCall, args);
    if (!alive)
        co_return;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return;
    }
    const QList<UserRolesStruct> userRoles = recordsFromRows<UserRolesStruct>(response.jsonBody);
    if (userRoles.isEmpty()) {
        // Roles taken away since the last read are gone from the cache too, so that no later
        // step offers one of them to act with.
        scope.write([](CvAppState &state) {
            state.updateCacheManagerStruct([](CacheManagerStruct &cache) { cache.setMyUserRoles({}); });
        });
        co_await criticalError(scope, QStringLiteral("El usuario no tienes USER_ROLES."), true,
                               QStringLiteral("No tienes roles asignado."));
        co_return;
    }

    // Synchronise under the first role so that the lists hold what the choice needs.
    const UserRolesStruct first = userRoles.first();
    scope.write([&first](CvAppState &state) { selectProvisionally(state, first); });
    co_await cacheManager(scope);
    if (!alive)
        co_return;
    // Removes the provisional role, so a user with several roles who chooses none is left with no
    // selection instead of the first role.
    scope.write(resetSelection);

    if (userRoles.size() == 1) {
        // updateCurrentCompany gets no role here and reads it from the selection, which was just
        // cleared, so the role has to be put back first.
        scope.write([&first](CvAppState &state) { selectProvisionally(state, first); });
        co_await updateCurrentCompany(scope);
        scope.write([](CvAppState &state) {
            chooseSimpleOrderDefaults(state);
            state.update();
        });
        co_return;
    }

    // No choice leaves the selection as the reset above made it.
    const std::optional<UserRolesStruct> choice = co_await scope.prompts().chooseUserRole();
    if (choice && alive)
        co_await updateCurrentCompany(scope, *choice);
}

QCoro::Task<> updateCurrentCompany(CvSession &session, std::optional<UserRolesStruct> userRoles)
{
    return updateCurrentCompany(SignInScope(session), std::move(userRoles));
}

QCoro::Task<> updateCurrentCompany(SignInScope scope, std::optional<UserRolesStruct> userRoles)
{
    scope.write([&userRoles](CvAppState &state) {
        // Stored before the lookups because they read the user role back from the state; without
        // an argument they use the one already selected.
        if (userRoles)
            state.updateCurrentCompanyStruct(
                [&](CurrentCompanyStruct &selection) { selection.setUserRole(*userRoles); });

        const CacheManagerStruct &cache = state.cacheManager();
        const UserRolesStruct userRole = state.currentCompany().userRole();
        const auto role = firstWhere(
            cache.roles(), [&](const RolesStruct &row) { return row.roleId() == userRole.roleId(); });
        const auto branch = firstWhere(cache.branches(), [&](const BranchesStruct &row) {
            return row.branchId() == userRole.branchId();
        });
        // The company is reached through the branch: a role in branch B1 whose row names company
        // C1 selects C1. If B1 is not cached, the company stays unset too.
        std::optional<CompaniesStruct> company;
        if (branch)
            company = firstWhere(cache.companies(), [&](const CompaniesStruct &row) {
                return row.companyId() == branch->companyId();
            });

        // All three are set together, empty results included, so a lookup that fails clears the
        // old value and never mixes two companies.
        state.updateCurrentCompanyStruct([&](CurrentCompanyStruct &selection) {
            selection.setRole(role);
            selection.setCompany(company);
            selection.setBranch(branch);
        });
        state.update();
    });
    co_return;
}

QCoro::Task<> rebuild(CvSession &session)
{
    session.appState().update();
    co_return;
}
