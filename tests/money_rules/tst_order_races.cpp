// A change of an order and its payment arriving at the same moment, round after round: one of
// the two goes through, never both, and a paid order's payment lines add up to its total, which
// is the sum of its items that were not cancelled. A payment of an order deleted, cancelled or
// paid before it, or while it is on its way, is refused in words about the order.
#include "database.h"
#include "in_flight.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

using velmora::test::BackendReply;

namespace {

// The order as the database has it: its total, its subtotal recounted from the items, and the
// sum of its payment lines.
struct OrderState {
    bool paid = false;
    double total = -1;
    double items = -1;
    double lines = -1;
};

OrderState stateOf(const QString &orderId)
{
    const QJsonObject row =
        Database::instance()
            .rows(QStringLiteral(
                      "SELECT o.paid_at IS NOT NULL AS paid, o.total, "
                      "(SELECT coalesce(sum(i.sub_order_item_subtotal), 0) FROM \"SUB_ORDERS\" s "
                      "   JOIN \"SUB_ORDER_ITEMS\" i USING (sub_order_id) "
                      "  WHERE s.order_id = o.order_id AND NOT s.sub_order_is_canceled "
                      "    AND NOT i.sub_order_item_is_canceled) AS items, "
                      "(SELECT coalesce(sum(order_payment_method_amount), 0) FROM \"ORDER_PAYMENT_METHODS\" "
                      "  WHERE order_id = o.order_id) AS lines "
                      "FROM \"ORDERS\" o WHERE o.order_id = $1"),
                  {orderId})
            .at(0)
            .toObject();
    return {row.value(QStringLiteral("paid")).toBool(), row.value(QStringLiteral("total")).toDouble(),
            row.value(QStringLiteral("items")).toDouble(), row.value(QStringLiteral("lines")).toDouble()};
}

} // namespace

