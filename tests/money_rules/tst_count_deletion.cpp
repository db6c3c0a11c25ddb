// Deleting a cash count: a request deletes counts of up to 2,000 sales and movements in all, and is
// told in words to close a larger one instead (each sale leaves its count and has its figures worked
// out again in the request's transaction). The deletion waits for the payments and movements that
// have taken the count, and those that come meanwhile wait for it and are then taken without a
// count, as a register without an open count takes them; it takes the count's orders at once,
// without waiting, and steps back in words when the owner's statement holds one of them. Never a
// deadlock, and never the database's English words for a count gone meanwhile.
#include "database.h"
#include "in_flight.h"
#include "metric_checks.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using velmora::test::BackendReply;

namespace {

// `sales` paid simple sales of 100 in cash written straight into the count, with the branch's
// figures worked out again from the rows, as a register that sold for weeks leaves them.
bool fillCount(const SalesCompany &c, const QString &count, int sales)
{
    Database &db = Database::instance();
    const bool ok =
        db.exec(QStringLiteral("begin; set local session_replication_role = replica; "
                               "insert into \"ORDERS\" (created_by, sector_id, branch_id, cash_count_id, "
                               "order_number, order_subtotal, "
                               "total, closing_at, paid_at, cutlery) "
                               "select '%1', '%2', '%3', '%4', 100000 + g, 100, 100, now(), now(), 0 from "
                               "generate_series(1, %5) g; "
                               "insert into \"ORDER_PAYMENT_METHODS\" (order_id, payment_method_id, "
                               "order_payment_method_amount) "
                               "select order_id, '%6', 100 from \"ORDERS\" where cash_count_id = '%4'; "
                               "set local session_replication_role = origin; "
                               "select app.rebuild_figures('%3'); commit;")
                    .arg(c.userRoleId, c.simpleSector, c.branchId, count)
                    .arg(sales)
                    .arg(c.cash));
    if (!ok)
        qWarning("%s", qPrintable(db.error()));
    return ok;
}

bool countExists(const QString &count)
{
    return Database::instance()
        .value(QStringLiteral("select exists (select 1 from \"CASH_COUNTS\" where cash_count_id = $1)"),
               {count})
        .toBool();
}

qint64 countNumber(const QString &count)
{
    return Database::instance()
        .value(QStringLiteral("select cash_count_number from \"CASH_COUNTS\" where cash_count_id = $1"),
               {count})
        .toInteger();
}

RawRequest deletion(const SalesCompany &c, const QString &filter)
{
    return c.raw("DELETE", QStringLiteral("/rest/v1/CASH_COUNTS?") + filter);
}

BackendReply deleteNow(const SalesCompany &c, const QString &filter)
{
    const RawRequest r = deletion(c, filter);
    return velmora::test::TestBackend::instance().send(r.method, QString::fromUtf8(r.target), r.body,
                                                       r.headers);
}

// Waits until `count` server processes wait behind what `holder` holds, directly or behind one
// another: the requests it stopped and those queued behind them.
bool queuedBehind(const SideSession &holder, int count)
{
    return QTest::qWaitFor(
        [&] {
            return Database::instance()
                       .value(
                           QStringLiteral(
                               "with recursive behind(pid) as ("
                               " select pid from pg_stat_activity where $1::int = any(pg_blocking_pids(pid))"
                               " union"
                               " select a.pid from pg_stat_activity a join behind b"
                               " on b.pid = any(pg_blocking_pids(a.pid)))"
                               "select count(*) from behind"),
                           {QString::number(holder.pid())})
                       .toInteger() >= count;
        },
        velmora::test::kPatience);
}

// The words of a deletion of the count that stepped back for a statement on one of its sales.
QString countBusy(const QString &count)
{
    return QStringLiteral("El arqueo #%1 se está modificando en este momento; vuelve a intentar eliminarlo.")
        .arg(countNumber(count));
}

// The order of a paid simple sale: the id from the answer, or empty.
QString saleOrder(const BackendReply &reply)
{
    return reply.json().array().at(0).toObject().value(QStringLiteral("order_id")).toString();
}

} // namespace

