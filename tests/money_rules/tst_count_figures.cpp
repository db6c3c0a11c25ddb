// A closed count's stored income and expenses are the sums of its money lines (the lines its
// details list under "Ingresos" and "Egresos"), whoever wrote them: a count closed through the
// closing function after a cash sale given change, and every closed count the stand-in holds,
// the demo data's among them.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The closed counts whose stored figures differ from their lines, one text each.
QStringList countsThatDoNotAddUp(const QString &onlyCount = QString())
{
    // The view's lines carry signs: amounts above zero add up to income, and those below zero are
    // summed and negated, so lines of 2,000, -200 and -500 give 2,000 in and 700 out. The left
    // join keeps a closed count without lines, and coalesce turns its missing sums into 0, so a
    // stored figure other than zero is still reported. The having clause drops the counts that
    // agree, leaving one row per mismatch.
    const QJsonArray rows = Database::instance().rows(
        QStringLiteral(
            "select c.cash_count_id::text as id, c.income_system::text as income, "
            "c.egress_system::text as egress, coalesce(sum(d.amount) filter (where d.amount > 0), 0)::text "
            "as lines_in, coalesce(-sum(d.amount) filter (where d.amount < 0), 0)::text as lines_out "
            "from \"CASH_COUNTS\" c left join public.vw_cash_count_details d on d.cash_count_id = "
            "c.cash_count_id "
            "where c.closed_at is not null and ($1 = '' or c.cash_count_id::text = $1) "
            "group by c.cash_count_id having c.income_system <> coalesce(sum(d.amount) filter (where "
            "d.amount > 0), 0) "
            "or c.egress_system <> coalesce(-sum(d.amount) filter (where d.amount < 0), 0)"),
        {onlyCount});
    QStringList wrong;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        // QJsonValue::toString gives an empty string for a number, so this message relies on the
        // query casting each figure to text.
        wrong << QStringLiteral("%1: stored %2 / %3, lines %4 / %5")
                     .arg(row.value("id").toString(), row.value("income").toString(),
                          row.value("egress").toString(), row.value("lines_in").toString(),
                          row.value("lines_out").toString());
    }
    return wrong;
}

} // namespace

