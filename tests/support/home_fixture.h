/*
 * Stands in for the server behind the home page's tests and gives them a session ready to use
 * against it. Building the fixture installs one request handler, signs the session in and fills
 * the application state with lists whose ids agree with each other. From then on requests are
 * answered by the end of their path, reading the fixture's public members at that moment, so a
 * test may change an answer between two requests. What the session sent is read back afterwards
 * from the server's record, either as metrics bodies or as a trail of paths.
 */
#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/signed_in_session.h"
#include "support/test_session.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

namespace home_test {

using velmora::test::RecordedRequest;
using velmora::test::runSync;
using velmora::test::ScriptedReply;

// These ids tie the cached lists, the selection and the status row together, so a test that
// replaces one of those must keep using them.
inline const QString kCompany = QStringLiteral("company-1");
inline const QString kBranch = QStringLiteral("branch-1");
inline const QString kRole = QStringLiteral("role-1");
// The link between the user and kRole, not the role itself: the selection is made with this id.
inline const QString kUserRole = QStringLiteral("user-role-1");

// Metrics of a branch with something in every member: two registers (one total absent), two
// best sellers (a product with variants and one without), seven payment methods, two users,
// one client, and invoiced and plain orders.
inline QJsonObject sampleMetrics()
{
    // The variant names differ on purpose from the cached ones ("Pinta" here, "Pinta (cache)"
    // there), which shows where a displayed name was taken from, and "v-gone" has no cached
    // variant at all. Percentages are fractions of 1. Text that does not parse would give an empty
    // object without an error, so a slip in this literal looks like a branch without metrics.
    return QJsonDocument::fromJson(R"json({
        "vw_sales_by_user": [
            {"created_by": "ur-2", "user_name": "Lucas", "user_surname": "Fernández", "orders": 7, "total": 109700.5},
            {"created_by": "ur-1", "user_name": "Martina", "user_surname": "Gómez", "orders": 1250, "total": 49300}],
        "vw_top_products_selled": [
            {"product_variant_id": "v-pinta", "product_variant_name": "Pinta", "quantity_selled": 6, "total": 19200},
            {"product_variant_id": "v-flan", "product_variant_name": "Flan (fila)", "quantity_selled": 3, "total": 12600},
            {"product_variant_id": "v-gone", "product_variant_name": "Gone", "quantity_selled": 1, "total": 10}],
        "vw_type_of_total_sales": {"order_amount_paid": 1234.5, "order_amount_pending": 60000, "order_amount_canceled": -250.75},
        "vw_cash_registers_metrics": [
            {"cash_register_name": "Caja principal", "cash_register_income": 11700, "cash_register_egress": 0, "cash_register_total": 100.5},
            {"cash_register_name": "Caja vacía", "cash_register_income": 0, "cash_register_egress": 0},
            {"cash_register_name": "Caja salón", "cash_register_income": 300, "cash_register_egress": 100, "cash_register_total": 200}],
        "vw_orders_by_payment_methods": [
            {"payment_method_name": "Efectivo", "orders": 9, "percentage": 0.25, "total": 76600},
            {"payment_method_name": "Débito", "orders": 4, "percentage": 0.2353, "total": 53300},
            {"payment_method_name": "Crédito", "orders": 2, "percentage": 0.1176, "total": 25200},
            {"payment_method_name": "Transferencia", "orders": 2, "percentage": 0.1176, "total": 30300},
            {"payment_method_name": "QR", "orders": 1, "percentage": 0.1, "total": 100},
            {"payment_method_name": "Cheque", "orders": 1, "percentage": 0.1, "total": 100},
            {"payment_method_name": "Vale", "orders": 1, "percentage": 0.1, "total": 100}],
        "vw_top_frequent_customers": [
            {"client_name": "Ana", "client_surname": "López", "number_visits": 4, "total_paid": 32200}],
        "vw_loyal_customers_per_branch": {"loyal_customers": 0, "without_client": 12},
        "vw_recurrence_rate": {"active_clients": 4, "inactive_clients": 2},
        "vw_orders_billing_comparison": {"orders_with_fiscal_validity": 8, "orders_without_fiscal_validity": 0,
            "percentage_with_fiscal_validity": 1, "percentage_without_fiscal_validity": 0,
            "total_amount_with_fiscal_validity": 118800, "total_amount_without_fiscal_validity": 0}
    })json")
        .object();
}

