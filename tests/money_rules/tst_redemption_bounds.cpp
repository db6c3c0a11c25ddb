// Redeemed balance leaves the client's ledger when the order is paid, so it may discount no more
// than what the order's other discounts leave of its subtotal: a larger redemption is refused
// when the discounts are set, and so is a cancellation that would leave it larger.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

// Each row makes a client with a balance of 5,000 and an order, sets the discounts in one request
// and, in two rows, cancels an item afterwards. A refusal must leave the order and its items
// exactly as they were; an accepted order is paid, and the client's ledger must then have gone
// down by the redemption.
class TestRedemptionBounds final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("canjes"));
        VERIFY_COMPANY(*m_company);
    }

    // In the rows without a milanesa, accepted speaks of setting the discounts; in the rows that
    // cancel it, of the cancellation, as the discounts must go through there first. Every accepted
    // row uses up the 1,800 exactly, so a bound that is too strict by any amount fails.
    void redemptionFitsWhatItDiscounts_data()
    {
        QTest::addColumn<bool>("withMilanesa"); // a soda (1,800), and a milanesa (9,500) when set
        QTest::addColumn<QJsonValue>("amount");
        QTest::addColumn<QJsonValue>("percentage");
        QTest::addColumn<double>("redeem");
        QTest::addColumn<bool>("cancelMilanesa"); // then cancelled, once the discounts are set
        QTest::addColumn<bool>("accepted");
        // A default QJsonValue is null, so the request names the discount and sends it as null,
        // not as zero.
        const QJsonValue none;
        // The client does have the 5,000, so it is the order's 1,800 that refuses this and not a
        // lack of balance.
        QTest::newRow("all of a balance larger than the order")
            << false << none << none << 5000.0 << false << false;
        QTest::newRow("the whole order") << false << none << none << 1800.0 << false << true;
        // 1,800 less 1,800 leaves nothing to redeem against, so even 100 is too much.
        QTest::newRow("a fixed discount of the subtotal, and a redemption")
            << false << QJsonValue(1800) << none << 100.0 << false << false;
        // 1,800 less 800 leaves 1,000, which is just what is redeemed.
        QTest::newRow("a fixed discount and the rest redeemed")
            << false << QJsonValue(800) << none << 1000.0 << false << true;
        QTest::newRow("a full percentage discount, and a redemption")
            << false << none << QJsonValue(100) << 100.0 << false << false;
        // Half of 1,800 is 900, and the redemption takes the other 900.
        QTest::newRow("half off and the other half redeemed")
            << false << none << QJsonValue(50) << 900.0 << false << true;
        // The subtotal starts at 11,300, where 5,000 fits. Without the milanesa it would be 1,800,
        // so the cancellation is what gets refused.
        QTest::newRow("an item cancelled below the redemption")
            << true << none << none << 5000.0 << true << false;
        QTest::newRow("an item cancelled, the redemption still fits")
            << true << none << none << 1800.0 << true << true;
    }

    void redemptionFitsWhatItDiscounts()
    {
        QFETCH(bool, withMilanesa);
        QFETCH(QJsonValue, amount);
        QFETCH(QJsonValue, percentage);
        QFETCH(double, redeem);
        QFETCH(bool, cancelMilanesa);
        QFETCH(bool, accepted);
        const SalesCompany &c = *m_company;
        // A new client for each row, so the last line of the ledger can come from no other row's
        // payment.
        const QString client = c.newClient(5000);
        const QString order = c.counterOrder(
            withMilanesa ? QStringList{c.smallSoda, c.milanesa} : QStringList{c.smallSoda}, true, client);
        QVERIFY(!order.isEmpty());
        // Takes the whole order row and its items as one JSON text, so a change in any of their
        // columns shows in a plain comparison. The items are sorted by id because without an order
        // the same rows could come back as a different text.
        const auto state = [&] {
            return Database::instance()
                .value(QStringLiteral(
                           "SELECT json_build_object('order', (SELECT to_json(o) FROM \"ORDERS\" o "
                           "WHERE order_id = $1), 'items', (SELECT json_agg(i ORDER BY sub_order_item_id) "
                           "FROM \"SUB_ORDER_ITEMS\" i JOIN \"SUB_ORDERS\" s USING (sub_order_id) "
                           "WHERE s.order_id = $1))::text"),
                       {order})
                .toString();
        };

        QString before = state();
        auto reply = c.send("PATCH", "/rest/v1/ORDERS?order_id=eq." + order,
                            {{QStringLiteral("discount_balance"), redeem},
                             {QStringLiteral("discount_amount"), amount},
                             {QStringLiteral("discount_percentage"), percentage}});
        if (cancelMilanesa) {
            // The discounts must be in place before the cancellation means anything. The state is
            // then taken again, so that a refused cancellation is compared with the order
            // including its discounts and not with the order before them.
            QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
            before = state();
            const QString item =
                Database::instance()
                    .value(QStringLiteral(
                               "SELECT i.sub_order_item_id FROM \"SUB_ORDER_ITEMS\" i JOIN \"SUB_ORDERS\" s "
                               "USING (sub_order_id) WHERE s.order_id = $1 AND i.product_variant_id = $2"),
                           {order, c.milanesa})
                    .toString();
            // This replaces the reply to the discounts, so the checks below judge the
            // cancellation.
            reply = c.send("PATCH", "/rest/v1/SUB_ORDER_ITEMS?sub_order_item_id=eq." + item,
                           {{QStringLiteral("sub_order_item_is_canceled"), true}});
        }
        if (!accepted) {
            QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                     qPrintable(describe(reply)));
            QCOMPARE(state(), before);
            return;
        }
        QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
        // Paid as it stands: the redemption leaves the ledger, the rest of the order is paid.
        const double total =
            Database::instance()
                .value(QStringLiteral("SELECT total FROM \"ORDERS\" WHERE order_id = $1"), {order})
                .toDouble();
        const auto paid = fireAtOnce({c.payment(order, total)}).at(0);
        QVERIFY2(paid.status == 204, qPrintable(describe(paid)));
        // The highest number is the newest ledger line. After redeeming 900 it must say 4,100, so
        // a redemption not taken, or taken twice, fails here.
        QCOMPARE(Database::instance()
                     .value(QStringLiteral("SELECT balance FROM \"BALANCE_HISTORY\" WHERE client_id = $1 "
                                           "ORDER BY balance_history_number DESC LIMIT 1"),
                            {client})
                     .toDouble(),
                 5000 - redeem);
    }

private:
    std::unique_ptr<SalesCompany> m_company;
};

VELMORA_TEST(TestRedemptionBounds)
#include "tst_redemption_bounds.moc"
