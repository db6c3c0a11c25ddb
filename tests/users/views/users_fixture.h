#pragma once

#include "app_state.h"
#include "backend/api_requests/api_manager.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/cache_manager_status_struct.h"
#include "backend/schema/structs/current_company_struct.h"
#include "session/cv_session.h"
#include "support/answer_waits.h"
#include "support/loopback_server.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"
#include "support/widget_input.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

// The users' dialogs on a scripted backend: a signed-in session (user role ur1 in branch b1 of
// company c1) with the company's roles in the cache, and answers given per target
// ("vw_user_roles_by_branch", "rpc/fn_invitation_user_lookup", …) before the backend's own
// (lists by table, 2xx writes unless refused, the cache synchronisation).
namespace users_test {

using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

inline const QString kToken = QStringLiteral("tok-users");
inline const QString kUserRole = QStringLiteral("ur1");
inline const QString kBranch = QStringLiteral("b1");
inline const QString kCompany = QStringLiteral("c1");
inline const QString kOwnerRole = QStringLiteral("r-owner");
inline const QString kWaiterRole = QStringLiteral("r-waiter");
inline const QString kCashierRole = QStringLiteral("r-cashier");

using velmora::test::json;

using velmora::test::reply;

inline ScriptedReply rows(const QJsonArray &list)
{
    return reply(200, json(list));
}

// The backend the users' screens talk to: list reads answered from `lists` by table, writes
// taken (2xx) unless refused by target, the task tracker, the database's status, and the branch's
// cache stamps, always the ones the session holds, so a synchronisation reads nothing more.
class UsersBackend : public velmora::test::LoopbackBackend
{
public:
    UsersBackend()
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        lists.insert(QStringLiteral("USER_ROLES"),
                     json(QJsonArray{QJsonObject{
                         {"user_role_id", kUserRole}, {"role_id", "r1"}, {"branch_id", kBranch}}}));
    }

    // "ROLES", "rpc/fn_…", "tracker", … for a request.
    static QString targetOf(const RecordedRequest &request) { return velmora::test::targetOf(request); }
    static bool isWrite(const RecordedRequest &request) { return velmora::test::isWrite(request); }
    // The writes, in the order received.
    QList<RecordedRequest> writes() const { return velmora::test::writesTo(server); }
    QStringList writeLines() const { return velmora::test::writeLinesTo(server); }
    int reads(const QString &table) const { return velmora::test::readsOf(server, table); }
    int trackerReports() const { return velmora::test::trackerReportsTo(server); }

    ScriptedReply answer(const RecordedRequest &request) const
    {
        ScriptedReply reply;
        const QString target = targetOf(request);
        if (target == QStringLiteral("tracker")) {
            reply.body = "{}";
            return reply;
        }
        if (target == QStringLiteral("rpc/fn_database_status")) {
            reply.body = json(QJsonArray{QJsonObject{{"message", ""}, {"current_version", "1.3.0"}}});
            return reply;
        }
        if (target == QStringLiteral("CACHE_MANAGER_STATUS")) {
            reply.body = json(QJsonArray{statusRow()});
            return reply;
        }
        if (request.method == "GET") {
            reply.body = lists.value(target, "[]");
            return reply;
        }
        if (refusals.contains(target)) {
            reply.status = refusals.value(target).first;
            reply.body = refusals.value(target).second;
            return reply;
        }
        reply.status = target.startsWith(QStringLiteral("rpc/")) ? 200 : request.method == "POST" ? 201 : 204;
        reply.body = QByteArray();
        reply.contentType = QByteArray();
        return reply;
    }

    static QJsonObject statusRow()
    {
        return QJsonObject{{"branch_id", kBranch},
                           {"company_and_company_related_updated_at", "s0"},
                           {"branch_and_branches_related_updated_at", "s0"},
                           {"menu_management_updated_at", "m0"},
                           {"roles_and_role_permissions_updated_at", "s0"},
                           {"sectors_and_tables_updated_at", "s0"}};
    }

    // What a list read answers, by table.
    QHash<QString, QByteArray> lists;
    // Writes refused, by target: status and body.
    QHash<QString, QPair<int, QByteArray>> refusals;
};

class UsersFixture
{
public:
    using Route = std::function<ScriptedReply(const RecordedRequest &)>;