// The first two tests each set up their own company and drive it through requests, then compare
// with figures worked out by hand. The last one makes no data and judges the closed counts it
// finds in the database.
class TestCountFigures final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots, and a failure here keeps them from running.
    void initTestCase() { VERIFY_STAND_IN(); }

    // Opened with 1,000; a soda of 1,800 paid with 2,000 in cash (200 of change); an expense of
    // 500; closed. Income 2,000, expenses 700, as the lines say.
    void closingStoresWhatTheLinesSay()
    {
        const SalesCompany c(QStringLiteral("cifras"));
        VERIFY_COMPANY(c);
        // The payment and the movement below name only the register, never the count, so the count
        // must be open on that same register before they are sent.
        const QString count = c.openCount(c.hallRegister, 1000);
        QVERIFY(!count.isEmpty());
        const QString order = c.counterOrder({c.smallSoda}, true);
        QVERIFY(!order.isEmpty());
        // Change is a line of its own with a negative amount: 2,000 - 200 covers the order's
        // 1,800. That is why income ends at 2,000 and not 1,800, with the 200 among the expenses.
        auto reply = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
                            {{QStringLiteral("p_order_payment_methods"),
                              QJsonArray{QJsonObject{{QStringLiteral("order_id"), order},
                                                     {QStringLiteral("payment_method_id"), c.cash},
                                                     {QStringLiteral("order_payment_method_amount"), 2000}},
                                         QJsonObject{{QStringLiteral("order_id"), order},
                                                     {QStringLiteral("payment_method_id"), c.change},
                                                     {QStringLiteral("order_payment_method_amount"), -200}}}},
                             {QStringLiteral("p_cash_register_id"), c.hallRegister},
                             {QStringLiteral("p_order_id"), order}});
        QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));
        // The negative amount makes this an expense; with the 200 of change it brings the expenses
        // to 700.
        reply = c.send("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
                       {{QStringLiteral("cash_register_id"), c.hallRegister},
                        {QStringLiteral("payment_method_id"), c.cash},
                        {QStringLiteral("cash_register_movement_amount"), -500},
                        {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Hielo")},
                        {QStringLiteral("branch_id"), c.branchId}});
        QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));
        // The cash declared is what the drawer should hold, 1,000 + 2,000 - 200 - 500 = 2,300, so
        // the difference must come out as 0.
        reply = c.send(
            "POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"),
            c.closingOf(count, QJsonArray{QJsonObject{{QStringLiteral("cash_count_id"), count},
                                                      {QStringLiteral("payment_method_id"), c.cash},
                                                      {QStringLiteral("payment_method_amount"), 2300}}}));
        QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));

        const QJsonObject row =
            Database::instance()
                .rows(QStringLiteral("select income_system::float8 as i, egress_system::float8 "
                                     "as e, total_system::float8 as t, difference::float8 as d "
                                     "from \"CASH_COUNTS\" where cash_count_id = $1::uuid"),
                      {count})
                .first()
                .toObject();
        QCOMPARE(row.value("i").toDouble(), 2000.0);
        QCOMPARE(row.value("e").toDouble(), 700.0);
        // The opening 1,000 counts in the total but not in the income: 1,000 + 2,000 - 700.
        QCOMPARE(row.value("t").toDouble(), 2300.0);
        QCOMPARE(row.value("d").toDouble(), 0.0);
        const QStringList wrong = countsThatDoNotAddUp(count);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
    }

    // A sale charged into a register with no open count is taken and belongs to no count; the
    // metrics count such sales apart, so that the counts' panel can say why it falls short.
    void salesOutsideCountsAreCounted()
    {
        const SalesCompany c(QStringLiteral("fuera"));
        VERIFY_COMPANY(c);
        // QVERIFY cannot be used in a lambda that returns a value, so the status is not checked
        // here. An answer that is not an array of objects gives an empty object, which the
        // callers' defaults expose.
        const auto metrics = [&c]() {
            const auto reply = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_metrics"),
                                      {{QStringLiteral("p_branch_id"), c.branchId},
                                       {QStringLiteral("period_filter"), QStringLiteral("lifetime")},
                                       {QStringLiteral("start_date"), QString()},
                                       {QStringLiteral("end_date"), QString()}});
            return QJsonDocument::fromJson(reply.body).array().at(0).toObject();
        };
        QJsonObject figures = metrics();
        // The default of -1 tells a missing field from a true 0.
        QCOMPARE(figures.value("orders_without_cash_count").toInt(-1), 0);
        QCOMPARE(figures.value("sales_without_cash_count").toDouble(-1), 0.0);

        const QString outside = c.counterOrder({c.smallSoda}, true);
        QVERIFY(!outside.isEmpty());
        // This payment has to come before the count is opened below, while the hall register has
        // none.
        auto reply = fireAtOnce({c.payment(outside, 1800, c.hallRegister)}).first();
        QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));
        QVERIFY(Database::instance()
                    .value(QStringLiteral("select cash_count_id from \"ORDERS\" where order_id = $1::uuid"),
                           {outside})
                    .isNull());

        // Opening a count now must not draw in the sale already paid; only the next one belongs to
        // it.
        QVERIFY(!c.openCount(c.hallRegister, 0).isEmpty());
        const QString inside = c.counterOrder({c.milanesa}, true);
        QVERIFY(!inside.isEmpty());
        reply = fireAtOnce({c.payment(inside, 9500, c.hallRegister)}).first();
        QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));

        // The 9,500 sale went into the open count, so the figures stay at one sale and 1,800;
        // counting both would give 2 and 11,300.
        figures = metrics();
        QCOMPARE(figures.value("orders_without_cash_count").toInt(-1), 1);
        QCOMPARE(figures.value("sales_without_cash_count").toDouble(-1), 1800.0);
    }

    // Every closed count of the stand-in, the demo data's included.
    void everyClosedCountAddsUp()
    {
        const QStringList wrong = countsThatDoNotAddUp();
        // The database error is checked before the list, so that a failed query shows its own
        // message.
        QVERIFY2(Database::instance().error().isEmpty(), qPrintable(Database::instance().error()));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
    }
};

// The Q_OBJECT class is defined in a source file, so its generated moc code has to be included
// after it.
VELMORA_TEST(TestCountFigures)
#include "tst_count_figures.moc"