// The answer of a metrics request: one row.
inline ScriptedReply metricsReply(const QJsonObject &metrics, int delayMs = 0)
{
    ScriptedReply reply;
    // The row is wrapped in an array even when it has no members: an empty object goes out as
    // [{}], one row, and not as [].
    reply.body = QJsonDocument(QJsonArray{metrics}).toJson(QJsonDocument::Compact);
    reply.delayMs = delayMs;
    return reply;
}

// A session signed in on a loopback backend, working in one branch of one company, with the
// cached lists the synchronisation checks and a menu of a product with variants and one without.
// The backend answers the metrics by `metrics` (an empty branch's zeros unless set), the token
// refresh by `refresh`, the cache status with the branch's row, the version check with "1.3.0"
// and `databaseMessage`, and anything else with an empty list.
struct HomeBackend : velmora::test::LoopbackBackend {
    // The default is worked out anew for each fixture, an hour ahead of its construction. Pass a
    // past time for an expired token, or nullopt for a session with no expiration.
    explicit HomeBackend(std::optional<QDateTime> expiration = QDateTime::currentDateTime().addSecs(3600))
    {
        // Installed before the sign-in, so that a request made from there on already finds its
        // answer. The handler keeps a pointer to this fixture.
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
        UsersStruct user;
        user.setUserId(QStringLiteral("user-1"));
        velmora::test::signInOn(session, server,
                                {QStringLiteral("user-1"), QStringLiteral("access-old"),
                                 QStringLiteral("refresh-old"), expiration, user});

        // The ids must chain: the branch and the role name the company, and the user role joins
        // "user-1", the user signed in above, to that role and branch.
        CompaniesStruct company;
        company.setCompanyId(kCompany);
        company.setCompanyName(QStringLiteral("Bar Sur"));
        BranchesStruct branch;
        branch.setBranchId(kBranch);
        branch.setCompanyId(kCompany);
        branch.setBranchName(QStringLiteral("Centro"));
        branch.setBranchNumber(1);
        RolesStruct role;
        role.setRoleId(kRole);
        role.setCompanyId(kCompany);
        UserRolesStruct userRole;
        userRole.setUserRoleId(kUserRole);
        userRole.setRoleId(kRole);
        userRole.setBranchId(kBranch);
        userRole.setUserId(QStringLiteral("user-1"));

        // The product without variants still has one row in the variants list, "v-flan", because
        // the metrics name what was sold by variant id in both cases.
        ProductsStruct withVariants;
        withVariants.setProductId(QStringLiteral("p-cerveza"));
        withVariants.setProductName(QStringLiteral("Cerveza rubia"));
        withVariants.setHasVariants(true);
        ProductsStruct single;
        single.setProductId(QStringLiteral("p-flan"));
        single.setProductName(QStringLiteral("Flan"));
        ProductVariantsStruct pinta;
        pinta.setProductVariantId(QStringLiteral("v-pinta"));
        pinta.setProductId(QStringLiteral("p-cerveza"));
        pinta.setProductVariantName(QStringLiteral("Pinta (cache)"));
        ProductVariantsStruct flan;
        flan.setProductVariantId(QStringLiteral("v-flan"));
        flan.setProductId(QStringLiteral("p-flan"));
        flan.setProductVariantName(QStringLiteral("Flan casero"));

        CacheManagerStruct cache;
        cache.setCompanies(QList<CompaniesStruct>{company});
        cache.setBranches(QList<BranchesStruct>{branch});
        cache.setRoles(QList<RolesStruct>{role});
        cache.setMyUserRoles(QList<UserRolesStruct>{userRole});
        cache.setProducts(QList<ProductsStruct>{withVariants, single});
        cache.setProductVariants(QList<ProductVariantsStruct>{pinta, flan});
        AppValuesStruct values;
        values.setIsFirstTimeOpeningApp(false);
        session->appState().setCacheManager(cache);
        velmora::test::workAs(session->appState(), {kUserRole, kBranch, kCompany}, company, branch, userRole);
        // Runs after workAs because it adds to the selection made there. The held stamps are
        // parsed from the same row the backend later sends.
        session->appState().updateCurrentCompanyStruct([&role](CurrentCompanyStruct &current) {
            current.setRole(role);
            current.setCacheManagerStatus(CacheManagerStatusStruct::maybeFromMap(statusRow()).value());
        });
        session->appState().setAppValues(values);
    }
    // A copy's server handler would still point at the fixture it was copied from.
    HomeBackend(const HomeBackend &) = delete;
    HomeBackend &operator=(const HomeBackend &) = delete;