    UsersFixture() : session(*testSession), prompts(testSession.prompts)
    {
        AppSettings settings;
        settings.setValue(QStringLiteral("taskTrackerApiUrl"), backend.server.baseUrl());
        settings.setValue(QStringLiteral("errorReportListId"), QStringLiteral("901"));
        settings.setValue(QStringLiteral("activityLogListId"), QStringLiteral("902"));
        settings.setTaskTrackerToken(QStringLiteral("tracker-token"));
        session.setSettings(settings);
        velmora::test::signInOn(testSession, backend.server, kToken);
        backend.server.setHandler([this](const RecordedRequest &request) {
            const QString target = UsersBackend::targetOf(request);
            if (routes.contains(target))
                return routes.value(target)(request);
            return backend.answer(request);
        });

        const UserRolesStruct userRole({.userRoleId = kUserRole,
                                        .roleId = QStringLiteral("r1"),
                                        .userId = QStringLiteral("u1"),
                                        .branchId = kBranch});
        const BranchesStruct branch({.branchId = kBranch, .companyId = kCompany});
        const CompaniesStruct company({.companyId = kCompany});
        CacheManagerStruct cache;
        cache.setMyUserRoles(QList<UserRolesStruct>{userRole});
        cache.setBranches(QList<BranchesStruct>{branch});
        cache.setCompanies(QList<CompaniesStruct>{company});
        // The company's roles, and one of another company that must never be offered.
        cache.setRoles(QList<RolesStruct>{
            RolesStruct({.roleId = QStringLiteral("r1"),
                         .companyId = kCompany,
                         .roleName = QStringLiteral("Encargado")}),
            RolesStruct({.roleId = kOwnerRole,
                         .companyId = kCompany,
                         .roleName = QStringLiteral("Dueño"),
                         .isOwner = true}),
            RolesStruct({.roleId = kWaiterRole, .companyId = kCompany, .roleName = QStringLiteral("Mozo")}),
            RolesStruct({.roleId = QStringLiteral("r-elsewhere"),
                         .companyId = QStringLiteral("c2"),
                         .roleName = QStringLiteral("Ajeno")}),
            RolesStruct(
                {.roleId = kCashierRole, .companyId = kCompany, .roleName = QStringLiteral("Cajero")})});
        // The acting role may invite users, as the demo's "Encargado" may: the backend answers it
        // the private data of the colleagues of its branch and the branch's invitations.
        cache.setRolePermissions(QList<RolePermissionsStruct>{
            RolePermissionsStruct({.roleId = QStringLiteral("r1"), .inviteUser = true})});
        session.appState().setCacheManager(cache);
        velmora::test::workAs(session.appState(), {kUserRole, kBranch, kCompany}, company, branch, userRole);
        session.appState().updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            current.setRole(RolesStruct({.roleId = QStringLiteral("r1")}));
            current.setCacheManagerStatus(CacheManagerStatusStruct::maybeFromMap(UsersBackend::statusRow()));
        });
    }
    // Reads a dialog started before it closed (the branches read again on a state change, say)
    // come back before the session goes, so that nothing resumes on a session that is gone.
    ~UsersFixture() { (void)velmora::test::quiet(*session.api().network(), QByteArray()); }
    UsersFixture(const UsersFixture &) = delete;
    UsersFixture &operator=(const UsersFixture &) = delete;

    // The acting role keeps its name but may no longer invite users, give roles or remove them;
    // `ownerElsewhere` gives the person the owner's role in branch b2 of the same company besides.
    void actWithoutPeopleRights(bool ownerElsewhere = false)
    {
        session.appState().updateCacheManagerStruct([ownerElsewhere](CacheManagerStruct &cache) {
            cache.setRolePermissions({});
            if (!ownerElsewhere)
                return;
            QList<UserRolesStruct> mine = cache.myUserRoles();
            mine << UserRolesStruct({.userRoleId = QStringLiteral("ur-owner"),
                                     .roleId = kOwnerRole,
                                     .userId = QStringLiteral("u1"),
                                     .branchId = QStringLiteral("b2")});
            cache.setMyUserRoles(mine);
            QList<BranchesStruct> branches = cache.branches();
            branches << BranchesStruct({.branchId = QStringLiteral("b2"), .companyId = kCompany});
            cache.setBranches(branches);
        });
    }

    // The requests to a REST target ("ROLES", "rpc/fn_…"), in the order received.
    QList<RecordedRequest> requestsTo(const QString &target) const { return backend.requestsTo(target); }

    UsersBackend backend;
    velmora::test::TestSession testSession;
    CvSession &session;
    velmora::test::RecordingPrompts &prompts;
    QHash<QString, Route> routes;
};

// A window for a dialog to open over.
struct TestWindow : QWidget {
    TestWindow()
    {
        resize(1300, 900);
        show();
    }
};

using velmora::test::press;

} // namespace users_test
