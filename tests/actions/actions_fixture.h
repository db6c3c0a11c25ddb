#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/recording_prompts.h"
#include "support/run_sync.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"
#include "ui/alert_dialogs/widget_dialog_host.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

namespace actions_test {

inline const QString kApiKey = QStringLiteral("anon-key-for-tests");
inline const QString kUid = QStringLiteral("user-1");
inline const QString kToken = QStringLiteral("tok-1");
inline const QString kErrorListId = QStringLiteral("901100000001");
inline const QString kLogListId = QStringLiteral("901100000002");

inline QByteArray rows(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

inline QJsonObject statusRow(const QString &branchId, const QString &stamp)
{
    return QJsonObject{{"branch_id", branchId},
                       {"company_and_company_related_updated_at", stamp},
                       {"branch_and_branches_related_updated_at", stamp},
                       {"menu_management_updated_at", stamp},
                       {"roles_and_role_permissions_updated_at", stamp},
                       {"sectors_and_tables_updated_at", stamp}};
}

// The backend, the task tracker and the authentication service on the loopback server. Each
// table answers the rows set for it; a path set in `failures` answers that status instead.
class FakeBackend : public velmora::test::LoopbackBackend
{
public:
    FakeBackend()
    {
        server.setHandler([this](const velmora::test::RecordedRequest &request) { return answer(request); });
    }

    // The task tracker on this server.
    AppSettings settings() const
    {
        AppSettings settings;
        settings.setValue(QStringLiteral("taskTrackerApiUrl"), server.baseUrl());
        settings.setValue(QStringLiteral("errorReportListId"), kErrorListId);
        settings.setValue(QStringLiteral("activityLogListId"), kLogListId);
        settings.setValue(QStringLiteral("reportUserIdFieldId"), QStringLiteral("field-user"));
        settings.setValue(QStringLiteral("reportUserRoleIdFieldId"), QStringLiteral("field-role"));
        settings.setValue(QStringLiteral("reportEnvironmentFieldId"), QStringLiteral("field-env"));
        settings.setTaskTrackerToken(QStringLiteral("tracker-token"));
        return settings;
    }

    // The table (or "rpc/…" function) a REST request reads, "" for other requests.
    static QString tableOf(const velmora::test::RecordedRequest &request)
    {
        const QString path = QString::fromUtf8(request.path());
        const QString prefix = QStringLiteral("/rest/v1/");
        return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
    }

    static bool isMyUserRoles(const velmora::test::RecordedRequest &request)
    {
        return tableOf(request) == QStringLiteral("USER_ROLES") && request.query().contains("user_id=eq.");
    }

    // The cached-list reads among the requests (status and version reads left out).
    QList<velmora::test::RecordedRequest> listReads() const
    {
        QList<velmora::test::RecordedRequest> found;
        for (const auto &request : server.requests()) {
            const QString table = tableOf(request);
            if (!table.isEmpty() && table != QStringLiteral("CACHE_MANAGER_STATUS") &&
                table != QStringLiteral("rpc/fn_database_status"))
                found.append(request);
        }
        return found;
    }

    QSet<QString> listTables() const
    {
        QSet<QString> tables;
        for (const auto &request : listReads())
            tables.insert(isMyUserRoles(request) ? QStringLiteral("USER_ROLES?mine") : tableOf(request));
        return tables;
    }

    QList<velmora::test::RecordedRequest> trackerRequests(const QString &listId) const
    {
        QList<velmora::test::RecordedRequest> found;
        const QByteArray path = "/api/v2/list/" + listId.toUtf8() + "/task";
        for (const auto &request : server.requests())
            if (request.path() == path)
                found.append(request);
        return found;
    }

    int count(const QString &table) const
    {
        int n = 0;
        for (const auto &request : server.requests())
            n += tableOf(request) == table;
        return n;
    }

    velmora::test::ScriptedReply answer(const velmora::test::RecordedRequest &request)
    {
        if (intercept)
            if (auto special = intercept(request))
                return *special;
        velmora::test::ScriptedReply reply;
        const QString table = tableOf(request);
        const QString key = isMyUserRoles(request) ? QStringLiteral("USER_ROLES?mine") : table;
        if (failures.contains(key)) {
            reply.status = failures.value(key);
            reply.body = failureBodies.value(key, "{\"code\":\"XX000\",\"message\":\"boom\"}");
            holdIf(key, reply);
            return reply;
        }
        if (request.path().startsWith("/api/v2/list/")) {
            reply.status = trackerStatus;
            reply.closeWithoutAnswer = trackerStatus < 0;
            reply.body = "{}";
            return reply;
        }
        if (request.path() == "/auth/v1/token") {
            ++refreshCount;
            reply.status = refreshStatus;
            reply.closeWithoutAnswer = refreshStatus < 0;
            reply.body = refreshBody;
            reply.delayMs = 50;
            return reply;
        }
        if (table == QStringLiteral("CACHE_MANAGER_STATUS")) {
            reply.body = statusBody;
        } else if (table == QStringLiteral("rpc/fn_database_status")) {
            reply.body = rows({QJsonObject{{"message", databaseMessage}, {"current_version", version}}});
        } else {
            reply.body = tables.value(key, "[]");
            reply.delayMs = listDelayMs;
        }
        holdIf(key, reply);
        return reply;
    }

    // The next answer of `holdTable` is kept back; later ones are not.
    void holdIf(const QString &key, velmora::test::ScriptedReply &reply)
    {
        if (key != holdTable)
            return;
        reply.held = true;
        holdTable.clear();
    }

    // Answers a request of its choosing in place of the tables.
    std::function<std::optional<velmora::test::ScriptedReply>(const velmora::test::RecordedRequest &)>
        intercept;
    QHash<QString, QByteArray> tables;
    QHash<QString, int> failures;
    // The body of a failure, by the same key; an error of no known kind when none is set.
    QHash<QString, QByteArray> failureBodies;
    QByteArray statusBody =
        rows({statusRow(QStringLiteral("b1"), QStringLiteral("2026-01-01T00:00:00+00:00"))});
    QString version = QStringLiteral("1.3.0");
    QString databaseMessage = QStringLiteral("Mantenimiento el domingo");
    int trackerStatus = 200;
    int listDelayMs = 0;
    // The next answer of this table (as `failures` names them) is kept back until
    // server.releaseHeld().
    QString holdTable;
    int refreshStatus = 200;
    QByteArray refreshBody;
    int refreshCount = 0;
};

// A session on the fake backend with a signed-in user, a fresh state in a temporary store and
// recorded prompts. The actions get its session.
class ActionsFixture
{
public:
    ActionsFixture()
        : session(*testSession), state(&session.appState()), auth(&session.auth()),
          dialogs(testSession.prompts)
    {
        session.setBackend(backend.server.baseUrl(), kApiKey);
        session.setSettings(backend.settings());
        velmora::test::runSync(auth->signIn(kUid, kToken, QStringLiteral("refresh-1"),
                                            QDateTime::currentDateTime().addSecs(3600), std::nullopt));
    }
    ActionsFixture(const ActionsFixture &) = delete;
    ActionsFixture &operator=(const ActionsFixture &) = delete;

    FakeBackend backend;
    velmora::test::TestSession testSession;
    CvSession &session;
    CvAppState *state;
    CustomAuthManager *auth;
    velmora::test::RecordingPrompts &dialogs;
};

// The session's prompts for the tests that watch the views the actions open over a window: the
// role card and the update-required view are the window's, every other prompt is recorded.
class WindowViews final : public CvPrompts
{
public:
    WindowViews(QWidget *window, ActionsFixture &fixture)
        : m_host(window, fixture.session), m_recorded(fixture.dialogs), m_session(fixture.session)
    {
        m_session.setPrompts(this);
    }
    ~WindowViews() override { m_session.setPrompts(&m_recorded); }
    WindowViews(const WindowViews &) = delete;
    WindowViews &operator=(const WindowViews &) = delete;

    QCoro::Task<bool> confirm(QString title, QString description) override
    {
        return m_recorded.confirm(std::move(title), std::move(description));
    }
    QCoro::Task<bool> confirmDelete(QString title, QString description) override
    {
        return m_recorded.confirmDelete(std::move(title), std::move(description));
    }
    QCoro::Task<bool> confirmSecureDelete(QString title, QString description, QString word) override
    {
        return m_recorded.confirmSecureDelete(std::move(title), std::move(description), std::move(word));
    }
    QCoro::Task<> showError(ErrorDialogRequest request) override
    {
        return m_recorded.showError(std::move(request));
    }
    QCoro::Task<> showPermissionDenied() override { return m_recorded.showPermissionDenied(); }
    void showSnackBar(const SnackBarRequest &request) override { m_recorded.showSnackBar(request); }
    void hideSnackBar() override { m_recorded.hideSnackBar(); }
    QCoro::Task<> showAccessBlocked(QString newVersion) override
    {
        return m_host.showAccessBlocked(std::move(newVersion));
    }
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override { return m_host.chooseUserRole(); }

private:
    WidgetDialogHost m_host;
    velmora::test::RecordingPrompts &m_recorded;
    CvSession &m_session;
};

} // namespace actions_test

namespace actions_test {

inline const QSet<QString> kAllLists{"CATEGORIES",     "SUBCATEGORIES",    "PRODUCTS",   "PRODUCT_VARIANTS",
                                     "ROLES",          "ROLE_PERMISSIONS", "SECTORS",    "TABLES",
                                     "COMPANIES",      "PAYMENT_METHODS",  "BRANCHES",   "SHIFTS",
                                     "CASH_REGISTERS", "USER_ROLES?mine",  "USER_ROLES", "USERS"};

inline QJsonObject userRoleRow(const QString &id, const QString &roleId, const QString &branchId)
{
    return QJsonObject{{"user_role_id", id}, {"role_id", roleId}, {"user_id", kUid}, {"branch_id", branchId}};
}

// A company c1 with the branches b1 "Centro" and b2 "Norte", the roles r1 and r2, a counter
// sector s1 and a simple-order sector s2 in b1 with a cash register each, a cash payment
// method that gives change (pm1) and one that does not (pm2), and the user's role ur1 (r1 in b1).
inline void seedBusiness(FakeBackend &backend)
{
    auto &t = backend.tables;
    t["CATEGORIES"] = rows({QJsonObject{{"category_id", "cat1"}, {"category_name", "Bebidas"}}});
    t["SUBCATEGORIES"] = rows({QJsonObject{{"subcategory_id", "sub1"}}});
    t["PRODUCTS"] = rows({QJsonObject{{"product_id", "p1"}}});
    t["PRODUCT_VARIANTS"] = rows({QJsonObject{{"product_variant_id", "v1"}}});
    t["ROLES"] = rows({QJsonObject{{"role_id", "r1"}, {"company_id", "c1"}, {"role_name", "Dueño"}},
                       QJsonObject{{"role_id", "r2"}, {"company_id", "c1"}, {"role_name", "Mozo"}}});
    t["ROLE_PERMISSIONS"] = rows({QJsonObject{{"role_permission_id", "rp1"}, {"role_id", "r1"}}});
    t["SECTORS"] = rows({QJsonObject{{"sector_id", "s1"}, {"branch_id", "b1"}, {"is_simple", false}},
                         QJsonObject{{"sector_id", "s2"}, {"branch_id", "b1"}, {"is_simple", true}}});
    t["TABLES"] = rows({QJsonObject{{"table_id", "t1"}, {"sector_id", "s1"}}});
    t["COMPANIES"] = rows({QJsonObject{{"company_id", "c1"}, {"company_name", "Café Sur"}}});
    t["PAYMENT_METHODS"] = rows(
        {QJsonObject{
             {"payment_method_id", "pm1"}, {"company_id", "c1"}, {"is_cash", true}, {"is_change", true}},
         QJsonObject{
             {"payment_method_id", "pm2"}, {"company_id", "c1"}, {"is_cash", true}, {"is_change", false}}});
    t["BRANCHES"] = rows({QJsonObject{{"branch_id", "b1"}, {"company_id", "c1"}, {"branch_name", "Centro"}},
                          QJsonObject{{"branch_id", "b2"}, {"company_id", "c1"}, {"branch_name", "Norte"}}});
    t["SHIFTS"] = rows({QJsonObject{{"shift_id", "sh1"}}});
    t["CASH_REGISTERS"] =
        rows({QJsonObject{{"cash_register_id", "cr1"}, {"branch_id", "b1"}, {"sector_id", "s1"}},
              QJsonObject{{"cash_register_id", "cr2"}, {"branch_id", "b1"}, {"sector_id", "s2"}}});
    t["USER_ROLES?mine"] = rows({userRoleRow("ur1", "r1", "b1")});
    t["USER_ROLES"] = rows({userRoleRow("ur1", "r1", "b1"), userRoleRow("ur9", "r2", "b2")});
    t["USERS"] = rows({QJsonObject{{"user_id", kUid}}});
}

// The user works as ur1 in branch b1, nothing resolved yet.
inline void selectFirstRole(CvAppState &state)
{
    CurrentCompanyStruct selection;
    selection.setUserRole(UserRolesStruct({.userRoleId = QStringLiteral("ur1"),
                                           .roleId = QStringLiteral("r1"),
                                           .userId = kUid,
                                           .branchId = QStringLiteral("b1")}));
    selection.setBranch(BranchesStruct({.branchId = QStringLiteral("b1")}));
    state.setCurrentCompany(selection);
}

// The most list reads that were waiting for their answers at the same moment.
inline int mostAtOnce(const QList<velmora::test::RecordedRequest> &requests)
{
    int most = 0;
    for (const auto &moment : requests) {
        int waiting = 0;
        for (const auto &other : requests)
            waiting += other.receivedAtMs <= moment.receivedAtMs && moment.receivedAtMs < other.answeredAtMs;
        most = std::max(most, waiting);
    }
    return most;
}

} // namespace actions_test
