// Values that are no amount of money, sent to every money column the client writes and every
// money argument of the server functions: NaN (which PostgreSQL's numeric takes and sorts above
// every number), the infinities and amounts no column can hold. Each is refused and nothing of
// the company changes.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Everything of the company a money value could reach, as one text.
QString companyState(const SalesCompany &c)
{
    // Each list is sorted by its key, since unsorted rows could come back in another order and
    // look like a change. Most parts are read by branch ($1), the company and its ledger by
    // company ($2). As one text, two states compare with a plain string comparison.
    return Database::instance()
        .value(QStringLiteral(
                   "SELECT json_build_object("
                   " 'company', (SELECT to_json(x) FROM \"COMPANIES\" x WHERE company_id = $2),"
                   " 'orders', (SELECT json_agg(x ORDER BY order_id) FROM \"ORDERS\" x WHERE branch_id = $1),"
                   " 'lines', (SELECT json_agg(l ORDER BY order_payment_methods_id) FROM "
                   "\"ORDER_PAYMENT_METHODS\" l"
                   "            JOIN \"ORDERS\" o USING (order_id) WHERE o.branch_id = $1),"
                   " 'counts', (SELECT json_agg(x ORDER BY cash_count_id) FROM \"CASH_COUNTS\" x WHERE "
                   "branch_id = $1),"
                   " 'counted', (SELECT json_agg(x ORDER BY cash_count_payment_method_id)"
                   "              FROM \"CASH_COUNT_PAYMENT_METHODS\" x JOIN \"CASH_COUNTS\" k USING "
                   "(cash_count_id)"
                   "             WHERE k.branch_id = $1),"
                   " 'movements', (SELECT json_agg(x ORDER BY cash_register_movement_id)"
                   "                FROM \"CASH_REGISTER_MOVEMENTS\" x WHERE branch_id = $1),"
                   " 'variants', (SELECT json_agg(v ORDER BY product_variant_id) FROM \"PRODUCT_VARIANTS\" v"
                   "               JOIN \"PRODUCTS\" p USING (product_id) WHERE p.branch_id = $1),"
                   " 'ledger', (SELECT json_agg(x ORDER BY balance_history_id) FROM \"BALANCE_HISTORY\" x"
                   "             WHERE company_id = $2))::text"),
               {c.branchId, c.companyId})
        .toString();
}

} // namespace

