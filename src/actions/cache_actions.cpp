/*
 * Refreshes outdated cached lists, checks the required version and has the user complete an
 * incomplete selection. synchronise draws a number from the session's sync book and runs
 * statusBranch and versionBranch side by side with one token. statusBranch compares the fresh
 * status row with the stored one and starts a refreshGroup per group; each result is written to
 * the application state only if the sync book grants a claim under that number. The session may be
 * gone after a wait, so a QPointer to it is tested before the session is used again.
 */
#include "cache_actions.h"

#include "actions/error_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/cache_manager_group.h"
#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/current_company_struct.h"
#include "backend/schema/structs/fn_database_status_struct.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/log_categories.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/sign_in_scope.h"

#include <QDebug>
#include <QPointer>

#include <functional>
#include <vector>

namespace {

const QString kBranchGoneText = QStringLiteral("La sucursal ya no existe o ya no tienes acceso a esa "
                                               "sucursal. Por favor, elige un nuevo rol y sucursal.");

// One cached list: how it is read and where its rows go.
struct ListRead {
    // The key under which the list is claimed in the sync book, so two reads must not share a
    // name.
    QString list;
    std::function<QCoro::Task<ApiCallResponse>(const SignInScope &scope, const QString &token)> fetch;
    std::function<void(CacheManagerStruct &, const QJsonValue &)> store;
};

// The returned function keeps a reference to the call, which must therefore outlive it. This fits
// calls that need no argument but the token; getUserRolesCacheCall also takes a user id and so has
// its own lambda in listGroups.
template <class Call> auto fetchWith(const Call &call)
{
    return [&call](const SignInScope &scope, const QString &token) {
        typename Call::Args args;
        args.supabaseAccessToken = token;
        return scope.call(call, args);
    };
}

// Ties a call to the record type its rows are read as and to the setter that receives them. A
// Record that does not match the setter's list fails to compile or converts wrongly, so change the
// two together.
#define VELMORA_LIST_READ(name, call, Record, setter)                                                        \
    ListRead                                                                                                 \
    {                                                                                                        \
        QStringLiteral(name), fetchWith(CacheManagerGroup::call),                                            \
            [](CacheManagerStruct &cache, const QJsonValue &body) {                                          \
                cache.setter(recordsFromRows<Record>(body));                                                 \
            }                                                                                                \
    }

// A group of lists guarded by one stamp of the status row.
struct ListGroup {
    // A pointer to the stamp's getter, so that one group definition reads the same stamp from both
    // the fresh and the stored row.
    QString (CacheManagerStatusStruct::*stamp)() const;
    QList<ListRead> reads;
    // Holds the person's roles or their companies, branches and roles: read again after she
    // joins another company, whose changes the branch's stamps do not follow.
    bool membership = false;
};

// Which groups a synchronisation reads whatever their stamps.
enum class Reread { changed, membership };

// Built anew for each synchronisation, because the read of the person's own roles carries the user
// id. That id is captured by copy, as the fetch runs after this function has returned.
QList<ListGroup> listGroups(const QString &userId)
{
    ListRead myUserRoles{QStringLiteral("myUserRoles"),
                         [userId](const SignInScope &scope, const QString &token) {
                             GetUserRolesCacheCall::Args args;
                             args.supabaseAccessToken = token;
                             args.userId = userId;
                             return scope.call(CacheManagerGroup::getUserRolesCacheCall, args);
                         },
                         [](CacheManagerStruct &cache, const QJsonValue &body) {
                             cache.setMyUserRoles(recordsFromRows<UserRolesStruct>(body));
                         }};
    // Started in this order: menu, roles, sectors and tables, company, branch.
    return {
        {&CacheManagerStatusStruct::menuManagementUpdatedAt,
         {VELMORA_LIST_READ("categories", getCategoriesCacheCall, CategoriesStruct, setCategories),
          VELMORA_LIST_READ("subcategories", getSubcategoriesCacheCall, SubcategoriesStruct,
                            setSubcategories),
          VELMORA_LIST_READ("products", getProductsCacheCall, ProductsStruct, setProducts),
          VELMORA_LIST_READ("productVariants", getProductVariantsCacheCall, ProductVariantsStruct,
                            setProductVariants)}},
        {&CacheManagerStatusStruct::rolesAndRolePermissionsUpdatedAt,
         {VELMORA_LIST_READ("roles", getRolesCacheCall, RolesStruct, setRoles),
          VELMORA_LIST_READ("rolePermissions", getRolePermissionsCacheCall, RolePermissionsStruct,
                            setRolePermissions)},
         true},
        {&CacheManagerStatusStruct::sectorsAndTablesUpdatedAt,
         {VELMORA_LIST_READ("sectors", getSectorsCacheCall, SectorsStruct, setSectors),
          VELMORA_LIST_READ("tables", getTablesCacheCall, TablesStruct, setTables)}},
        {&CacheManagerStatusStruct::companyAndCompanyRelatedUpdatedAt,
         {VELMORA_LIST_READ("companies", getCompaniesCacheCall, CompaniesStruct, setCompanies),
          VELMORA_LIST_READ("paymentMethods", getPaymentMethodsCall, PaymentMethodsStruct,
                            setPaymentMethods)},
         true},
        {&CacheManagerStatusStruct::branchAndBranchesRelatedUpdatedAt,
         {VELMORA_LIST_READ("branches", getBranchesCacheCall, BranchesStruct, setBranches),
          VELMORA_LIST_READ("shifts", getShiftsCacheCall, ShiftsStruct, setShifts),
          VELMORA_LIST_READ("cashRegisters", getCashRegistersCall, CashRegistersStruct, setCashRegisters),
          myUserRoles,
          VELMORA_LIST_READ("allUserRoles", getAllUserRolesCacheCall, UserRolesStruct, setAllUserRoles),
          VELMORA_LIST_READ("allUsers", getAllUsersCacheCall, UsersStruct, setAllUsers)},
         true},
    };
}

#undef VELMORA_LIST_READ

// The group and the stamps are taken by value: statusBranch loops over a temporary list that is
// destroyed before the groups are awaited, and a reference into it would dangle.
QCoro::Task<> refreshGroup(SignInScope scope, QString token, ListGroup group, QString newStamp,
                           QString storedStamp, quint64 sync)
{
    CvSession &session = scope.session();
    const QPointer<CvSession> alive(&session);
    // An empty stored stamp never equals the backend's, even when the backend sends none.
    if (storedStamp.isEmpty())
        storedStamp = QStringLiteral("N/A");
    // Stored "A" and fresh "A" end here without a request. A forced group arrives with an empty
    // stored stamp, which has just become "N/A", so fresh "A" goes on to the reads.
    if (newStamp == storedStamp)
        co_return;
    // Lists within a group are read one after another; only the groups themselves overlap.
    for (const ListRead &read : group.reads) {
        const ApiCallResponse response = co_await read.fetch(scope, token);
        if (!alive)
            co_return;
        if (!response.succeeded()) {
            co_await checkApiError(session, response);
            if (!alive)
                co_return;
            continue;
        }
        // Claimed once the answer is in and just before the write, so a failed read takes no
        // claim, and an answer overtaken by a newer synchronisation's is dropped.
        if (session.syncBook().claim(read.list, sync))
            scope.write([&](CvAppState &state) {
                state.updateCacheManagerStruct(
                    [&](CacheManagerStruct &cache) { read.store(cache, response.jsonBody); });
            });
    }
}

QCoro::Task<> statusBranch(SignInScope scope, QString token, quint64 sync, Reread reread)
{
    CvSession &session = scope.session();
    const QPointer<CvSession> alive(&session);
    const CvAppState &state = session.appState();
    // Copied before the request, because the selection may change during the wait and the deletion
    // test must concern the branch that was asked about.
    const QString branchId = state.currentCompany().branch().branchId();
    const GetCacheManagerStatusCall::Args args{.supabaseAccessToken = token, .branchId = branchId};
    const ApiCallResponse response = co_await scope.call(CacheManagerGroup::getCacheManagerStatusCall, args);
    if (!alive)
        co_return;
    // The branch this device is deleting: a failure or no status says only that it is going, and
    // the deletion's own sequence makes the new selection.
    const bool deleting = !branchId.isEmpty() && session.syncBook().deletingBranch == branchId;
    if (!response.succeeded()) {
        // The deletion mark was read after the answer arrived, so a deletion begun during the
        // request also keeps the error from being shown.
        if (!deleting)
            co_await checkApiError(session, response);
        co_return;
    }
    const QList<CacheManagerStatusStruct> rows = recordsFromRows<CacheManagerStatusStruct>(response.jsonBody);
    if (rows.isEmpty()) {
        if (deleting)
            co_return;
        ErrorDialogRequest request;
        request.title = QStringLiteral("Error");
        request.description = kBranchGoneText;
        co_await scope.prompts().showError(std::move(request));
        // The order of the test matters: the session may be dereferenced only once alive has been
        // found set, since the dialog can stay open for long.
        if (alive && !userRolesLoading(session))
            co_await getUserRoles(scope, token, session.currentUserUid());
        co_return;
    }

    const CacheManagerStatusStruct fresh = rows.first();
    // A copy, so each group is compared with the row as it stood before this synchronisation wrote
    // anything.
    const CacheManagerStatusStruct stored = state.currentCompany().cacheManagerStatus();
    const QString userId = session.currentUserUid();

    // Start every group, then wait for each: they run side by side.
    std::vector<QCoro::Task<>> running;
    for (const ListGroup &group : listGroups(userId)) {
        // A forgotten stamp never equals the backend's.
        const bool forced = reread == Reread::membership && group.membership;
        // A QCoro task starts running when it is created, so each group's first request goes out
        // before the next group begins. Under Reread::membership, the roles, company and branch
        // groups get an empty stored stamp, while the menu and the sectors and tables are still
        // compared by stamp.
        running.push_back(refreshGroup(scope, token, group, (fresh.*group.stamp)(),
                                       forced ? QString() : (stored.*group.stamp)(), sync));
    }
    // Awaiting a finished group returns at once, so the loop lasts as long as the slowest group.
    for (QCoro::Task<> &task : running)
        co_await std::move(task);
    if (!alive)
        co_return;

    // The row is stored after the groups have ended. Stored before them, it would leave new stamps
    // beside old lists if the synchronisation were cut short, and the next one would skip those
    // lists.
    if (session.syncBook().claim(QStringLiteral("cacheManagerStatus"), sync))
        scope.write([&](CvAppState &written) {
            written.updateCurrentCompanyStruct(
                [&](CurrentCompanyStruct &selection) { selection.setCacheManagerStatus(fresh); });
        });
    // Outside the claim's condition, so the selection is taken again from the lists even when a
    // newer synchronisation has already stored its status row.
    co_await updateCurrentCompany(scope);
}

// True when the backend requires another version: the update-required view is then up.
QCoro::Task<bool> versionBranch(SignInScope scope, QString token, quint64 sync)
{
    CvSession &session = scope.session();
    const QPointer<CvSession> alive(&session);
    const GetDatabaseStatusCall::Args args{.supabaseAccessToken = token};
    const ApiCallResponse response = co_await scope.call(CacheManagerGroup::getDatabaseStatusCall, args);
    if (!alive)
        co_return false;
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return false;
    }
    const QList<FnDatabaseStatusStruct> rows = recordsFromRows<FnDatabaseStatusStruct>(response.jsonBody);
    if (rows.isEmpty()) {
        // Nothing says which version is required; stopping the application on that would
        // block every user for a backend fault.
        qCWarning(lcSession) << "The database status answer holds no row";
        co_return false;
    }
    const FnDatabaseStatusStruct status = rows.first();
    // Stored before the versions are compared, so the message is kept even when the view is about
    // to block the application.
    if (session.syncBook().claim(QStringLiteral("databaseMessage"), sync))
        scope.write([&](CvAppState &state) {
            state.updateAppValuesStruct(
                [&](AppValuesStruct &values) { values.setDatabaseMessage(status.message()); });
        });
    // The texts must be equal; neither counts as newer or older. With kAppVersion "1.3.0", a
    // required "1.2.9" opens the view just as "1.3.1" does.
    if (status.currentVersion() == QString::fromLatin1(kAppVersion))
        co_return false;
    // Nothing of the session is used after this wait, so no alive test follows; the true result is
    // what makes synchronise stop.
    co_await scope.prompts().showAccessBlocked(status.currentVersion());
    co_return true;
}

