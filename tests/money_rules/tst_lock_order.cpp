// Every writer of the day's totals, the numbers (an order's, a movement's, the company's loyalty
// ledger's) and the cash counts takes them in one order (SCHEMA.md, "The lock order"): the
// numbers before the totals and the counts that a commit writes. So whoever holds a number may go
// on to write the totals and the counts while sales wait for that number, and nothing that waits
// for a number holds up another register. Checked with a session of the owner's that holds a
// number and then writes what a commit writes, with requests held at a count, and with a simple
// sale and a payment of clients of one company meeting on its ledger, each committing first in
// turn, round after round: no request ends in a deadlock, the ledger of each client is a chain of
// balances, and the kept figures agree with the rows. Company-wide writes (payment methods,
// registers, the company) move the cache stamps of every branch of the company, which they take
// in key order at their commit: a session that takes them in key order meets them without a
// deadlock whatever order a scan of the rows would meet them in, and so do such writes and table
// renumberings sent at once, round after round. The order is checked as writers take their locks:
// under the tests' setting, a transaction that takes a step after a later one fails, whether a
// helper takes it or a row it changes (by hand or in a trigger, of any table), and so does one
// that takes two keys of one step out of key order (two turns, two rows); each passes with the
// setting off; the stand-in of the tests runs with it on.
#include "database.h"
#include "in_flight.h"
#include "metric_checks.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <memory>

using velmora::test::BackendReply;

namespace {

// The ledger of a client in entry order, each balance the one before plus the movement; what is
// off, or empty.
QString ledgerBreaks(const QString &clientId)
{
    const QJsonArray rows = Database::instance().rows(
        QStringLiteral("select amount::float8 as amount, balance::float8 as balance "
                       "from \"BALANCE_HISTORY\" where client_id = $1::uuid "
                       "order by balance_history_number"),
        {clientId});
    double running = 0;
    for (const QJsonValue &row : rows) {
        running += row[QStringLiteral("amount")].toDouble();
        if (std::abs(row[QStringLiteral("balance")].toDouble() - running) > 0.005)
            return QStringLiteral("client %1: balance %2 after a running sum of %3")
                .arg(clientId)
                .arg(row[QStringLiteral("balance")].toDouble())
                .arg(running);
    }
    return rows.isEmpty() ? QStringLiteral("client %1 has no ledger entry").arg(clientId) : QString();
}

} // namespace

