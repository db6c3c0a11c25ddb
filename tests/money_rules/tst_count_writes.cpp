// A cash count's system side (income, expenses, total and, once closed, the difference with what
// was counted) follows its money lines whoever writes them: the owner's own writes in the database
// (an order moved to another count, its payment lines taken back, the order deleted, a line
// changed, a movement moved), and two writers that meet on one count, whichever commits first.
// After each, every count of the branch says what its lines say, and the database's check of the
// kept figures finds nothing.
#include "database.h"
#include "in_flight.h"
#include "metric_checks.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

using velmora::test::BackendReply;

namespace {

// The counts of a branch whose kept side differs from their lines as the count's details list
// them, one text each.
QStringList countsOffTheirLines(const QString &branchId)
{
    const QJsonArray rows = Database::instance().rows(
        QStringLiteral(
            "with lines as (select cash_count_id, coalesce(sum(amount) filter (where amount > 0), 0) as i, "
            "coalesce(-sum(amount) filter (where amount < 0), 0) as e from public.vw_cash_count_details "
            "group by cash_count_id), "
            "plain as (select c.*, coalesce(l.i, 0) as i, coalesce(l.e, 0) as e from \"CASH_COUNTS\" c "
            "left join lines l using (cash_count_id) where c.branch_id = $1::uuid) "
            "select format('%s: kept %s / %s / %s / %s, lines %s / %s / %s / %s', cash_count_id, "
            "income_system, egress_system, total_system, difference, i, e, initial_amount + i - e, "
            "case when closed_at is not null then total_user - (initial_amount + i - e) end) as line "
            "from plain where (income_system, egress_system, total_system, difference) is distinct from "
            "(i, e, initial_amount + i - e, case when closed_at is not null then total_user - "
            "(initial_amount + i - e) end)"),
        {branchId});
    QStringList wrong;
    for (const QJsonValue &row : rows)
        wrong << row.toObject().value(QStringLiteral("line")).toString();
    if (!Database::instance().error().isEmpty())
        wrong << Database::instance().error();
    return wrong;
}

struct CountFigures {
    double income = -1;
    double egress = -1;
    double total = -1;
    QJsonValue difference;
};

CountFigures keptFigures(const QString &count)
{
    const QJsonObject row =
        Database::instance()
            .rows(QStringLiteral("select income_system::float8 as i, egress_system::float8 as e, "
                                 "total_system::float8 as t, difference::float8 as d "
                                 "from \"CASH_COUNTS\" where cash_count_id = $1::uuid"),
                  {count})
            .at(0)
            .toObject();
    return {row.value("i").toDouble(-1), row.value("e").toDouble(-1), row.value("t").toDouble(-1),
            row.value("d")};
}

// A branch with two counts, A (the hall's register, opened with 1,000) and B (the main register,
// opened with nothing), and a sale into A: milanesa and soda, 11,300, paid with 11,800 in cash and
// 500 of change.
struct TwoCounts {
    explicit TwoCounts(const QString &prefix) : c(prefix)
    {
        if (!c.error().isEmpty()) {
            error = c.error();
            return;
        }
        countA = c.openCount(c.hallRegister, 1000);
        countB = c.openCount(c.mainRegister, 0);
        order = c.counterOrder({c.smallSoda, c.milanesa}, true);
        if (countA.isEmpty() || countB.isEmpty() || order.isEmpty()) {
            error = QStringLiteral("the counts or the order could not be made");
            return;
        }
        const BackendReply paid =
            c.send("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
                   c.paymentOf(order, {paymentLine(c.cash, 11800), paymentLine(c.change, -500)}));
        if (!succeeded(paid))
            error = QStringLiteral("the sale: ") + describe(paid);
    }

    // The statements with the identifiers in place of {order}, {countA}, {countB}, {movement},
    // {cash} and {debit}.
    QString fill(QString sql) const
    {
        const auto quoted = [](const QString &id) { return QStringLiteral("'%1'::uuid").arg(id); };
        return sql.replace(QStringLiteral("{order}"), quoted(order))
            .replace(QStringLiteral("{countA}"), quoted(countA))
            .replace(QStringLiteral("{countB}"), quoted(countB))
            .replace(QStringLiteral("{movement}"), quoted(movement.isEmpty() ? order : movement))
            .replace(QStringLiteral("{cash}"), quoted(c.cash))
            .replace(QStringLiteral("{debit}"), quoted(c.debit));
    }