class TestOrderRaces final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("carreras"));
        VERIFY_COMPANY(*m_company);
    }

    void changeAndPaymentAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rounds");
        QTest::newRow("an item cancelled") << "item" << 20;
        QTest::newRow("a sub-order cancelled") << "sub-order" << 15;
        QTest::newRow("a sub-order added") << "added" << 20;
    }

    void changeAndPaymentAtOnce()
    {
        QFETCH(QString, change);
        QFETCH(int, rounds);
        const SalesCompany &c = *m_company;

        for (int round = 0; round < rounds; ++round) {
            // A soda (1,800) and a milanesa (9,500), as the cashier sees the order when paying.
            const bool added = change == QStringLiteral("added");
            const QString order = c.counterOrder(
                added ? QStringList{c.smallSoda} : QStringList{c.smallSoda, c.milanesa}, !added);
            QVERIFY(!order.isEmpty());
            RawRequest changing;
            double shown = 11300;
            if (change == QStringLiteral("item")) {
                const QString item =
                    Database::instance()
                        .value(QStringLiteral("SELECT i.sub_order_item_id FROM \"SUB_ORDER_ITEMS\" i "
                                              "JOIN \"SUB_ORDERS\" s USING (sub_order_id) "
                                              "WHERE s.order_id = $1 AND i.product_variant_id = $2"),
                               {order, c.milanesa})
                        .toString();
                QVERIFY(!item.isEmpty());
                changing = c.raw("PATCH", "/rest/v1/SUB_ORDER_ITEMS?sub_order_item_id=eq." + item,
                                 {{QStringLiteral("sub_order_item_is_canceled"), true}});
            } else if (change == QStringLiteral("sub-order")) {
                const QString subOrder =
                    Database::instance()
                        .value(QStringLiteral("SELECT sub_order_id FROM \"SUB_ORDERS\" WHERE order_id = $1"),
                               {order})
                        .toString();
                QVERIFY(!subOrder.isEmpty());
                changing = c.raw("PATCH", "/rest/v1/SUB_ORDERS?sub_order_id=eq." + subOrder,
                                 {{QStringLiteral("sub_order_is_canceled"), true}});
            } else {
                shown = 1800;
                changing =
                    c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
                          {{QStringLiteral("p_order_id"), order},
                           {QStringLiteral("p_comment"), QString()},
                           {QStringLiteral("p_sub_order_items"),
                            QJsonArray{QJsonObject{{QStringLiteral("product_variant_id"), c.milanesa},
                                                   {QStringLiteral("quantity"), 1}}}}});
            }

            const auto replies = fireAtOnce({changing, c.payment(order, shown)});
            int through = 0;
            for (const auto &reply : replies) {
                if (reply.status >= 200 && reply.status < 300)
                    ++through;
                else
                    QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                             qPrintable(describe(reply)));
            }
            const OrderState state = stateOf(order);
            QVERIFY2(through == 1,
                     qPrintable(QStringLiteral("round %1: %2 of the change and the payment went "
                                               "through; %3 and %4")
                                    .arg(round)
                                    .arg(through)
                                    .arg(describe(replies.at(0)), describe(replies.at(1)))));
            QCOMPARE(state.total, state.items);
            if (state.paid)
                QVERIFY2(state.lines == state.total,
                         qPrintable(QStringLiteral("round %1: paid %2 for a total of %3")
                                        .arg(round)
                                        .arg(state.lines)
                                        .arg(state.total)));
        }
    }

    // change: what becomes of the order ("deleted", "cancelled" by the owner, "paid" by another
    // payment); meanwhile: whether it happens while the payment is on its way (the payment has read
    // the order and waits for it, the change uncommitted) rather than before the payment comes.
    void paymentOfAnOrderChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("meanwhile");
        QTest::addColumn<QString>("words");
        const QList<std::pair<QString, QString>> changes = {
            {QStringLiteral("deleted"), QStringLiteral("La orden no existe.")},
            {QStringLiteral("cancelled"), QStringLiteral("La orden está cancelada y no puede cobrarse.")},
            {QStringLiteral("paid"), QStringLiteral("La orden ya fue pagada.")}};
        for (const auto &[change, words] : changes) {
            QTest::addRow("%s before the payment", qPrintable(change)) << change << false << words;
            QTest::addRow("%s while the payment is on its way", qPrintable(change))
                << change << true << words;
        }
    }

    void paymentOfAnOrderChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, meanwhile);
        QFETCH(QString, words);
        const SalesCompany &c = *m_company;
        const QString order = c.counterOrder({c.smallSoda}, true);
        QVERIFY(!order.isEmpty());
        SideSession changer;
        QVERIFY2(changer.isOpen(), qPrintable(changer.error()));
        // The change as the owner's statement, or (paid) another payment, held at its commit by the
        // order's kept share when it comes meanwhile.
        const QString statement =
            change == QStringLiteral("deleted")
                ? QStringLiteral("delete from \"ORDERS\" where order_id = '%1'").arg(order)
            : change == QStringLiteral("cancelled")
                ? QStringLiteral("update \"ORDERS\" set order_is_canceled = true where order_id = '%1'")
                      .arg(order)
                : QStringLiteral("select 1 from app.order_figures where order_id = '%1' for update")
                      .arg(order);
        std::unique_ptr<InFlight> first;
        BackendReply reply;
        if (!meanwhile) {
            if (change == QStringLiteral("paid"))
                QVERIFY2(succeeded(fireAtOnce({c.payment(order, 1800)}).at(0)), "the first payment failed");
            else
                QVERIFY2(changer.exec(statement), qPrintable(changer.error()));
            reply = fireAtOnce({c.payment(order, 1800)}).at(0);
        } else {
            QVERIFY2(changer.exec(QStringLiteral("begin; ") + statement), qPrintable(changer.error()));
            if (change == QStringLiteral("paid")) {
                first = std::make_unique<InFlight>(QList<RawRequest>{c.payment(order, 1800)});
                QVERIFY(first->answeredOrHeldBy(changer));
            }
            InFlight payment({c.payment(order, 1800)});
            const Release release{changer};
            // Held at the order by the change (or behind the first payment that the change holds).
            QVERIFY(payment.answeredOrHeldBy(changer, first ? 2 : 1));
            const bool waited = !payment.answered();
            QVERIFY2(changer.exec(QStringLiteral("commit")), qPrintable(changer.error()));
            reply = payment.replies().at(0);
            QVERIFY2(waited, qPrintable(QStringLiteral("the payment did not wait for the change: ") +
                                        describe(reply)));
            if (first)
                QVERIFY2(succeeded(first->replies().at(0)), qPrintable(describe(first->replies().at(0))));
        }
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001") &&
                     errorMessage(reply) == words,
                 qPrintable(describe(reply)));
        // Nothing of the refused payment stays: at most the first payment's line.
        QCOMPARE(Database::instance()
                     .value(QStringLiteral(
                                "select count(*)::int from \"ORDER_PAYMENT_METHODS\" where order_id = $1"),
                            {order})
                     .toInt(),
                 change == QStringLiteral("paid") ? 1 : 0);
    }

private:
    std::unique_ptr<SalesCompany> m_company;
};

VELMORA_TEST(TestOrderRaces)
#include "tst_order_races.moc"