class TestLockOrder final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("orden-de-bloqueos"));
        VERIFY_COMPANY(*m_company);
        SalesCompany &c = *m_company;
        // A welcome bonus and a cashback: every sale with a client writes the company's ledger.
        const BackendReply loyalty = c.send("PATCH", "/rest/v1/COMPANIES?company_id=eq." + c.companyId,
                                            {{QStringLiteral("first_time_bonus"), true},
                                             {QStringLiteral("first_time_bonus_amount"), 100},
                                             {QStringLiteral("cashback_per_order"), true},
                                             {QStringLiteral("cashback_percentage"), 0.05}});
        QVERIFY2(loyalty.status == 204, qPrintable(describe(loyalty)));
        m_client = c.newClient(0);
        QVERIFY(!m_client.isEmpty());
        m_hallCount = c.openCount(c.hallRegister, 0);
        m_mainCount = c.openCount(c.mainRegister, 0);
        QVERIFY(!m_hallCount.isEmpty() && !m_mainCount.isEmpty());
        QVERIFY2(m_holder.isOpen(), qPrintable(m_holder.error()));
        // The rows of the branch's totals of today's sales in every slot (of nothing yet), which
        // the session holds to keep a sale at its commit.
        QVERIFY2(m_holder.exec(commitWrites()), qPrintable(m_holder.error()));
    }

    void numberHolderWritesWhatItsCommitWrites_data()
    {
        QTest::addColumn<QString>("number"); // the scope and kind of the number the session takes
        QTest::addColumn<QString>("request");
        QTest::newRow("a simple sale with a client waits for the company's ledger number")
            << "company balance"
            << "sale with a client";
        QTest::newRow("a payment with a client waits for the company's ledger number")
            << "company balance"
            << "payment with a client";
        QTest::newRow("a simple sale waits for the branch's order number") << "branch order"
                                                                           << "sale";
        QTest::newRow("a new order waits for the branch's order number") << "branch order"
                                                                         << "new order";
        QTest::newRow("a movement waits for the branch's movement number") << "branch movement"
                                                                           << "movement";
    }

    // The session takes a number as a writer does, the request comes and waits for it, and the
    // session then writes the branch's day and month totals in every slot and the branch's open
    // counts, as that writer's commit would: it must not wait for the request, which holds none
    // of them while it waits for the number. Then both go through.
    void numberHolderWritesWhatItsCommitWrites()
    {
        QFETCH(QString, number);
        QFETCH(QString, request);
        const SalesCompany &c = *m_company;
        const RawRequest sent = requestOf(request);
        const QStringList scopeAndKind = number.split(QLatin1Char(' '));
        const QString scope = scopeAndKind.at(0) == QStringLiteral("company") ? c.companyId : c.branchId;
        QVERIFY2(
            m_holder.exec(
                QStringLiteral("begin; select app.next_number('%1', '%2')").arg(scope, scopeAndKind.at(1))),
            qPrintable(m_holder.error()));
        InFlight waiting({sent});
        const Release release{m_holder};
        QVERIFY(waiting.answeredOrHeldBy(m_holder));
        QVERIFY2(!waiting.answered(), "the request did not wait for the number the session holds");

        QVERIFY2(m_holder.start(commitWrites()), qPrintable(m_holder.error()));
        QVERIFY(m_holder.doneOrWaiting());
        const bool holderWaited = !m_holder.done();
        const bool wrote = m_holder.finish();
        const QString holderError = m_holder.error();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply reply = waiting.replies().at(0);
        QVERIFY2(
            !holderWaited && wrote,
            qPrintable(QStringLiteral("the holder of the number waited for the request that waits for it "
                                      "(%1); the request: %2")
                           .arg(holderError, describe(reply))));
        QVERIFY2(succeeded(reply), qPrintable(describe(reply)));
    }

    void waitForACountHoldsUpNoOtherRegister_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("a movement") << "movement";
        QTest::newRow("a simple sale") << "sale";
    }

    // A request into a register whose count is held (a closing, or another sale's commit writing
    // it) waits for it before it takes its number: the same kind of request into another register
    // of the branch goes through meanwhile.
    void waitForACountHoldsUpNoOtherRegister()
    {
        QFETCH(QString, request);
        QVERIFY2(m_holder.holdCount(m_hallCount), qPrintable(m_holder.error()));
        InFlight held({requestOf(request, m_company->hallRegister)});
        const Release releaseHeld{m_holder};
        QVERIFY(held.answeredOrHeldBy(m_holder));
        QVERIFY2(!held.answered(), "the request did not wait for its register's count");
        InFlight other({requestOf(request, m_company->mainRegister)});
        const Release releaseOther{m_holder};
        QVERIFY(other.answeredOrHeldBy(m_holder, 2));
        const bool otherWent = other.answered();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        QVERIFY2(otherWent, "the request into another register waited behind the one held at its count");
        QVERIFY2(succeeded(other.replies().at(0)), qPrintable(describe(other.replies().at(0))));
        QVERIFY2(succeeded(held.replies().at(0)), qPrintable(describe(held.replies().at(0))));
    }

    void saleAndPaymentWithAClient_data()
    {
        QTest::addColumn<bool>("paymentFirst");
        QTest::newRow("the payment commits first") << true;
        QTest::newRow("the simple sale commits first") << false;
    }

    // A payment of an order with a client and a simple sale with another client of the company
    // meet on the company's ledger. Payment first: the payment is held at its commit, once it has
    // written the ledger, and the sale comes and waits for the ledger; then the payment commits.
    // Sale first: the sale is held at its commit (the day's totals held), once it has its number
    // and has written the ledger, and the payment comes and waits for the ledger; then the sale
    // commits. Each time both go through.
    void saleAndPaymentWithAClient()
    {
        QFETCH(bool, paymentFirst);
        const SalesCompany &c = *m_company;
        const QString payer = c.newClient(0);
        const QString buyer = c.newClient(0);
        QVERIFY(!payer.isEmpty() && !buyer.isEmpty());
        const QString totals =
            QStringLiteral("select 1 from app.branch_figures where branch_id = '%1' and kind = 'paid' "
                           "order by grain, bucket, slot for update")
                .arg(c.branchId);
        for (int round = 0; round < 12; ++round) {
            const QString order = c.counterOrder({c.milanesa}, true, payer);
            QVERIFY(!order.isEmpty());
            const RawRequest payment = c.payment(order, 9500);
            const RawRequest sale = c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                                          c.simpleSaleOf({paymentLine(c.cash, 1800)}, 1800, {}, buyer));
            // The first is held at its commit: the payment at its order's kept share, the sale at
            // the day's totals, in every slot.
            QVERIFY2(m_holder.exec(QStringLiteral("begin; ") +
                                   (paymentFirst
                                        ? QStringLiteral("select 1 from app.order_figures where order_id = "
                                                         "'%1' for update")
                                              .arg(order)
                                        : totals)),
                     qPrintable(m_holder.error()));
            InFlight first({paymentFirst ? payment : sale});
            const Release releaseFirst{m_holder};
            QVERIFY(first.answeredOrHeldBy(m_holder));
            InFlight second({paymentFirst ? sale : payment});
            const Release releaseSecond{m_holder};
            QVERIFY(second.answeredOrHeldBy(m_holder, 2));
            const bool firstWaited = !first.answered();
            QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
            const BackendReply firstReply = first.replies().at(0);
            const BackendReply secondReply = second.replies().at(0);
            QVERIFY2(firstWaited, qPrintable(QStringLiteral("round %1: the first went through unheld: %2")
                                                 .arg(round)
                                                 .arg(describe(firstReply))));
            QVERIFY2(succeeded(firstReply) && succeeded(secondReply),
                     qPrintable(QStringLiteral("round %1: %2; %3")
                                    .arg(round)
                                    .arg(describe(firstReply), describe(secondReply))));
        }
        for (const QString &client : {payer, buyer}) {
            const QString broken = ledgerBreaks(client);
            QVERIFY2(broken.isEmpty(), qPrintable(broken));
        }
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void companyWideWriteMeetsTheStamps_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("a payment method renamed") << "method";
        QTest::newRow("a register renamed") << "register";
        QTest::newRow("the company's description changed") << "company";
    }

    // Two of the company's branches' stamp rows lie so that a scan meets the one of the higher key
    // first. A session holds the lower one's row, as a company-wide write that takes them in key
    // order has; the request comes and waits for it; the session then takes the higher one. The
    // request must not hold it meanwhile: both go through, neither ends in a deadlock.
    void companyWideWriteMeetsTheStamps()
    {
        QFETCH(QString, write);
        QVERIFY(makeMethods());
        QString lower;
        QString higher;
        QVERIFY2(crossedStampRows(lower, higher), "no two stamp rows of the company lie against their keys");
        const QString touch = QStringLiteral("update \"CACHE_MANAGER_STATUS\" set "
                                             "company_and_company_related_updated_at = app.new_stamp() "
                                             "where branch_id = '%1'");
        QVERIFY2(m_holder.exec(QStringLiteral("begin; ") + touch.arg(lower)), qPrintable(m_holder.error()));
        InFlight request({companyWideWrite(write, QStringLiteral("Cruce %1").arg(++m_writes))});
        const Release release{m_holder};
        QVERIFY(request.answeredOrHeldBy(m_holder));
        QVERIFY2(!request.answered(), "the request did not wait for the stamp row the session holds");
        QVERIFY2(m_holder.start(touch.arg(higher)), qPrintable(m_holder.error()));
        QVERIFY(m_holder.doneOrWaiting());
        const bool holderWaited = !m_holder.done();
        const bool wrote = m_holder.finish();
        const QString holderError = m_holder.errorCode() + QLatin1Char(' ') + m_holder.error();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply reply = request.replies().at(0);
        QVERIFY2(!holderWaited && wrote,
                 qPrintable(QStringLiteral("the session waited for the request that waits for it (%1); the "
                                           "request: %2")
                                .arg(holderError, describe(reply))));
        QVERIFY2(succeeded(reply), qPrintable(describe(reply)));
    }

    // Company-wide writes (four payment methods renamed, a register renamed, the company's
    // description) and a table renumbered in each branch, sent at once, round after round: each is
    // done, none ends in a deadlock.
    void companyWideWritesAtOnce()
    {
        QVERIFY(makeMethods());
        const SalesCompany &c = *m_company;
        QStringList tables;
        for (const QString &branch : {c.firstBranchId, c.branchId})
            tables << Database::instance()
                          .value(QStringLiteral("select t.table_id from \"TABLES\" t join \"SECTORS\" s "
                                                "using (sector_id) where s.branch_id = $1 "
                                                "order by t.table_number limit 1"),
                                 {branch})
                          .toString();
        QVERIFY(!tables.contains(QString()));
        for (int round = 0; round < 25; ++round) {
            QList<RawRequest> writes;
            const QString name = QStringLiteral("Ronda %1").arg(round);
            for (int m = 0; m < 4; ++m)
                writes << companyWideWrite(QStringLiteral("method"), name, m);
            writes << companyWideWrite(QStringLiteral("register"), name)
                   << companyWideWrite(QStringLiteral("company"), name);
            for (qsizetype t = 0; t < tables.size(); ++t) {
                RawRequest renumbering =
                    c.raw("PATCH", QStringLiteral("/rest/v1/TABLES?table_id=eq.") + tables.at(t),
                          {{QStringLiteral("table_number"), 100 + round}});
                // Each branch's table by the owner's role there.
                renumbering.headers = c.acting(t == 0 ? c.firstUserRoleId : c.userRoleId);
                writes << renumbering;
            }
            const QList<BackendReply> replies = fireAtOnce(writes);
            for (const BackendReply &reply : replies)
                QVERIFY2(succeeded(reply),
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(describe(reply))));
        }
    }

    // A list of movements into two registers takes the second register's count turn holding the
    // branch's movement number already: it does not wait for that turn (a closing may be waiting for
    // it while a sale that holds it waits for the number). Without a closing the list goes in; while
    // the second count's closing holds its turn, the list is refused in words at once.
    void movementsIntoTwoRegisters()
    {
        const SalesCompany &c = *m_company;
        QJsonArray list;
        for (const QString &registerId : {c.hallRegister, c.mainRegister})
            list.append(
                QJsonObject{{QStringLiteral("cash_register_id"), registerId},
                            {QStringLiteral("payment_method_id"), c.cash},
                            {QStringLiteral("cash_register_movement_amount"), -100},
                            {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Hielo")},
                            {QStringLiteral("branch_id"), c.branchId}});
        const RawRequest both{"POST", "/rest/v1/CASH_REGISTER_MOVEMENTS",
                              QJsonDocument(list).toJson(QJsonDocument::Compact), c.acting()};
        const BackendReply free = fireAtOnce({both}).at(0);
        QVERIFY2(succeeded(free), qPrintable(describe(free)));

        QVERIFY2(
            m_holder.exec(QStringLiteral("begin; select app.take_count_turn('%1', true)").arg(m_mainCount)),
            qPrintable(m_holder.error()));
        InFlight closing({both});
        const Release release{m_holder};
        QVERIFY(closing.answeredOrHeldBy(m_holder));
        const bool answered = closing.answered();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply refused = closing.replies().at(0);
        QVERIFY2(answered, qPrintable(QStringLiteral("the list waited for the count being closed: ") +
                                      describe(refused)));
        QVERIFY2(refused.status == 400 && errorCode(refused) == QStringLiteral("P0001") &&
                     errorMessage(refused).contains(QStringLiteral("se está cerrando")),
                 qPrintable(describe(refused)));
    }

    // The stand-in the tests run against checks the lock order.
    void standInChecksTheLockOrder()
    {
        QCOMPARE(Database::instance()
                     .value(QStringLiteral("select current_setting('app.check_lock_order', true)"))
                     .toString(),
                 QStringLiteral("on"));
    }

    // statements: a writer's steps in one transaction, as the owner's own statements;
    // inOrder: whether they keep the written order.
    void stepsOutOfOrderFail_data()
    {
        QTest::addColumn<QString>("statements");
        QTest::addColumn<bool>("inOrder");
        const SalesCompany &c = *m_company;
        const QString number = QStringLiteral("select app.next_number('%1', 'order');").arg(c.branchId);
        const QString methods =
            QStringLiteral("select app.lock_payment_methods('[]', '%1');").arg(c.companyId);
        const QString client = QStringLiteral("select app.lock_client('%1');").arg(m_client);
        const QString movement =
            QStringLiteral("insert into \"CASH_REGISTER_MOVEMENTS\" (cash_register_id, payment_method_id, "
                           "cash_register_movement_amount, created_by, branch_id) values ('%1', '%2', -100, "
                           "'%3', '%4');")
                .arg(c.hallRegister, c.cash, c.userRoleId, c.branchId);
        const QString tableOrder =
            QStringLiteral(
                "insert into \"ORDERS\" (created_by, table_id, sector_id, branch_id, cutlery) "
                "select '%1', t.table_id, t.sector_id, '%2', 1 from \"TABLES\" t join \"SECTORS\" s "
                "using (sector_id) where s.branch_id = '%2' order by t.table_number desc limit 1;")
                .arg(c.userRoleId, c.branchId);
        QTest::newRow("the payment methods after a number") << number + methods << false;
        QTest::newRow("an order opened on a table after a cash movement") << movement + tableOrder << false;
        QTest::newRow("a number after the payment methods and the client")
            << methods + client + number << true;
        QTest::newRow("a client held already, taken again after a number")
            << client + number + client << true;

        // A tip line on a payment, as a newcomer would write it: the writer takes the count's turn,
        // as a payment into the count does, and writes the tip into the order. However the order is
        // taken after the count's turn, or the count's row before the order, the check sees it:
        // through the order's helper, through a lock written by hand once the row is written,
        // through the update of the order's row, through the update of the count's row, and
        // through a trigger's update of the order, which a new sub-order makes.
        const QString order = c.counterOrder({c.milanesa}, false);
        QVERIFY(!order.isEmpty());
        const QString countTurn = QStringLiteral("select app.take_count_turn('%1', false);").arg(m_hallCount);
        const QString lockOrder = QStringLiteral("select app.lock_order('%1');").arg(order);
        const QString tip =
            QStringLiteral("update \"ORDERS\" set order_comment = 'Propina' where order_id = '%1';")
                .arg(order);
        QTest::newRow("the tip line: the count's turn, then the order's helper")
            << countTurn + lockOrder + tip << false;
        QTest::newRow("the tip line: the count's turn, then the order locked by hand and written")
            << countTurn +
                   QStringLiteral("select 1 from \"ORDERS\" where order_id = '%1' for update;").arg(order) +
                   tip
            << false;
        QTest::newRow("the tip line: the count's turn, then the order's row updated")
            << countTurn + tip << false;
        QTest::newRow("the tip line: the count's row updated, then the order's helper")
            << QStringLiteral(
                   "update \"CASH_COUNTS\" set income_system = income_system where cash_count_id = '%1';")
                       .arg(m_hallCount) +
                   lockOrder + tip
            << false;
        QTest::newRow("the tip line: the count's turn, then a sub-order whose trigger updates the order")
            << countTurn +
                   QStringLiteral(
                       "insert into \"SUB_ORDERS\" (order_id, sub_order_comment) values ('%1', 'Propina');")
                       .arg(order)
            << false;
        QTest::newRow("the tip line in order: the order's helper, the count's turn, the order written")
            << lockOrder + countTurn + tip << true;
        // A table without a step of its own is step 1 under its key: its row changed after a later
        // step is seen as an order's is. A wait bounded below the deadlock check (the danger
        // zone's 200 ms) is no step; a longer bound is.
        const QString branchRow =
            QStringLiteral("update \"BRANCHES\" set phone_number = phone_number where branch_id = '%1';")
                .arg(c.branchId);
        QTest::newRow("the count's turn, then the branch's row updated") << countTurn + branchRow << false;
        QTest::newRow("the branch's row updated, then the count's turn") << branchRow + countTurn << true;
        QTest::newRow("the tip line after the count's turn, waits bounded at 5 s")
            << QStringLiteral("set local lock_timeout = '5s';") + countTurn + tip << false;
        QTest::newRow("the tip line after the count's turn, waits bounded below the deadlock check")
            << QStringLiteral("set local lock_timeout = '200ms';") + countTurn + tip << true;

        // Rows and turns of one step in key order: two counts' turns (as two sectors' table-number
        // turns of a list of new tables), two orders, one named by its helper and the other changed
        // by a statement after it (one person's two invitations); a statement's own rows in the
        // order its plan meets them.
        const QString second = c.counterOrder({c.milanesa}, false);
        QVERIFY(!second.isEmpty());
        const QString low = std::min(order, second);
        const QString high = std::max(order, second);
        const QString lowCount = QStringLiteral("00000000-0000-4000-8000-00000000f001");
        const QString highCount = QStringLiteral("00000000-0000-4000-8000-00000000f002");
        const QString turn = QStringLiteral("select app.take_count_turn('%1', false);");
        QTest::newRow("two counts' turns, the higher key first")
            << turn.arg(highCount) + turn.arg(lowCount) << false;
        QTest::newRow("two counts' turns in key order") << turn.arg(lowCount) + turn.arg(highCount) << true;
        const QString lockOne = QStringLiteral("select app.lock_order('%1');");
        const QString writeOne =
            QStringLiteral("update \"ORDERS\" set order_comment = order_comment where order_id = '%1';");
        QTest::newRow("an order by its helper, then one of a lower key written")
            << lockOne.arg(high) + writeOne.arg(low) << false;
        QTest::newRow("an order written, then one of a lower key written")
            << writeOne.arg(high) + writeOne.arg(low) << false;
        QTest::newRow("an order by its helper, then one of a higher key written")
            << lockOne.arg(low) + writeOne.arg(high) << true;
        QTest::newRow("two orders written by one statement, then the lower by its helper")
            << QStringLiteral(
                   "update \"ORDERS\" set order_comment = order_comment where order_id in ('%1', '%2');")
                       .arg(high, low) +
                   lockOne.arg(low) + writeOne.arg(low)
            << true;

        // The writer's own new order is no step: nobody else can reach it before the commit.
        QTest::newRow("the tip line on an order the writer made after the count's turn")
            << countTurn + QStringLiteral(
                               "insert into \"ORDERS\" (created_by, sector_id, branch_id, cutlery) values "
                               "('%1', '%2', '%3', 1);"
                               "update \"ORDERS\" set order_comment = 'Propina' where branch_id = '%3' and "
                               "created_at = now();")
                               .arg(c.userRoleId, c.counterSector, c.branchId)
            << true;
    }

    // Under the tests' setting the steps out of order fail (P0004), and pass with it off; the steps
    // in order pass either way. Each transaction is rolled back.
    void stepsOutOfOrderFail()
    {
        QFETCH(QString, statements);
        QFETCH(bool, inOrder);
        for (const bool checked : {true, false}) {
            const bool went = m_holder.exec(QStringLiteral("begin; set local app.check_lock_order = %1; ")
                                                .arg(checked ? QStringLiteral("on") : QStringLiteral("off")) +
                                            statements);
            const QString code = m_holder.errorCode();
            const QString error = m_holder.error();
            QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
            if (checked && !inOrder)
                QVERIFY2(!went && code == QStringLiteral("P0004"),
                         qPrintable(went ? QStringLiteral("the steps out of order went through")
                                         : code + QLatin1Char(' ') + error));
            else
                QVERIFY2(went, qPrintable(QStringLiteral("%1 (checked: %2)").arg(error).arg(checked)));
        }
    }

private:
    // Two branches of the company whose stamp rows a scan of the table meets the higher key's
    // first; the company gets another branch (whose row lies where the table has room) until two
    // lie so.
    bool crossedStampRows(QString &lower, QString &higher)
    {
        const SalesCompany &c = *m_company;
        for (int added = 0; added < 8; ++added) {
            QStringList laid;
            for (const QJsonValue &row : Database::instance().rows(
                     QStringLiteral(
                         "select s.branch_id::text as id from \"CACHE_MANAGER_STATUS\" s "
                         "join \"BRANCHES\" b using (branch_id) where b.company_id = $1 order by s.ctid"),
                     {c.companyId}))
                laid << row[QStringLiteral("id")].toString();
            for (qsizetype first = 0; first < laid.size(); ++first)
                for (qsizetype then = first + 1; then < laid.size(); ++then)
                    if (laid.at(first) > laid.at(then)) {
                        higher = laid.at(first);
                        lower = laid.at(then);
                        return true;
                    }
            const BackendReply branch =
                c.send("POST", QStringLiteral("/rest/v1/BRANCHES"),
                       {{QStringLiteral("company_id"), c.companyId},
                        {QStringLiteral("branch_name"), QStringLiteral("Anexo %1").arg(laid.size())},
                        {QStringLiteral("branch_number"), 10 + laid.size()}},
                       false, c.firstUserRoleId);
            if (!succeeded(branch)) {
                qWarning("a branch could not be made: %s", qPrintable(describe(branch)));
                return false;
            }
        }
        return false;
    }

    // The test's own payment methods (the defaults stay as they are), four; whether they are there.
    bool makeMethods()
    {
        SalesCompany &c = *m_company;
        while (m_methods.size() < 4) {
            const BackendReply made = c.send(
                "POST", QStringLiteral("/rest/v1/PAYMENT_METHODS"),
                {{QStringLiteral("company_id"), c.companyId},
                 {QStringLiteral("payment_method_name"), QStringLiteral("Vale %1").arg(m_methods.size())},
                 {QStringLiteral("description"), QString()}},
                true);
            const QString id =
                made.json().array().at(0).toObject().value(QStringLiteral("payment_method_id")).toString();
            if (id.isEmpty()) {
                qWarning("a payment method could not be made: %s", qPrintable(describe(made)));
                return false;
            }
            m_methods << id;
        }
        return true;
    }

    // A write of a company-wide list, naming what it writes `name`: one of the test's payment
    // methods (the `method`th), the hall's register, or the company row.
    RawRequest companyWideWrite(const QString &kind, const QString &name, int method = 0) const
    {
        const SalesCompany &c = *m_company;
        if (kind == QStringLiteral("method"))
            return c.raw("PATCH",
                         QStringLiteral("/rest/v1/PAYMENT_METHODS?payment_method_id=eq.") +
                             m_methods.at(method),
                         {{QStringLiteral("description"), name}});
        if (kind == QStringLiteral("register"))
            return c.raw("PATCH",
                         QStringLiteral("/rest/v1/CASH_REGISTERS?cash_register_id=eq.") + c.hallRegister,
                         {{QStringLiteral("description"), name}});
        return c.raw("PATCH", QStringLiteral("/rest/v1/COMPANIES?company_id=eq.") + c.companyId,
                     {{QStringLiteral("description"), name}});
    }

    // A request of the kind named, into the register given (by default the simple-sales register
    // for a sale, the hall's for a payment and a movement).
    RawRequest requestOf(const QString &kind, const QString &registerId = QString()) const
    {
        const SalesCompany &c = *m_company;
        if (kind == QStringLiteral("sale") || kind == QStringLiteral("sale with a client"))
            return c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                         c.simpleSaleOf({paymentLine(c.cash, 1800)}, 1800, registerId,
                                        kind == QStringLiteral("sale") ? QString() : c.newClient(0)));
        if (kind == QStringLiteral("payment with a client")) {
            const QString order = c.counterOrder({c.milanesa}, true, c.newClient(0));
            return c.payment(order, 9500, registerId);
        }
        if (kind == QStringLiteral("new order"))
            return c.raw("POST", QStringLiteral("/rest/v1/ORDERS"),
                         {{QStringLiteral("cutlery"), 1},
                          {QStringLiteral("sector_id"), c.counterSector},
                          {QStringLiteral("branch_id"), c.branchId}});
        return c.raw(
            "POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
            {{QStringLiteral("cash_register_id"), registerId.isEmpty() ? c.hallRegister : registerId},
             {QStringLiteral("payment_method_id"), c.cash},
             {QStringLiteral("cash_register_movement_amount"), -100},
             {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Hielo")},
             {QStringLiteral("branch_id"), c.branchId}});
    }

    // What a sale's or a movement's commit writes: the branch's day and month totals of its sales,
    // in every slot, and its open counts.
    QString commitWrites() const
    {
        const SalesCompany &c = *m_company;
        return QStringLiteral(
                   "insert into app.branch_figures as b (branch_id, grain, bucket, kind, key, slot, n, "
                   "amount, qty) "
                   "select '%1'::uuid, g.grain, date_trunc(g.unit, now(), 'UTC'), 'paid', "
                   "'00000000-0000-0000-0000-000000000000'::uuid, s, 0, 0, 0 "
                   "from (values ('d'::\"char\", 'day'), ('m', 'month')) g(grain, unit), generate_series(0, "
                   "7) s "
                   "order by 1, 2, 3, 4, 5, 6 "
                   "on conflict (branch_id, grain, bucket, kind, key, slot) do update set n = b.n; "
                   "update \"CASH_COUNTS\" set income_system = income_system where cash_count_id in ('%2', "
                   "'%3')")
            .arg(c.branchId, m_hallCount, m_mainCount);
    }

    std::unique_ptr<SalesCompany> m_company;
    QStringList m_methods;
    QString m_client;
    int m_writes = 0;
    QString m_hallCount;
    QString m_mainCount;
    SideSession m_holder;
};

VELMORA_TEST(TestLockOrder)
#include "tst_lock_order.moc"