    SalesCompany c;
    QString countA;
    QString countB;
    QString order;
    QString movement;
    QString error;
};

} // namespace

class TestCountWrites final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VERIFY_STAND_IN(); }

    // A also takes a movement of 777 and is closed with 13,077 counted; then the owner writes in
    // the database. Expected: each count's income and expenses after the write.
    void ownerWritesFollowed_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<double>("incomeA");
        QTest::addColumn<double>("egressA");
        QTest::addColumn<double>("incomeB");
        QTest::addColumn<double>("egressB");
        QTest::newRow("the sale moved to the other count")
            << "update \"ORDERS\" set cash_count_id = {countB} where order_id = {order};" << 777.0 << 0.0
            << 11800.0 << 500.0;
        QTest::newRow("the sale's lines taken back and the sale left unpaid")
            << "delete from \"ORDER_PAYMENT_METHODS\" where order_id = {order}; update \"ORDERS\" set "
               "paid_at = null, cash_count_id = null where order_id = {order};"
            << 777.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("the sale deleted")
            << "delete from \"ORDERS\" where order_id = {order};" << 777.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("100 added to the sale's cash line")
            << "update \"ORDER_PAYMENT_METHODS\" set order_payment_method_amount = "
               "order_payment_method_amount + 100 where order_id = {order} and payment_method_id = {cash};"
            << 12677.0 << 500.0 << 0.0 << 0.0;
        QTest::newRow("the movement moved to the other count")
            << "update \"CASH_REGISTER_MOVEMENTS\" set cash_count_id = {countB} where "
               "cash_register_movement_id = {movement};"
            << 11800.0 << 500.0 << 777.0 << 0.0;
    }

    void ownerWritesFollowed()
    {
        QFETCH(QString, write);
        QFETCH(double, incomeA);
        QFETCH(double, egressA);
        QFETCH(double, incomeB);
        QFETCH(double, egressB);
        TwoCounts f(QStringLiteral("arqueo-dueno"));
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        const SalesCompany &c = f.c;
        const BackendReply moved =
            c.send("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
                   {{QStringLiteral("cash_register_id"), c.hallRegister},
                    {QStringLiteral("payment_method_id"), c.cash},
                    {QStringLiteral("cash_register_movement_amount"), 777},
                    {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Cambio")},
                    {QStringLiteral("branch_id"), c.branchId}},
                   true);
        QVERIFY2(succeeded(moved), qPrintable(describe(moved)));
        f.movement = moved.json()
                         .array()
                         .at(0)
                         .toObject()
                         .value(QStringLiteral("cash_register_movement_id"))
                         .toString();
        const BackendReply closed = c.send(
            "POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"),
            c.closingOf(f.countA, QJsonArray{QJsonObject{{QStringLiteral("cash_count_id"), f.countA},
                                                         {QStringLiteral("payment_method_id"), c.cash},
                                                         {QStringLiteral("payment_method_amount"), 13077}}}));
        QVERIFY2(succeeded(closed), qPrintable(describe(closed)));
        const CountFigures before = keptFigures(f.countA);
        QCOMPARE(before.total, 13077.0);
        QCOMPARE(before.difference.toDouble(-1), 0.0);

        Database &db = Database::instance();
        QVERIFY2(db.exec(f.fill(write)), qPrintable(db.error()));

        const CountFigures a = keptFigures(f.countA);
        const CountFigures b = keptFigures(f.countB);
        QCOMPARE(a.income, incomeA);
        QCOMPARE(a.egress, egressA);
        QCOMPARE(a.total, 1000 + incomeA - egressA);
        QCOMPARE(a.difference.toDouble(-1), 13077 - (1000 + incomeA - egressA));
        QCOMPARE(b.income, incomeB);
        QCOMPARE(b.egress, egressB);
        QCOMPARE(b.total, incomeB - egressB);
        QVERIFY(b.difference.isNull());
        const QStringList off = countsOffTheirLines(c.branchId);
        QVERIFY2(off.isEmpty(), qPrintable(off.join("\n")));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // Two writers of one count's lines, the first holding its transaction open while the second
    // comes; each waits for what the other holds, so the first to write commits first. "sale" is a
    // payment into B through the gateway; anything else, the owner's statements in the database.
    void twoWritersOnOneCount_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString sale = QStringLiteral("sale");
        const QString move = QStringLiteral("update \"ORDERS\" set cash_count_id = {countB} where "
                                            "order_id = {order};");
        const QString line = QStringLiteral("insert into \"ORDER_PAYMENT_METHODS\" (order_id, "
                                            "payment_method_id, order_payment_method_amount) values "
                                            "({order}, {debit}, 250);");
        QTest::newRow("a sale into the count, then an order moved into it") << sale << move;
        QTest::newRow("an order moved into the count, then a sale into it") << move << sale;
        QTest::newRow("a line added to an order, then the order moved to another count") << line << move;
        QTest::newRow("an order moved to another count, then a line added to it") << move << line;
    }

    void twoWritersOnOneCount()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TwoCounts f(QStringLiteral("arqueo-dos"));
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        const SalesCompany &c = f.c;
        const QString soda = c.counterOrder({c.smallSoda}, true);
        QVERIFY(!soda.isEmpty());
        const RawRequest sale = c.payment(soda, 1800, c.mainRegister);
        SideSession one;
        SideSession two;
        QVERIFY2(one.isOpen() && two.isOpen(), qPrintable(one.error() + two.error()));

        std::unique_ptr<InFlight> request;
        if (first == QStringLiteral("sale")) {
            // The count's lock held: the sale stops there with its payment lines written, and the
            // owner's statements queue behind it.
            QVERIFY2(one.exec(f.fill("begin; select 1 from \"CASH_COUNTS\" where cash_count_id = {countB} "
                                     "for no key update;")),
                     qPrintable(one.error()));
            request = std::make_unique<InFlight>(QList<RawRequest>{sale});
            QVERIFY(request->answeredOrHeldBy(one));
            QVERIFY2(two.start(f.fill("begin; " + second + " commit;")), qPrintable(two.error()));
            QVERIFY(two.doneOrWaiting());
            QVERIFY2(one.exec(QStringLiteral("rollback")), qPrintable(one.error()));
        } else {
            QVERIFY2(one.exec(f.fill("begin; " + first)), qPrintable(one.error()));
            if (second == QStringLiteral("sale")) {
                request = std::make_unique<InFlight>(QList<RawRequest>{sale});
                QVERIFY(request->answeredOrHeldBy(one));
            } else {
                QVERIFY2(two.start(f.fill("begin; " + second + " commit;")), qPrintable(two.error()));
                QVERIFY(two.doneOrWaiting());
            }
            QVERIFY2(one.exec(QStringLiteral("commit")), qPrintable(one.error()));
        }
        if (request) {
            const BackendReply reply = request->replies().at(0);
            QVERIFY2(succeeded(reply), qPrintable(describe(reply)));
        }
        QVERIFY2(two.finish(), qPrintable(two.error()));

        const QStringList off = countsOffTheirLines(c.branchId);
        QVERIFY2(off.isEmpty(), qPrintable(off.join("\n")));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
        // The order left A for B.
        QCOMPARE(keptFigures(f.countA).income, 0.0);
    }

    // Two writers of one count through the gateway: a payment into B stopped just before its end
    // (at its commit, where it works its order's share of the figures in; a session holds that
    // share), and then another payment into B, stopped the same way, or a movement of B's
    // register. The count is taken only at a writer's end, so the second gets as far as its own
    // end (or through) while the first waits at its end; then they commit in the given order,
    // and the count says what its lines say.
    void twoSalesIntoOneCount_data()
    {
        QTest::addColumn<bool>("movement");
        QTest::addColumn<bool>("firstCommitsFirst");
        QTest::newRow("two payments, the first to pay committing first") << false << true;
        QTest::newRow("two payments, the first to pay committing last") << false << false;
        QTest::newRow("a payment, then a movement that commits first") << true << false;
    }

    void twoSalesIntoOneCount()
    {
        QFETCH(bool, movement);
        QFETCH(bool, firstCommitsFirst);
        TwoCounts f(QStringLiteral("arqueo-ventas"));
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        const SalesCompany &c = f.c;
        const QString soda = c.counterOrder({c.smallSoda}, true);
        const QString milanesa = c.counterOrder({c.milanesa}, true);
        QVERIFY(!soda.isEmpty() && !milanesa.isEmpty());
        // The requests before the sessions, so that a failed check lets the sessions go first.
        std::unique_ptr<InFlight> first;
        std::unique_ptr<InFlight> second;
        SideSession holdFirst;
        SideSession holdSecond;
        QVERIFY2(holdFirst.isOpen() && holdSecond.isOpen(),
                 qPrintable(holdFirst.error() + holdSecond.error()));
        const auto holdShare = [](SideSession &session, const QString &order) {
            return session.exec(QStringLiteral("begin; select 1 from app.order_figures where order_id = '%1' "
                                               "for update")
                                    .arg(order));
        };

        QVERIFY2(holdShare(holdFirst, soda), qPrintable(holdFirst.error()));
        first = std::make_unique<InFlight>(QList<RawRequest>{c.payment(soda, 1800, c.mainRegister)});
        QVERIFY(QTest::qWaitFor([&] { return first->answered() || holdFirst.holdsUpSomeone(); },
                                velmora::test::kPatience));
        QVERIFY(!first->answered());

        if (movement) {
            second = std::make_unique<InFlight>(QList<RawRequest>{
                c.raw("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
                      {{QStringLiteral("cash_register_id"), c.mainRegister},
                       {QStringLiteral("payment_method_id"), c.cash},
                       {QStringLiteral("cash_register_movement_amount"), -300},
                       {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Hielo")},
                       {QStringLiteral("branch_id"), c.branchId}})});
            QVERIFY(QTest::qWaitFor([&] { return second->answered(); }, velmora::test::kPatience));
            QVERIFY2(succeeded(second->replies().at(0)), qPrintable(describe(second->replies().at(0))));
        } else {
            QVERIFY2(holdShare(holdSecond, milanesa), qPrintable(holdSecond.error()));
            second = std::make_unique<InFlight>(QList<RawRequest>{c.payment(milanesa, 9500, c.mainRegister)});
            QVERIFY(QTest::qWaitFor([&] { return second->answered() || holdSecond.holdsUpSomeone(); },
                                    velmora::test::kPatience));
            QVERIFY2(!second->answered(), "the second payment waited for the first, held before its end");
        }
        QVERIFY(!first->answered());

        if (firstCommitsFirst) {
            QVERIFY2(holdFirst.exec(QStringLiteral("rollback")), qPrintable(holdFirst.error()));
            QVERIFY(QTest::qWaitFor([&] { return first->answered(); }, velmora::test::kPatience));
            QVERIFY(!second->answered());
        }
        QVERIFY2(holdSecond.exec(QStringLiteral("rollback")), qPrintable(holdSecond.error()));
        QVERIFY(QTest::qWaitFor([&] { return second->answered(); }, velmora::test::kPatience));
        QVERIFY2(holdFirst.exec(QStringLiteral("rollback")), qPrintable(holdFirst.error()));
        for (const BackendReply &reply : {first->replies().at(0), second->replies().at(0)})
            QVERIFY2(succeeded(reply), qPrintable(describe(reply)));

        const CountFigures b = keptFigures(f.countB);
        QCOMPARE(b.income, movement ? 1800.0 : 1800.0 + 9500.0);
        QCOMPARE(b.egress, movement ? 300.0 : 0.0);
        const QStringList off = countsOffTheirLines(c.branchId);
        QVERIFY2(off.isEmpty(), qPrintable(off.join("\n")));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }
};

VELMORA_TEST(TestCountWrites)
#include "tst_count_writes.moc"
