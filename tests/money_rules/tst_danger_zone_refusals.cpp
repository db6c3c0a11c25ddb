// The danger zone's deletions beside a restaurant at work: a waiter adding products to a running
// order, a waiter's new order written or being written while the deletion runs, a movement of an
// open count or a client's ledger held, another deletion of the branch's sales under way. Whatever
// the deletion meets inside (a row held, a row written meanwhile that points at one it deletes,
// another deletion's turn), the person is refused in words that name what they asked for and what
// to do, never in the words of a step the deletion takes on the way (a variant that still has
// sub-order products, an order, a count or a client being changed, the company's data for a
// branch), and nothing is deleted.
#include "database.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using velmora::test::BackendReply;

namespace {

// What each deletion's refusal begins with.
QString actionWords(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("No se pudieron eliminar las ventas de la sucursal");
    case 2:
        return QStringLiteral("No se pudo eliminar el menú de la sucursal");
    case 3:
        return QStringLiteral("No se pudo eliminar la sucursal");
    default:
        return QStringLiteral("No se pudieron restablecer los datos de la empresa");
    }
}

// A waiter's new counter order with a product, as the order and its first sub-order are written
// (the order's number last, as a sale takes it).
QString newOrder()
{
    return QStringLiteral(
        "do $$ declare v_order uuid; v_sub uuid; begin "
        "perform set_config('app.order_numbered_last', 'on', true); "
        "insert into \"ORDERS\" (created_by, sector_id, branch_id) values ({role}, {sector}, {branch}) "
        "returning order_id into v_order; "
        "perform set_config('app.order_numbered_last', '', true); "
        "insert into \"SUB_ORDERS\" (order_id) values (v_order) returning sub_order_id into v_sub; "
        "insert into \"SUB_ORDER_ITEMS\" (sub_order_id, product_variant_id, quantity) values (v_sub, "
        "{variant}, 1); "
        "update \"ORDERS\" set order_number = app.next_number({branch}, 'order') where order_id = v_order; "
        "end $$; ");
}

qint64 countOf(const QString &query, const QString &id)
{
    return Database::instance().value(query, {id}).toString().toLongLong();
}

} // namespace