// All rows share one company, order and count. That works because each row requires the state to
// end as it began; a value that got stored would fail its own row and stay there for the rows
// after it.
class TestBadNumbers final : public QObject
{
    Q_OBJECT

private slots:
    // A failed check returns from here, and Qt Test then runs none of the data rows.
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("numeros"));
        const SalesCompany &c = *m_company;
        VERIFY_COMPANY(c);
        // A closed order with one soda, 1800, for a client with a balance of 5000. It is never
        // paid here, so each "payment line" row finds it still open to payment.
        m_order = c.counterOrder({c.smallSoda}, true, c.newClient(5000));
        QVERIFY(!m_order.isEmpty());
        // Only the hall's register gets a count. The main one is left for the "count opening"
        // rows, which try to open one there.
        m_count = c.openCount(c.hallRegister, 1000);
        QVERIFY(!m_count.isEmpty());
        // Any category of the branch will do: the "variant price" request needs a real one, so
        // that the price is its only bad argument.
        m_category =
            Database::instance()
                .value(QStringLiteral("SELECT category_id FROM \"CATEGORIES\" WHERE branch_id = $1 LIMIT 1"),
                       {c.branchId})
                .toString();
        QVERIFY(!m_category.isEmpty());
    }

    // Crosses 11 targets with 7 values and leaves out 8 pairs, which makes 69 rows: 30 expect
    // 22003 and 39 expect P0001.
    void notANumberIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("value"); // JSON
        QTest::addColumn<QString>("code");     // the refusal: P0001, or 22003 from the column's own type

        struct Target {
            const char *name;
            bool column; // a table column (its type refuses what does not fit) or a function argument
        };
        // The names also choose the request in notANumberIsRefused(), so a name changed here has
        // to change there too.
        const Target targets[] = {
            {"order discount", true}, {"order percentage", true},    {"count opening", true},
            {"movement", true},       {"welcome bonus", true},       {"cashback percentage", true},
            {"variant price", false}, {"simple sale total", false},  {"simple sale redemption", false},
            {"payment line", false},  {"count closing line", false},
        };
        // The json texts go into the body unchanged, quotes included: "\"NaN\"" arrives as a JSON
        // string and "1e300" as a number.
        const struct {
            const char *name;
            const char *json;
            bool fits; // a value the column's type takes, so that only the rules can refuse it
        } values[] = {
            {"NaN", "\"NaN\"", true},
            {"nan in lower case", "\"nan\"", true},
            {"Infinity", "\"Infinity\"", false},
            {"-Infinity", "\"-Infinity\"", false},
            {"a trillion", "1000000000000", false},
            {"1e300", "1e300", false},
            {"minus 1e13", "-1e13", false},
        };
        for (const Target &t : targets) {
            for (const auto &v : values) {
                // The line amounts of the payment and the closing are JSON numbers in the body:
                // texts there are refused as texts.
                const bool jsonLine =
                    QByteArray(t.name) == "payment line" || QByteArray(t.name) == "count closing line";
                // A leading quote marks a text, so the payment and closing lines keep only the
                // trillion, 1e300 and -1e13.
                if (jsonLine && QByteArray(v.json).startsWith('"'))
                    continue;
                // A column's type refuses before any rule can: "order discount" with 1e300 expects
                // 22003, but with NaN, which the type takes, P0001. A function argument such as
                // "simple sale total" expects P0001 for both.
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(t.name, v.name)))
                    << QString::fromLatin1(t.name) << QByteArray(v.json)
                    << ((t.column && !v.fits) ? QStringLiteral("22003") : QStringLiteral("P0001"));
            }
        }
    }

    // Builds the target's request around a marker, swaps the marker for the bad value, and checks
    // the refusal between two readings of the company's state.
    void notANumberIsRefused()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, value);
        QFETCH(QString, code);
        const SalesCompany &c = *m_company;
        // The request, with the bad value spliced in as JSON text so that numbers keep their form.
        QString path;
        // The default for creations and function calls; the branches that change an existing order
        // or company set PATCH.
        QByteArray method = "POST";
        QJsonObject body;
        // The marker is an ordinary string, so it can sit in a QJsonObject where the real value
        // couldn't: Qt writes a NaN or infinite double as null. It has to match the text replaced
        // below.
        const QString kBad = QStringLiteral("@bad@");
        if (target == QStringLiteral("order discount") || target == QStringLiteral("order percentage")) {
            method = "PATCH";
            path = "/rest/v1/ORDERS?order_id=eq." + m_order;
            body = {{target == QStringLiteral("order discount") ? QStringLiteral("discount_amount")
                                                                : QStringLiteral("discount_percentage"),
                     kBad}};
        } else if (target == QStringLiteral("count opening")) {
            // On the main register, which has no count from initTestCase(), so an open count can't
            // be the reason for the refusal.
            path = QStringLiteral("/rest/v1/CASH_COUNTS");
            body = {{QStringLiteral("cash_register_id"), c.mainRegister},
                    {QStringLiteral("initial_amount"), kBad},
                    {QStringLiteral("initial_comment"), QStringLiteral("Apertura")}};
        } else if (target == QStringLiteral("movement")) {
            // On the hall's register, where initTestCase() opened a count.
            path = QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS");
            body = {{QStringLiteral("cash_register_id"), c.hallRegister},
                    {QStringLiteral("payment_method_id"), c.cash},
                    {QStringLiteral("cash_register_movement_amount"), kBad},
                    {QStringLiteral("branch_id"), c.branchId}};
        } else if (target == QStringLiteral("welcome bonus") ||
                   target == QStringLiteral("cashback percentage")) {
            // Patches the one column alone. setLoyalty() wouldn't serve: it takes the amount as a
            // double, writes other settings with it and tells only whether it worked.
            method = "PATCH";
            path = "/rest/v1/COMPANIES?company_id=eq." + c.companyId;
            body = {{target == QStringLiteral("welcome bonus") ? QStringLiteral("first_time_bonus_amount")
                                                               : QStringLiteral("cashback_percentage"),
                     kBad}};
        } else if (target == QStringLiteral("variant price")) {
            // Creates a product in the sample branch with a price that can't be stored; were it
            // accepted, the new variant would show in the state compared at the end.
            path = QStringLiteral("/rest/v1/rpc/fn_create_or_update_product_and_product_variant_conditional");
            body = {{QStringLiteral("p_name"), QStringLiteral("Producto raro")},
                    {QStringLiteral("p_description"), QString()},
                    {QStringLiteral("p_product_id"), QStringLiteral("null")},
                    {QStringLiteral("p_product_variant_id"), QString()},
                    {QStringLiteral("p_category_id"), m_category},
                    {QStringLiteral("p_subcategory_id"), QStringLiteral("null")},
                    {QStringLiteral("p_has_variants"), false},
                    {QStringLiteral("p_branch_id"), c.branchId},
                    {QStringLiteral("p_price"), kBad},
                    {QStringLiteral("p_product_variant_number"), 77},
                    {QStringLiteral("p_photo_url"), QString()},
                    {QStringLiteral("p_photo_blur_hash"), QString()},
                    {QStringLiteral("p_is_active"), true}};
        } else if (target.startsWith(QStringLiteral("simple sale"))) {
            // One of the two figures is bad and the other plain. With a bad total the discount is
            // 0; with a bad discount the total is 1000, the same as the cash line. simpleSaleOf()
            // isn't used because its total is a double and can't hold the marker.
            const bool total = target == QStringLiteral("simple sale total");
            path = QStringLiteral("/rest/v1/rpc/fn_create_order_simple");
            body = {{QStringLiteral("p_order_payment_methods"),
                     QJsonArray{QJsonObject{{QStringLiteral("payment_method_id"), c.cash},
                                            {QStringLiteral("order_payment_method_amount"), 1000}}}},
                    {QStringLiteral("p_cash_register_id"), c.mainRegister},
                    {QStringLiteral("p_sector_id"), c.simpleSector},
                    {QStringLiteral("p_client_id"), QStringLiteral("null")},
                    {QStringLiteral("p_discount_to_apply"), total ? QJsonValue(0) : QJsonValue(kBad)},
                    {QStringLiteral("p_total"), total ? QJsonValue(kBad) : QJsonValue(1000)}};
        } else if (target == QStringLiteral("payment line")) {
            // The line is written out here, as paymentLine() takes a double and couldn't carry the
            // marker.
            path = QStringLiteral("/rest/v1/rpc/fn_pay_order");
            body = {{QStringLiteral("p_order_payment_methods"),
                     QJsonArray{QJsonObject{{QStringLiteral("payment_method_id"), c.cash},
                                            {QStringLiteral("order_payment_method_amount"), kBad}}}},
                    {QStringLiteral("p_cash_register_id"), c.hallRegister},
                    {QStringLiteral("p_order_id"), m_order}};
        } else {
            // Takes whatever target no branch above names, which is now "count closing line"
            // alone. A target added to the table needs its own branch before this one, or it would
            // be tested as a closing.
            path = QStringLiteral("/rest/v1/rpc/fn_close_cash_count");
            // closingOf() reads the count's current system total, so the counted amount is the
            // only wrong part of the body.
            body = c.closingOf(m_count,
                               QJsonArray{QJsonObject{{QStringLiteral("payment_method_id"), c.cash},
                                                      {QStringLiteral("payment_method_amount"), kBad}}});
        }
        // The marker's own quotes are replaced with it, so the value decides its JSON type:
        // "initial_amount":"@bad@" becomes "initial_amount":1e300 or "initial_amount":"NaN".
        const QByteArray text =
            QJsonDocument(body).toJson(QJsonDocument::Compact).replace("\"@bad@\"", value);

        const QString before = companyState(c);
        // Two failed readings would both be empty and so equal, and the last comparison would pass
        // without having compared anything.
        QVERIFY(!before.isEmpty());
        // Sent as ready text through TestBackend, because SalesCompany::send() takes a QJsonObject
        // and would write the number anew.
        const auto reply = velmora::test::TestBackend::instance().send(method, path, text, c.acting());
        QVERIFY2(reply.status == 400, qPrintable(describe(reply)));
        // The status alone isn't enough: a malformed request may answer 400 too, and the code
        // tells which check refused the value.
        QVERIFY2(errorCode(reply) == code, qPrintable(describe(reply)));
        if (code == QStringLiteral("P0001"))
            QVERIFY2(!errorMessage(reply).isEmpty(), qPrintable(describe(reply)));
        // The column's own refusal is said in the words the client shows, not the database's.
        if (code == QStringLiteral("22003"))
            QCOMPARE(errorMessage(reply),
                     QStringLiteral("Un número está fuera del rango que se puede guardar."));
        // Catches a refusal that came too late, after part of the work was kept, such as a payment
        // line stored before the error.
        QCOMPARE(companyState(c), before);
    }

private:
    // A pointer, so that the company is registered in initTestCase() after the fixture is checked,
    // and not when the test object is made.
    std::unique_ptr<SalesCompany> m_company;
    QString m_order;
    QString m_count;
    QString m_category;
};

// The .moc include below is needed because a class with Q_OBJECT is declared in a .cpp file.
VELMORA_TEST(TestBadNumbers)
#include "tst_bad_numbers.moc"
