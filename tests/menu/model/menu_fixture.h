#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/cache_manager_status_struct.h"
#include "backend/schema/structs/current_company_struct.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

// A signed-in session on a scripted backend for the menu screens. The backend answers the
// menu writes (2xx unless told otherwise), the file store's removals, the task tracker, and the
// cache synchronisation: every successful write moves the menu stamp, so the synchronisation
// that follows reads the four menu lists again, answered from `lists`.
namespace menu_test {

inline const QString kToken = QStringLiteral("tok-menu");
inline const QString kUserRole = QStringLiteral("ur1");
inline const QString kBranch = QStringLiteral("b1");

using velmora::test::json;

class MenuBackend : public velmora::test::LoopbackBackend
{
public:
    MenuBackend()
    {
        server.setHandler([this](const velmora::test::RecordedRequest &request) { return answer(request); });
        lists.insert(QStringLiteral("USER_ROLES"),
                     json(QJsonArray{QJsonObject{
                         {"user_role_id", kUserRole}, {"role_id", "r1"}, {"branch_id", kBranch}}}));
    }

    // "CATEGORIES", "rpc/fn_…", "storage:AppData", "tracker", … for a request.
    static QString targetOf(const velmora::test::RecordedRequest &request)
    {
        return velmora::test::targetOf(request);
    }
    static bool isWrite(const velmora::test::RecordedRequest &request)
    {
        return velmora::test::isWrite(request);
    }
    // The writes (menu rows, the product function, the file store), in the order received.
    QList<velmora::test::RecordedRequest> writes() const { return velmora::test::writesTo(server); }
    // The body of the n-th write, without blanks.
    QByteArray writeBody(int n = 0) const { return writes().value(n).compactBody(); }
    QStringList writeLines() const { return velmora::test::writeLinesTo(server); }
    int reads(const QString &table) const { return velmora::test::readsOf(server, table); }
    int trackerReports() const { return velmora::test::trackerReportsTo(server); }

    velmora::test::ScriptedReply answer(const velmora::test::RecordedRequest &request)
    {
        velmora::test::ScriptedReply reply;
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
            reply.body = json(QJsonArray{statusRow(menuStamp)});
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
        // A successful write: the menu changed.
        ++menuStamp;
        if (target.startsWith(QStringLiteral("storage:"))) {
            reply.body = "[]";
            return reply;
        }
        reply.status = request.method == "POST" && !target.startsWith(QStringLiteral("rpc/")) ? 201 : 204;
        if (target.startsWith(QStringLiteral("rpc/")))
            reply.status = 200;
        reply.body = QByteArray();
        reply.contentType = QByteArray();
        return reply;
    }

    static QJsonObject statusRow(int menu)
    {
        return QJsonObject{{"branch_id", kBranch},
                           {"company_and_company_related_updated_at", "s0"},
                           {"branch_and_branches_related_updated_at", "s0"},
                           {"menu_management_updated_at", QStringLiteral("m%1").arg(menu)},
                           {"roles_and_role_permissions_updated_at", "s0"},
                           {"sectors_and_tables_updated_at", "s0"}};
    }

    // What a list read answers, by table.
    QHash<QString, QByteArray> lists;
    // Writes refused, by target: status and body.
    QHash<QString, QPair<int, QByteArray>> refusals;
    int menuStamp = 0;
};

// The session: signed in as the user of role ur1 in branch b1 of company c1, with the stored
// stamps of every group but the menu equal to the backend's.
class MenuFixture
{
public:
    MenuFixture() : session(*testSession), prompts(testSession.prompts)
    {
        AppSettings settings;
        settings.setValue(QStringLiteral("taskTrackerApiUrl"), backend.server.baseUrl());
        settings.setValue(QStringLiteral("errorReportListId"), QStringLiteral("901"));
        settings.setValue(QStringLiteral("activityLogListId"), QStringLiteral("902"));
        settings.setTaskTrackerToken(QStringLiteral("tracker-token"));
        session.setSettings(settings);
        velmora::test::signInOn(testSession, backend.server, kToken);

        CacheManagerStruct cache;
        cache.setMyUserRoles(QList<UserRolesStruct>{UserRolesStruct({.userRoleId = kUserRole,
                                                                     .roleId = QStringLiteral("r1"),
                                                                     .userId = QStringLiteral("u1"),
                                                                     .branchId = kBranch})});
        cache.setRoles(QList<RolesStruct>{RolesStruct({.roleId = QStringLiteral("r1")})});
        cache.setBranches(
            QList<BranchesStruct>{BranchesStruct({.branchId = kBranch, .companyId = QStringLiteral("c1")})});
        cache.setCompanies(QList<CompaniesStruct>{CompaniesStruct({.companyId = QStringLiteral("c1")})});
        session.appState().setCacheManager(cache);

        CurrentCompanyStruct current;
        current.setUserRole(cache.myUserRoles().first());
        current.setRole(cache.roles().first());
        current.setBranch(cache.branches().first());
        current.setCompany(cache.companies().first());
        const auto status = CacheManagerStatusStruct::maybeFromMap(MenuBackend::statusRow(0));
        current.setCacheManagerStatus(status);
        session.appState().setCurrentCompany(current);
    }
    MenuFixture(const MenuFixture &) = delete;
    MenuFixture &operator=(const MenuFixture &) = delete;

    // Replaces the cached menu and tells the views.
    void setMenu(const CacheManagerStruct &menu)
    {
        session.appState().update([&] {
            session.appState().updateCacheManagerStruct([&](CacheManagerStruct &cache) {
                cache.setCategories(menu.categories());
                cache.setSubcategories(menu.subcategories());
                cache.setProducts(menu.products());
                cache.setProductVariants(menu.productVariants());
            });
        });
    }

    MenuBackend backend;
    velmora::test::TestSession testSession;
    CvSession &session;
    velmora::test::RecordingPrompts &prompts;
};

} // namespace menu_test