// The shared course of cacheManager and cacheManagerAfterJoining, which differ only in the reread
// they ask for.
QCoro::Task<> synchronise(SignInScope scope, Reread reread)
{
    CvSession &session = scope.session();
    const QPointer<CvSession> alive(&session);
    // Numbered before the first wait, so numbers follow the order in which synchronisations began.
    // If lastSync was 4, this one is 5; another started meanwhile becomes 6, and the comparison
    // near the end then stops number 5.
    const quint64 sync = ++session.syncBook().lastSync;
    const QString token = co_await session.auth().validAccessToken();
    if (!alive)
        co_return;

    // Both tasks exist before either is awaited, so the update-required view can open while lists
    // are still being read.
    auto status = statusBranch(scope, token, sync, reread);
    auto version = versionBranch(scope, token, sync);
    co_await std::move(status);
    const bool blocked = co_await std::move(version);
    // The update-required view is meant to stay for good; should it go with its window,
    // nothing goes on behind it.
    if (blocked || !alive)
        co_return;
    // Overtaken by a later synchronisation (a new selection, a company reset), this one leaves
    // the selection check to it: the selection it would find may be half-made, and the user
    // would be asked for a role in the middle of it, once per overtaken synchronisation.
    if (session.syncBook().lastSync != sync)
        co_return;
    co_await checkAppIntegrity(scope);
}

} // namespace