    // The branch's cache stamps, the same as the ones held: the cached lists stay as they are.
    static QJsonObject statusRow()
    {
        // Both the held status and the answered one come from here, so changing this stamp moves
        // the two together and does not make a list look out of date.
        const QString stamp = QStringLiteral("2024-01-01T00:00:00+00:00");
        return {{"branch_id", kBranch},
                {"company_and_company_related_updated_at", stamp},
                {"branch_and_branches_related_updated_at", stamp},
                {"menu_management_updated_at", stamp},
                {"roles_and_role_permissions_updated_at", stamp},
                {"sectors_and_tables_updated_at", stamp}};
    }

    ScriptedReply answer(const RecordedRequest &request)
    {
        // Matching on the ending leaves the prefix before it free. The method is not looked at, so
        // a GET and a POST to one path get the same answer.
        const QByteArray path = request.path();
        ScriptedReply reply;
        if (path.endsWith("/rpc/fn_metrics")) {
            // The function receives the request, so a test can answer by its body or differently
            // from one call to the next.
            if (metrics)
                return metrics(request);
            return metricsReply(QJsonObject{});
        }
        if (path.endsWith("/token")) {
            // Sent back as it stands for every refresh, until the test sets another.
            reply = refresh;
            return reply;
        }
        if (path.endsWith("/CACHE_MANAGER_STATUS")) {
            reply.body = QJsonDocument(QJsonArray{statusRow()}).toJson();
            return reply;
        }
        if (path.endsWith("/rpc/fn_database_status")) {
            // With databaseMessage unset the message goes out as an empty string, not as null.
            reply.body = QJsonDocument(QJsonArray{QJsonObject{{"message", databaseMessage},
                                                              {"current_version", "1.3.0"}}})
                             .toJson();
            return reply;
        }
        // An unexpected path gets this too and raises no error; trail() shows whether one was
        // asked for.
        reply.body = "[]";
        return reply;
    }

    // The metrics requests' bodies, in the order sent.
    QList<QJsonObject> metricsBodies() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : requestsTo(QStringLiteral("/rpc/fn_metrics")))
            bodies << bodyOf(request);
        return bodies;
    }
    // Where the requests went, in order: the last part of each path.
    QStringList trail() const
    {
        QStringList steps;
        // "/rest/v1/rpc/fn_metrics" becomes "fn_metrics". A path without a slash is kept whole,
        // since lastIndexOf then gives -1 and the cut starts at 0.
        for (const RecordedRequest &request : server.requests())
            steps << QString::fromUtf8(request.path().mid(request.path().lastIndexOf('/') + 1));
        return steps;
    }

    // Declared here while the server is inherited, so the session is built after the server and
    // destroyed before it.
    velmora::test::TestSession session;
    std::function<ScriptedReply(const RecordedRequest &)> metrics;
    ScriptedReply refresh;
    QString databaseMessage;
};

} // namespace home_test
