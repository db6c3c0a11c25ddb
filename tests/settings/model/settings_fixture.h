#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A signed-in owner of the company "c1", working in branch "b1" as user role "r1", with the
// backend on a loopback server. The cache synchronisation finds a status row for "b1" and the
// required version; the user's roles are the one in "b1", of the company "c1" and branch "b1";
// every other read answers no rows. A path
// given an answer in `answers` gets it instead, and the file store keeps what is uploaded.
namespace settings_test {

inline const QString kStamp = QStringLiteral("2024-05-01T10:00:00.000000Z");

using velmora::test::json;

class Fixture : public velmora::test::LoopbackBackend
{
public:
    Fixture()
    {
        server.setHandler([this](const velmora::test::RecordedRequest &request) { return answer(request); });
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
        velmora::test::runSync(session->auth().signIn(
            QStringLiteral("u1"), QStringLiteral("token-1"), QStringLiteral("refresh-1"),
            QDateTime::currentDateTime().addSecs(3600), std::nullopt));
        CurrentCompanyStruct current;
        CompaniesStruct company;
        company.setCompanyId(QStringLiteral("c1"));
        company.setCompanyName(QStringLiteral("La Esquina"));
        BranchesStruct branch;
        branch.setBranchId(QStringLiteral("b1"));
        UserRolesStruct role;
        role.setUserRoleId(QStringLiteral("r1"));
        role.setBranchId(QStringLiteral("b1"));
        role.setUserId(QStringLiteral("u1"));
        current.setCompany(company);
        current.setBranch(branch);
        current.setUserRole(role);
        session->appState().setCurrentCompany(current);
    }

    velmora::test::ScriptedReply answer(const velmora::test::RecordedRequest &request)
    {
        velmora::test::ScriptedReply reply;
        const QByteArray path = request.path();
        if (answers.contains(path)) {
            reply = answers.value(path);
        } else if (path == "/rest/v1/CACHE_MANAGER_STATUS") {
            reply.body = json(QJsonArray{QJsonObject{{"branch_id", "b1"},
                                                     {"company_and_company_related_updated_at", kStamp},
                                                     {"branch_and_branches_related_updated_at", kStamp},
                                                     {"menu_management_updated_at", kStamp},
                                                     {"roles_and_role_permissions_updated_at", kStamp},
                                                     {"sectors_and_tables_updated_at", kStamp}}});
        } else if (path == "/rest/v1/rpc/fn_database_status") {
            reply.body = json(QJsonArray{QJsonObject{{"message", ""}, {"current_version", "1.3.0"}}});
        } else if (path == "/rest/v1/USER_ROLES") {
            reply.body = json(QJsonArray{QJsonObject{
                {"user_role_id", "r1"}, {"role_id", "owner"}, {"user_id", "u1"}, {"branch_id", "b1"}}});
        } else if (path == "/rest/v1/COMPANIES") {
            reply.body = json(QJsonArray{QJsonObject{{"company_id", "c1"}, {"company_name", "La Esquina"}}});
        } else if (path == "/rest/v1/BRANCHES") {
            reply.body = json(QJsonArray{QJsonObject{{"branch_id", "b1"}, {"company_id", "c1"}}});
        } else if (path == "/rest/v1/ROLES") {
            reply.body = json(QJsonArray{QJsonObject{
                {"role_id", "owner"}, {"company_id", "c1"}, {"role_name", "Dueño"}, {"is_owner", true}}});
        } else if (path.startsWith("/storage/v1/object/AppData/")) {
            reply.body = json(QJsonObject{{"Key", QString::fromUtf8(path.mid(19))}});
        } else if (path == "/storage/v1/object/AppData") {
            reply.body = json(QJsonObject{{"message", "Successfully deleted"}});
        } else {
            reply.body = "[]";
        }
        return reply;
    }

    // What reached the backend, one line a request: the method and the path.
    QStringList sent() const
    {
        QStringList lines;
        for (const velmora::test::RecordedRequest &request : server.requests())
            lines << QString::fromUtf8(request.method + ' ' + request.path());
        return lines;
    }

    QHash<QByteArray, velmora::test::ScriptedReply> answers;
    velmora::test::TestSession session;
};

using velmora::test::reply;

inline const QByteArray kRefusal =
    R"({"code":"P0001","details":null,"hint":null,"message":"No tienes permiso para eliminar las ventas."})";

} // namespace settings_test