class TestDangerZoneRefusals final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        QVERIFY2(m_writer.isOpen(), qPrintable(m_writer.error()));
    }

    // type: the deletion (1 sales, 2 menu, 3 the branch, 4 the company's reset); writer: what the
    // restaurant does meanwhile; reason: the words that say why, after the action's (a pattern).
    void aDeletionBesideAWorkingRestaurantSaysWhatItCouldNotDo_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("reason");
        const QString busy = QStringLiteral("se están modificando");
        // The writer commits as soon as the deletion waits for its product, but the deletion waits
        // for a row only 200 ms: on a busy machine it may step back first, as beside a held one.
        const QString written = QStringLiteral("mientras se eliminaban|se están modificando");
        const QString deleting = QStringLiteral("ya se están eliminando");
        QTest::newRow("the sales, beside products added to a running order") << 1 << "running" << busy;
        QTest::newRow("the sales, beside another deletion of them") << 1 << "deleting" << deleting;
        QTest::newRow("the sales, beside a movement of an open count being changed") << 1 << "count" << busy;
        QTest::newRow("the sales, beside a client's ledger being written") << 1 << "client" << busy;
        QTest::newRow("the menu, beside a new order written meanwhile") << 2 << "new" << written;
        QTest::newRow("the menu, beside a new order being written") << 2 << "held" << busy;
        QTest::newRow("the branch, beside products added to a running order") << 3 << "running" << busy;
        QTest::newRow("the branch, beside a new order written meanwhile") << 3 << "new" << written;
        QTest::newRow("the branch, beside a new order being written") << 3 << "held" << busy;
        QTest::newRow("the company, beside products added to a running order") << 4 << "running" << busy;
        QTest::newRow("the company, beside a new order written meanwhile") << 4 << "new" << written;
        QTest::newRow("the company, beside a new order being written") << 4 << "held" << busy;
        QTest::newRow("the company, beside a deletion of a branch's sales") << 4 << "deleting" << deleting;
        QTest::newRow("the company, beside a movement of an open count being changed")
            << 4 << "count" << busy;
        QTest::newRow("the company, beside a client's ledger being written") << 4 << "client" << busy;
    }

    void aDeletionBesideAWorkingRestaurantSaysWhatItCouldNotDo()
    {
        QFETCH(int, type);
        QFETCH(QString, writer);
        QFETCH(QString, reason);
        const SalesCompany c(QStringLiteral("zona-peligro"));
        VERIFY_COMPANY(c);
        // A client of the company's with a loyalty balance, whose running order is the branch's.
        const QString client = c.newClient(500);
        QVERIFY(!client.isEmpty());
        const QString running = c.counterOrder({c.milanesa}, false, client);
        QVERIFY(!running.isEmpty());
        // An open count of the hall's register with a movement in it.
        const QString count = c.openCount(c.hallRegister, 1000);
        QVERIFY(!count.isEmpty());
        const BackendReply movement =
            c.send("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
                   {{QStringLiteral("cash_register_id"), c.hallRegister},
                    {QStringLiteral("payment_method_id"), c.cash},
                    {QStringLiteral("cash_register_movement_amount"), -500},
                    {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Hielo")},
                    {QStringLiteral("branch_id"), c.branchId}});
        QVERIFY2(succeeded(movement), qPrintable(describe(movement)));
        const auto fill = [&](QString sql) {
            return sql.replace(QStringLiteral("{order}"), QStringLiteral("'%1'").arg(running))
                .replace(QStringLiteral("{client}"), QStringLiteral("'%1'").arg(client))
                .replace(QStringLiteral("{count}"), QStringLiteral("'%1'").arg(count))
                .replace(QStringLiteral("{branch}"), QStringLiteral("'%1'").arg(c.branchId))
                .replace(QStringLiteral("{role}"), QStringLiteral("'%1'").arg(c.userRoleId))
                .replace(QStringLiteral("{sector}"), QStringLiteral("'%1'").arg(c.counterSector))
                .replace(QStringLiteral("{variant}"), QStringLiteral("'%1'").arg(c.smallSoda));
        };
        if (writer == QStringLiteral("running")) {
            // A waiter's sub-order of the running order, not committed yet, its order locked first
            // as the request locks it.
            QVERIFY2(m_writer.exec(fill(QStringLiteral(
                         "begin; select app.lock_order({order}); "
                         "with s as (insert into \"SUB_ORDERS\" (order_id) values ({order}) returning "
                         "sub_order_id) "
                         "insert into \"SUB_ORDER_ITEMS\" (sub_order_id, product_variant_id, quantity) "
                         "select sub_order_id, {variant}, 1 from s"))),
                     qPrintable(m_writer.error()));
        } else if (writer == QStringLiteral("deleting")) {
            QVERIFY2(m_writer.exec(fill(QStringLiteral("begin; select app.delete_sales({branch})"))),
                     qPrintable(m_writer.error()));
        } else if (writer == QStringLiteral("count")) {
            QVERIFY2(m_writer.exec(fill(QStringLiteral(
                         "begin; select 1 from \"CASH_REGISTER_MOVEMENTS\" where cash_count_id = {count} "
                         "for no key update"))),
                     qPrintable(m_writer.error()));
        } else if (writer == QStringLiteral("client")) {
            QVERIFY2(m_writer.exec(fill(QStringLiteral(
                         "begin; select 1 from \"BALANCE_HISTORY\" where client_id = {client} for update"))),
                     qPrintable(m_writer.error()));
        } else if (writer == QStringLiteral("held")) {
            // A waiter's new order with a product, not committed yet.
            QVERIFY2(m_writer.exec(fill(QStringLiteral("begin; ") + newOrder())),
                     qPrintable(m_writer.error()));
        } else {
            // A waiter's new order with a product, committed as soon as the deletion waits for it (the
            // statements sent together are one transaction): the deletion took the branch's orders
            // before it was there, and comes to the product's variant once it is.
            QVERIFY2(m_writer.start(fill(
                         newOrder() +
                         QStringLiteral("do $$ begin "
                                        "perform set_config('application_name', 'order written', false); "
                                        "for i in 1 .. 12000 loop "
                                        "exit when exists (select 1 from pg_stat_activity a "
                                        "where pg_backend_pid() = any(pg_blocking_pids(a.pid))); "
                                        "perform pg_sleep(0.005); "
                                        "end loop; end $$"))),
                     qPrintable(m_writer.error()));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return m_writer.done() ||
                           Database::instance()
                               .value(QStringLiteral("select application_name = 'order written' from "
                                                     "pg_stat_activity where pid = $1::int"),
                                      {QString::number(m_writer.pid())})
                               .toBool();
                },
                velmora::test::kPatience));
        }
        const qint64 products = countOf(
            QStringLiteral("select count(*)::text from \"PRODUCTS\" where branch_id = $1"), c.branchId);
        const qint64 branches = countOf(
            QStringLiteral("select count(*)::text from \"BRANCHES\" where company_id = $1"), c.companyId);
        QVERIFY(products > 0);

        const BackendReply reply =
            c.send("POST", QStringLiteral("/rest/v1/rpc/fn_delete_data"),
                   {{QStringLiteral("p_type_delete"), type},
                    {QStringLiteral("p_branch_id"), type < 4 ? c.branchId : QString()},
                    {QStringLiteral("p_company_id"), type < 4 ? QString() : c.companyId}});
        if (writer == QStringLiteral("new"))
            QVERIFY2(m_writer.finish(), qPrintable(m_writer.error()));
        else
            QVERIFY2(m_writer.exec(QStringLiteral("rollback")), qPrintable(m_writer.error()));

        qInfo().noquote() << reply.status << errorCode(reply) << errorMessage(reply);
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply)));
        const QString message = errorMessage(reply);
        QVERIFY2(message.startsWith(actionWords(type)) && message.contains(QRegularExpression(reason)),
                 qPrintable(message));
        QCOMPARE(countOf(QStringLiteral("select count(*)::text from \"PRODUCTS\" where branch_id = $1"),
                         c.branchId),
                 products);
        QCOMPARE(countOf(QStringLiteral("select count(*)::text from \"BRANCHES\" where company_id = $1"),
                         c.companyId),
                 branches);
        QVERIFY(countOf(QStringLiteral("select count(*)::text from \"ORDERS\" where order_id = $1"),
                        running) == 1);
    }

private:
    SideSession m_writer;
};

VELMORA_TEST(TestDangerZoneRefusals)
#include "tst_danger_zone_refusals.moc"