QCoro::Task<> cacheManager(CvSession &session)
{
    // The scope is taken here, at the call, and not when the task is awaited.
    return cacheManager(SignInScope(session));
}

QCoro::Task<> cacheManager(SignInScope scope)
{
    return synchronise(std::move(scope), Reread::changed);
}

QCoro::Task<> cacheManagerAfterJoining(CvSession &session)
{
    const SignInScope scope(session);
    const QPointer<CvSession> alive(&session);
    if (session.currentUserRoleId().isEmpty()) {
        // getUserRoles takes the token as an argument, whereas synchronise fetches its own, so
        // only this path asks for one.
        const QString token = co_await session.auth().validAccessToken();
        if (!alive)
            co_return;
        co_await getUserRoles(scope, token, session.currentUserUid());
        co_return;
    }
    co_await synchronise(scope, Reread::membership);
}

QCoro::Task<> checkAppIntegrity(CvSession &session)
{
    return checkAppIntegrity(SignInScope(session));
}

QCoro::Task<> checkAppIntegrity(SignInScope scope)
{
    const CvAppState &state = scope.session().appState();
    // Tested before the selection, because a user without roles would have nothing to pick in the
    // chooser. With confirmation true, criticalError shows the user message once the report has
    // been sent, or its fatal error dialog if sending fails.
    if (state.cacheManager().myUserRoles().isEmpty()) {
        co_await criticalError(scope, QStringLiteral("El usuario no tiene roles"), true,
                               QStringLiteral("No tienes roles disponibles."));
        co_return;
    }
    const CurrentCompanyStruct &selection = state.currentCompany();
    // One empty id is enough to ask again: a company and a branch without a user role still open
    // the chooser.
    if (!selection.company().companyId().isEmpty() && !selection.branch().branchId().isEmpty() &&
        !selection.userRole().userRoleId().isEmpty())
        co_return;
    const QPointer<CvSession> alive(&scope.session());
    const std::optional<UserRolesStruct> choice = co_await scope.prompts().chooseUserRole();
    // When the card goes away without a choice, the selection stays incomplete until a later check
    // asks again.
    if (choice && alive)
        co_await updateCurrentCompany(scope, *choice);
}
