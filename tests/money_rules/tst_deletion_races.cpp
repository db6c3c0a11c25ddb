// The owner deletes an order or a client in the database while a request changes it (an item or
// a sub-order cancelled, the order paid): a request takes an order's part before the order (an
// item, its sub-order, then the order) and a payment takes the order before its client, while a
// deletion takes the order before its parts and the client before its orders. Whichever comes
// first, neither ends in a deadlock: the request is done or refused in words, never answered 500,
// and the deletion is done or refused in words. The kept figures still say what the rows say. The
// danger zone's deletion of a branch's sales goes one at a time.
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

// Whether a server process other than the two sessions waits for a lock one of them holds: a
// request's transaction waiting behind them.
bool requestWaits(const SideSession &holder, const SideSession &deleter)
{
    return Database::instance()
        .value(QStringLiteral(
                   "select exists (select 1 from pg_stat_activity where pid not in ($1::int, $2::int) "
                   "and ($1::int = any(pg_blocking_pids(pid)) or $2::int = any(pg_blocking_pids(pid))))"),
               {QString::number(holder.pid()), QString::number(deleter.pid())})
        .toBool();
}

} // namespace

class TestDeletionRaces final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        QVERIFY2(m_holder.isOpen() && m_deleter.isOpen(), qPrintable(m_holder.error() + m_deleter.error()));
    }

    // request: "item", "sub-order" (cancelled) or "payment"; deletion: the owner's statement;
    // hold: a lock a third session holds, where the first of the two stops until it lets go;
    // requestFirst: whether the request comes to that lock before the deletion; deletionDone:
    // whether the deletion is made (its rows free when it takes them), or steps back for the
    // request.
    void requestMeetsDeletion_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<QString>("hold");
        QTest::addColumn<bool>("requestFirst");
        QTest::addColumn<bool>("deletionDone");
        const QString deleteOrder = QStringLiteral("delete from \"ORDERS\" where order_id = {order}");
        const QString deleteClient = QStringLiteral("delete from \"CLIENTS\" where client_id = {client}");
        const QString subOrder =
            QStringLiteral("select 1 from \"SUB_ORDERS\" where order_id = {order} for no key update");
        const QString order =
            QStringLiteral("select 1 from \"ORDERS\" where order_id = {order} for no key update");
        // The company's turn on its payment methods' flags, as a change of a flag takes it.
        const QString method = QStringLiteral("select app.take_method_flags_turn({company}, true)");
        // The order's kept share, which a transaction that changed the order locks at its commit.
        const QString share =
            QStringLiteral("select 1 from app.order_figures where order_id = {order} for update");
        QTest::newRow("an item cancelled while its order is deleted, the cancel holding the item")
            << "item" << deleteOrder << subOrder << true << false;
        QTest::newRow("an item cancelled while its order is deleted, the deletion holding the order")
            << "item" << deleteOrder << order << false << false;
        QTest::newRow("a sub-order cancelled while its order is deleted, the deletion holding the order")
            << "sub-order" << deleteOrder << order << false << false;
        QTest::newRow("an item cancelled after its order's deletion, which commits first")
            << "item" << deleteOrder << share << false << true;
        QTest::newRow("an order paid while its client is deleted, the payment holding the order")
            << "payment" << deleteClient << method << true << false;
        QTest::newRow("an order paid after its client's deletion, which commits first")
            << "payment" << deleteClient << share << false << true;
    }

    void requestMeetsDeletion()
    {
        QFETCH(QString, request);
        QFETCH(QString, deletion);
        QFETCH(QString, hold);
        QFETCH(bool, requestFirst);
        QFETCH(bool, deletionDone);
        const SalesCompany c(QStringLiteral("borrado"));
        VERIFY_COMPANY(c);
        const QString client = c.newClient(0);
        QVERIFY(!client.isEmpty());
        // Milanesa and soda, 11,300, for the client; closed when it is to be paid.
        const QString order =
            c.counterOrder({c.smallSoda, c.milanesa}, request == QStringLiteral("payment"), client);
        QVERIFY(!order.isEmpty());
        const QString subOrder =
            Database::instance()
                .value(
                    QStringLiteral("select sub_order_id::text from \"SUB_ORDERS\" where order_id = $1::uuid"),
                    {order})
                .toString();
        const QString item =
            Database::instance()
                .value(QStringLiteral("select sub_order_item_id::text from \"SUB_ORDER_ITEMS\" "
                                      "where sub_order_id = $1::uuid and product_variant_id = "
                                      "$2::uuid"),
                       {subOrder, c.smallSoda})
                .toString();
        QVERIFY(!subOrder.isEmpty() && !item.isEmpty());
        RawRequest call;
        if (request == QStringLiteral("item"))
            call = c.raw("PATCH", QStringLiteral("/rest/v1/SUB_ORDER_ITEMS?sub_order_item_id=eq.") + item,
                         {{QStringLiteral("sub_order_item_is_canceled"), true}});
        else if (request == QStringLiteral("sub-order"))
            call = c.raw("PATCH", QStringLiteral("/rest/v1/SUB_ORDERS?sub_order_id=eq.") + subOrder,
                         {{QStringLiteral("sub_order_is_canceled"), true}});
        else
            call = c.payment(order, 11300);
        const auto fill = [&](QString sql) {
            return sql.replace(QStringLiteral("{order}"), QStringLiteral("'%1'").arg(order))
                .replace(QStringLiteral("{client}"), QStringLiteral("'%1'").arg(client))
                .replace(QStringLiteral("{company}"), QStringLiteral("'%1'").arg(c.companyId));
        };

        QVERIFY2(m_holder.exec(QStringLiteral("begin; ") + fill(hold)), qPrintable(m_holder.error()));
        std::unique_ptr<InFlight> inFlight;
        if (requestFirst) {
            inFlight = std::make_unique<InFlight>(QList<RawRequest>{call});
            QVERIFY(inFlight->answeredOrHeldBy(m_holder));
            QVERIFY2(m_deleter.start(fill(deletion)), qPrintable(m_deleter.error()));
            QVERIFY(m_deleter.doneOrWaiting());
        } else {
            QVERIFY2(m_deleter.start(fill(deletion)), qPrintable(m_deleter.error()));
            QVERIFY(m_deleter.doneOrWaiting());
            inFlight = std::make_unique<InFlight>(QList<RawRequest>{call});
            QVERIFY(QTest::qWaitFor([&] { return inFlight->answered() || requestWaits(m_holder, m_deleter); },
                                    velmora::test::kPatience));
        }
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply reply = inFlight->replies().at(0);
        const bool deleted = m_deleter.finish();

        QVERIFY2((reply.status >= 200 && reply.status < 300) ||
                     (reply.status == 400 && errorCode(reply) == QStringLiteral("P0001")),
                 qPrintable(describe(reply)));
        QVERIFY2(deleted || m_deleter.errorCode() == QStringLiteral("P0001"),
                 qPrintable(m_deleter.errorCode() + QLatin1Char(' ') + m_deleter.error()));
        QCOMPARE(deleted, deletionDone);
        if (!deletionDone)
            QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // One deletion of a branch's sales at a time: a second one while the first is under way is
    // refused at once in words. Two of them, each deleting the orders made since the other took
    // its rows, met crosswise (the pairs of writers in tst_writer_pairs: the danger zone's
    // deletion beside itself and beside sub-orders being added).
    void oneDeletionOfABranchsSalesAtATime()
    {
        const SalesCompany c(QStringLiteral("borrado-sucursal"));
        VERIFY_COMPANY(c);
        QVERIFY(!c.counterOrder({c.smallSoda}, false).isEmpty());
        const QString deleteSales = QStringLiteral("select app.delete_sales('%1')").arg(c.branchId);
        QVERIFY2(m_holder.exec(QStringLiteral("begin; ") + deleteSales), qPrintable(m_holder.error()));
        const bool second = m_deleter.exec(deleteSales);
        const QString secondError = m_deleter.errorCode() + QLatin1Char(' ') + m_deleter.error();
        QVERIFY2(m_holder.exec(QStringLiteral("commit")), qPrintable(m_holder.error()));
        QVERIFY2(!second && secondError.startsWith(QStringLiteral("P0001")) &&
                     secondError.contains(QStringLiteral("Ya se están eliminando las ventas de la sucursal")),
                 qPrintable(second ? QStringLiteral("a second deletion went along the first") : secondError));
        QVERIFY2(m_deleter.exec(deleteSales), qPrintable(m_deleter.error()));
    }

    // The deletion of a branch's sales waits for nobody: past the rows it takes at once, what it
    // meets being written (here a count of the branch a session holds) steps it back in words
    // rather than keeping the branch's orders while it waits. It held them, and a request holding
    // an item of a newer order, coming to an order behind a payment that waited for the deletion,
    // met it crosswise (tst_writer_pairs, all at once). The deletion has ended while the count is
    // still held, since the hold ends only after the wait, however slowly it steps back.
    void aBranchsSalesDeletionWaitsForNobody()
    {
        const SalesCompany c(QStringLiteral("borrado-espera"));
        VERIFY_COMPANY(c);
        QVERIFY(!c.counterOrder({c.smallSoda}, false).isEmpty());
        const QString count = c.openCount(c.hallRegister, 1000);
        QVERIFY(!count.isEmpty());
        QVERIFY2(
            m_holder.exec(
                QStringLiteral("begin; select 1 from \"CASH_COUNTS\" where cash_count_id = '%1' for update")
                    .arg(count)),
            qPrintable(m_holder.error()));
        QVERIFY2(m_deleter.start(QStringLiteral("select app.delete_sales('%1')").arg(c.branchId)),
                 qPrintable(m_deleter.error()));
        const bool stepped = QTest::qWaitFor([&] { return m_deleter.done(); }, velmora::test::kPatience);
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const bool deleted = m_deleter.finish();
        QVERIFY2(stepped, "the deletion waited for the held count");
        QVERIFY2(!deleted && m_deleter.errorCode() == QStringLiteral("P0001") &&
                     m_deleter.error().contains(QStringLiteral("se están modificando")),
                 qPrintable(deleted ? QStringLiteral("the deletion went through the held count")
                                    : m_deleter.errorCode() + QLatin1Char(' ') + m_deleter.error()));
        QVERIFY2(Database::instance()
                         .value(QStringLiteral("select count(*)::text from \"ORDERS\" where branch_id = $1"),
                                {c.branchId})
                         .toString() != QStringLiteral("0"),
                 "the stepped-back deletion left the orders deleted");
    }

private:
    SideSession m_holder;
    SideSession m_deleter;
};

VELMORA_TEST(TestDeletionRaces)
#include "tst_deletion_races.moc"