class TestCountDeletion final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        QVERIFY2(m_holder.isOpen() && m_owner.isOpen(), qPrintable(m_holder.error() + m_owner.error()));
    }

    void deletionsAreBounded_data()
    {
        QTest::addColumn<QList<int>>("sales"); // a count of each many sales, all deleted by one request
        QTest::addColumn<bool>("deleted");
        QTest::newRow("a count of 2,001 sales") << QList<int>{2001} << false;
        QTest::newRow("two counts of 1,200 sales at once") << QList<int>{1200, 1200} << false;
        QTest::newRow("a count of 2,000 sales") << QList<int>{2000} << true;
    }

    void deletionsAreBounded()
    {
        QFETCH(QList<int>, sales);
        QFETCH(bool, deleted);
        const SalesCompany c(QStringLiteral("arqueogrande"));
        VERIFY_COMPANY(c);
        QStringList counts;
        for (int i = 0; i < sales.size(); ++i) {
            const QString count = c.openCount(i == 0 ? c.mainRegister : c.hallRegister, 0);
            QVERIFY(!count.isEmpty());
            QVERIFY(fillCount(c, count, sales.at(i)));
            counts << count;
        }
        const BackendReply reply =
            deleteNow(c, QStringLiteral("cash_count_id=in.(%1)").arg(counts.join(u',')));
        if (deleted) {
            QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
            QVERIFY(!countExists(counts.at(0)));
            // Its sales stay, outside any count, and the dashboard says so.
            QCOMPARE(Database::instance()
                         .value(QStringLiteral("select count(*) from \"ORDERS\" where branch_id = $1 and "
                                               "cash_count_id is null and paid_at is not null"),
                                {c.branchId})
                         .toInteger(),
                     sales.at(0));
        } else {
            QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                     qPrintable(describe(reply)));
            if (sales.size() == 1)
                QCOMPARE(
                    errorMessage(reply),
                    QStringLiteral("El arqueo #%1 tiene 2.001 ventas y movimientos, y se eliminan arqueos de "
                                   "hasta 2.000: ciérralo en lugar de eliminarlo.")
                        .arg(countNumber(counts.at(0))));
            else
                QVERIFY2(errorMessage(reply).endsWith(QStringLiteral("ciérralo en lugar de eliminarlo.")),
                         qPrintable(errorMessage(reply)));
            for (const QString &count : counts)
                QVERIFY(countExists(count));
        }
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // The owner changes a sale of the count in the database (its cash line, which changes the
    // count at her commit) while the count is deleted through a request, in both orders.
    void ownerStatementMeetsDeletion_data()
    {
        QTest::addColumn<bool>("ownerFirst");
        QTest::newRow("the owner's statement first: the deletion steps back") << true;
        QTest::newRow("the deletion first: the owner's statement waits for it") << false;
    }

    void ownerStatementMeetsDeletion()
    {
        QFETCH(bool, ownerFirst);
        const SalesCompany c(QStringLiteral("arqueoydueno"));
        VERIFY_COMPANY(c);
        const QString count = c.openCount(c.mainRegister, 0);
        QVERIFY(!count.isEmpty());
        QVERIFY(fillCount(c, count, 20));
        const QStringList orders = [&] {
            QStringList ids;
            for (const auto &row : Database::instance().rows(
                     QStringLiteral(
                         "select order_id from \"ORDERS\" where cash_count_id = $1 order by order_id"),
                     {count}))
                ids << row.toObject().value(QStringLiteral("order_id")).toString();
            return ids;
        }();
        QCOMPARE(orders.size(), 20);
        const QString ownerStatement =
            QStringLiteral("begin; update \"ORDER_PAYMENT_METHODS\" set "
                           "order_payment_method_amount = order_payment_method_amount + 1 "
                           "where order_id = '%1'")
                .arg(orders.last());
        BackendReply reply;
        if (ownerFirst) {
            QVERIFY2(m_owner.exec(ownerStatement), qPrintable(m_owner.error()));
            InFlight inFlight({deletion(c, "cash_count_id=eq." + count)});
            // Answered while the owner still holds her sale: the deletion did not wait.
            QVERIFY(inFlight.answeredOrHeldBy(m_owner));
            QVERIFY(inFlight.answered());
            reply = inFlight.replies().at(0);
            QVERIFY2(m_owner.exec(QStringLiteral("commit")), qPrintable(m_owner.error()));
            QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                     qPrintable(describe(reply)));
            QCOMPARE(errorMessage(reply), countBusy(count));
            QVERIFY(countExists(count));
        } else {
            // The deletion stops at its commit, on the kept share of the count's first sale, with
            // the count and its sales taken; the owner's statement then comes for one of them.
            QVERIFY2(
                m_holder.exec(
                    QStringLiteral("begin; select 1 from app.order_figures where order_id = '%1' for update")
                        .arg(orders.first())),
                qPrintable(m_holder.error()));
            InFlight inFlight({deletion(c, "cash_count_id=eq." + count)});
            QVERIFY(inFlight.answeredOrHeldBy(m_holder));
            QVERIFY(!inFlight.answered());
            QVERIFY2(m_owner.start(ownerStatement), qPrintable(m_owner.error()));
            QVERIFY(m_owner.doneOrWaiting());
            QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
            reply = inFlight.replies().at(0);
            QVERIFY2(m_owner.finish(), qPrintable(m_owner.errorCode() + QLatin1Char(' ') + m_owner.error()));
            QVERIFY2(m_owner.exec(QStringLiteral("commit")), qPrintable(m_owner.error()));
            QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
            QVERIFY(!countExists(count));
        }
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // A sale and a movement into the register meet the deletion of its open count, in both orders.
    void saleMeetsDeletion_data()
    {
        QTest::addColumn<QString>("first"); // what comes first
        QTest::newRow("the owner's deletion first: the sale and the movement are taken without a count")
            << "owner's deletion";
        QTest::newRow("a requested deletion first, held at its commit: likewise") << "requested deletion";
        QTest::newRow("a payment first, held at its commit: the deletion waits for it") << "payment";
        QTest::newRow("a sale under way that has not taken the count yet: both go through") << "sale";
    }

    void saleMeetsDeletion()
    {
        QFETCH(QString, first);
        const SalesCompany c(QStringLiteral("arqueoyventa"));
        VERIFY_COMPANY(c);
        const QString count = c.openCount(c.mainRegister, 0);
        QVERIFY(!count.isEmpty());
        QVERIFY(fillCount(c, count, 1));
        const QString earlier =
            Database::instance()
                .value(QStringLiteral("select order_id::text from \"ORDERS\" where cash_count_id = $1"),
                       {count})
                .toString();
        Database &db = Database::instance();
        const QList<RawRequest> selling{
            c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                  c.simpleSaleOf({paymentLine(c.cash, 1800)}, 1800)),
            c.raw("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
                  {{QStringLiteral("cash_register_id"), c.mainRegister},
                   {QStringLiteral("payment_method_id"), c.cash},
                   {QStringLiteral("cash_register_movement_amount"), -300},
                   {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Hielo")},
                   {QStringLiteral("branch_id"), c.branchId}})};
        // Neither the sale nor the movement went into a count.
        const auto takenWithoutCount = [&](const QList<BackendReply> &replies) {
            QVERIFY2(replies.at(0).status == 200, qPrintable(describe(replies.at(0))));
            QVERIFY2(replies.at(1).status == 201, qPrintable(describe(replies.at(1))));
            QVERIFY(db.value(QStringLiteral("select cash_count_id from \"ORDERS\" where order_id = $1"),
                             {saleOrder(replies.at(0))})
                        .isNull());
            QCOMPARE(db.value(QStringLiteral(
                                  "select count(*) from \"CASH_REGISTER_MOVEMENTS\" where branch_id = $1 "
                                  "and cash_count_id is null"),
                              {c.branchId})
                         .toInteger(),
                     1);
        };

        if (first == QStringLiteral("owner's deletion")) {
            QVERIFY2(
                m_owner.exec(QStringLiteral("begin; delete from \"CASH_COUNTS\" where cash_count_id = '%1'")
                                 .arg(count)),
                qPrintable(m_owner.error()));
            InFlight inFlight(selling);
            QVERIFY(inFlight.answeredOrHeldBy(m_owner));
            QVERIFY2(m_owner.exec(QStringLiteral("commit")), qPrintable(m_owner.error()));
            takenWithoutCount(inFlight.replies());
            QVERIFY(!countExists(count));
        } else if (first == QStringLiteral("requested deletion")) {
            // Held on the kept share of the count's sale, which it works out again at its commit.
            QVERIFY2(
                m_holder.exec(
                    QStringLiteral("begin; select 1 from app.order_figures where order_id = '%1' for update")
                        .arg(earlier)),
                qPrintable(m_holder.error()));
            InFlight deleting({deletion(c, "cash_count_id=eq." + count)});
            QVERIFY(deleting.answeredOrHeldBy(m_holder));
            QVERIFY(!deleting.answered());
            InFlight inFlight(selling);
            // Both wait for the count's row, which the deletion holds.
            QVERIFY(queuedBehind(m_holder, 3));
            QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
            const BackendReply deleted = deleting.replies().at(0);
            QVERIFY2(deleted.status == 204, qPrintable(describe(deleted)));
            takenWithoutCount(inFlight.replies());
            QVERIFY(!countExists(count));
        } else if (first == QStringLiteral("payment")) {
            // Held on its order's kept share at its commit, the payment's order already in the count.
            const QString order = c.counterOrder({c.smallSoda}, true);
            QVERIFY(!order.isEmpty());
            QVERIFY2(
                m_holder.exec(
                    QStringLiteral("begin; select 1 from app.order_figures where order_id = '%1' for update")
                        .arg(order)),
                qPrintable(m_holder.error()));
            InFlight paying({c.payment(order, 1800, c.mainRegister)});
            QVERIFY(paying.answeredOrHeldBy(m_holder));
            QVERIFY(!paying.answered());
            InFlight deleting({deletion(c, "cash_count_id=eq." + count)});
            // The deletion waits for the count's row, which the payment's order points at.
            QVERIFY(queuedBehind(m_holder, 2));
            QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
            const BackendReply paid = paying.replies().at(0);
            const BackendReply deleted = deleting.replies().at(0);
            QVERIFY2(paid.status >= 200 && paid.status < 300, qPrintable(describe(paid)));
            QVERIFY2(deleted.status == 204, qPrintable(describe(deleted)));
            QVERIFY(db.value(QStringLiteral(
                                 "select paid_at is not null and cash_count_id is null from \"ORDERS\" "
                                 "where order_id = $1"),
                             {order})
                        .toBool());
            QVERIFY(!countExists(count));
        } else {
            // A sale under way that has not taken the count yet: it waits for the count's row,
            // which the holder keeps, with the count's turn; the deletion comes behind it.
            QVERIFY2(m_holder.holdCount(count), qPrintable(m_holder.error()));
            InFlight selling({c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                                    c.simpleSaleOf({paymentLine(c.cash, 1800)}, 1800))});
            QVERIFY(queuedBehind(m_holder, 1));
            InFlight deleting({deletion(c, "cash_count_id=eq." + count)});
            QVERIFY(queuedBehind(m_holder, 2));
            QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
            const BackendReply sold = selling.replies().at(0);
            const BackendReply deleted = deleting.replies().at(0);
            QVERIFY2(sold.status == 200, qPrintable(describe(sold)));
            QVERIFY2(deleted.status == 204, qPrintable(describe(deleted)));
            // Whichever took the count's row first, the sale ends outside any count.
            QVERIFY(db.value(QStringLiteral("select cash_count_id from \"ORDERS\" where order_id = $1"),
                             {saleOrder(sold)})
                        .isNull());
            QVERIFY(!countExists(count));
        }
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

private:
    SideSession m_holder;
    SideSession m_owner;
};

VELMORA_TEST(TestCountDeletion)
#include "tst_count_deletion.moc"
