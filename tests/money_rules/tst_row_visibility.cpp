// Row visibility is decided by comparing rows with the caller's companies and branches, worked out
// once per statement. Whatever the form of the policies, a signed-in caller reads through the
// gateway exactly the rows of the companies in which they hold a role: for each demo account (an
// owner of both branches, a waiter of one, a cashier of two, the owner of another company) and an
// account without any role, every table the client reads answers the rows that the visibility
// rule, worked out row by row as the database's owner, says it may see, and no other.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Each table, its key column, and the rule row by row: whether the row's company is one in which
// the caller holds a role.
struct Rule {
    const char *table;
    const char *key;
    const char *visible;
};

const Rule kRules[] = {
    {"COMPANIES", "company_id", "app.company_visible(company_id)"},
    {"BRANCHES", "branch_id", "app.company_visible(company_id)"},
    {"CACHE_MANAGER_STATUS", "branch_id", "app.branch_visible(branch_id)"},
    // People: oneself and the people of one's companies.
    {"USERS", "user_id", "app.user_visible(user_id)"},
    {"ROLES", "role_id", "app.company_visible(company_id)"},
    {"ROLE_PERMISSIONS", "role_permission_id", "app.company_visible(app.role_company(role_id))"},
    {"USER_ROLES", "user_role_id", "app.branch_visible(branch_id)"},
    // Invitations hold private data of people not in the company yet: a request without an acting
    // role reads only those of the companies the caller owns.
    {"INVITED_USERS", "invited_user_id",
     "exists (select 1 from \"USER_ROLES\" ur join \"ROLES\" r using (role_id) where ur.user_id = app.uid() "
     "and r.is_owner and r.company_id = \"INVITED_USERS\".company_id)"},
    {"SECTORS", "sector_id", "app.branch_visible(branch_id)"},
    {"TABLES", "table_id", "app.branch_visible(app.sector_branch(sector_id))"},
    {"SHIFTS", "shift_id", "app.branch_visible(branch_id)"},
    {"PAYMENT_METHODS", "payment_method_id", "app.company_visible(company_id)"},
    {"CASH_REGISTERS", "cash_register_id", "app.branch_visible(branch_id)"},
    {"CATEGORIES", "category_id", "app.branch_visible(branch_id)"},
    {"SUBCATEGORIES", "subcategory_id", "app.branch_visible(app.category_branch(category_id))"},
    {"PRODUCTS", "product_id", "app.branch_visible(branch_id)"},
    {"PRODUCT_VARIANTS", "product_variant_id", "app.branch_visible(app.product_branch(product_id))"},
    {"PRODUCT_VARIANT_HISTORY", "product_variant_history_id",
     "app.branch_visible(app.variant_branch(product_variant_id))"},
    {"CLIENTS", "client_id", "app.company_visible(company_id)"},
    {"BALANCE_HISTORY", "balance_history_id", "app.company_visible(company_id)"},
    {"CASH_COUNTS", "cash_count_id", "app.branch_visible(branch_id)"},
    {"CASH_COUNT_PAYMENT_METHODS", "cash_count_payment_method_id",
     "app.branch_visible(app.cash_count_branch(cash_count_id))"},
    {"CASH_REGISTER_MOVEMENTS", "cash_register_movement_id", "app.branch_visible(branch_id)"},
    {"ARG_INVOICES", "arg_invoice_id", "app.branch_visible(branch_id)"},
    {"ORDER_INVOICES", "order_invoice_id", "app.branch_visible(branch_id)"},
    {"ORDERS", "order_id", "app.branch_visible(branch_id)"},
    {"SUB_ORDERS", "sub_order_id", "app.branch_visible(app.order_branch(order_id))"},
    {"SUB_ORDER_ITEMS", "sub_order_item_id", "app.branch_visible(app.sub_order_branch(sub_order_id))"},
    {"ORDER_PAYMENT_METHODS", "order_payment_methods_id", "app.branch_visible(app.order_branch(order_id))"},
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestRowVisibility final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VERIFY_STAND_IN(); }

    void readsMatchTheCompaniesOfTheCaller_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("owner of both branches") << "dueno@velmora.test"
                                                << "Dueno-2024";
        QTest::newRow("waiter of one branch") << "mozo@velmora.test"
                                              << "Mozo-2024";
        QTest::newRow("cashier of two branches") << "cajera@velmora.test"
                                                 << "Cajera-2024";
        QTest::newRow("owner of another company") << "otra.duena@velmora.test"
                                                  << "Otra-2024";
        QTest::newRow("account without a role") << QString() << QString();
    }

    void readsMatchTheCompaniesOfTheCaller()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        const velmora::test::TestBackend &backend = velmora::test::TestBackend::instance();
        QString token;
        if (email.isEmpty()) {
            token = backend.signUp(QStringLiteral("sinrol"))
                        .object()
                        .value(QStringLiteral("access_token"))
                        .toString();
        } else {
            token = backend.signIn(email, password);
        }
        QVERIFY(!token.isEmpty());
        const QJsonObject claims =
            QJsonDocument::fromJson(QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toUtf8(),
                                                           QByteArray::Base64UrlEncoding))
                .object();
        const QString userId = claims.value(QStringLiteral("sub")).toString();
        QVERIFY(!userId.isEmpty());

        Database &db = Database::instance();
        // The rule row by row, with the caller's claims, as the owner (who sees every row).
        QVERIFY2(db.exec(QStringLiteral("select set_config('request.jwt.claims', '%1', false)")
                             .arg(QJsonDocument(QJsonObject{{"sub", userId}, {"role", "authenticated"}})
                                      .toJson(QJsonDocument::Compact))),
                 qPrintable(db.error()));
        QStringList wrong;
        for (const Rule &rule : kRules) {
            const auto allowedRows = [&] {
                QStringList allowed;
                for (const QJsonValue &row :
                     db.rows(QStringLiteral("select %1::text as k from public.\"%2\" where %3")
                                 .arg(QLatin1String(rule.key), QLatin1String(rule.table),
                                      QLatin1String(rule.visible))))
                    allowed << row.toObject().value(QStringLiteral("k")).toString();
                return sorted(allowed);
            };
            // Other programs of the suite write to the same instance meanwhile (a sale adds rows to
            // the balance history): the read is compared with the rule only when the rows the rule
            // allows were the same before and after it, so that a row written in between is no
            // difference; a table that never stands still that long is reported as one.
            QStringList read;
            QStringList allowed;
            int status = 0;
            bool still = false;
            for (int attempt = 0; attempt < 50 && !still; ++attempt) {
                const QStringList before = allowedRows();
                const auto reply = backend.send("GET",
                                                QStringLiteral("/rest/v1/%1?select=%2")
                                                    .arg(QLatin1String(rule.table), QLatin1String(rule.key)),
                                                {}, {{"Authorization", "Bearer " + token.toUtf8()}});
                status = reply.status;
                read.clear();
                for (const QJsonValue &row : reply.json().array())
                    read << row.toObject().value(QLatin1String(rule.key)).toString();
                allowed = allowedRows();
                still = allowed == before;
            }
            QVERIFY2(db.error().isEmpty(), qPrintable(db.error()));
            if (status != 200 || !still || sorted(read) != allowed)
                wrong << QStringLiteral("%1: read %2 rows (status %3), the rule allows %4%5")
                             .arg(QLatin1String(rule.table))
                             .arg(read.size())
                             .arg(status)
                             .arg(allowed.size())
                             .arg(still ? QString() : QStringLiteral(" (the rows kept changing)"));
        }
        QVERIFY(db.exec(QStringLiteral("select set_config('request.jwt.claims', '', false)")));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST(TestRowVisibility)
#include "tst_row_visibility.moc"
