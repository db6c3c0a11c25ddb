// Payments of one client's orders arriving at the same moment, round after round: the balance is
// never spent twice, the day's redemption limit holds, the welcome bonus is paid once, and the
// ledger stays a chain in which every balance is the one before it plus the movement.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>

// Each round puts several unpaid orders on one fresh client, asks for the redemption on each, and
// only then fires the payments together, so that they compete for the same balance and daily
// limit. Which payments win is left open: the test counts the accepted ones, checks that count
// against what the balance and limit allow, and derives the expected ledger from it.
class TestLoyaltyRaces final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VERIFY_STAND_IN(); }

    void paymentsOfOneClientAtOnce_data()
    {
        QTest::addColumn<double>("balance"); // the client's balance before the round
        QTest::addColumn<double>("redeem");  // redeemed on each order
        QTest::addColumn<int>("orders");     // paid at the same moment
        QTest::addColumn<int>("perDay");     // redemptions allowed a day
        QTest::addColumn<double>("bonus");   // welcome bonus of the company (0: none)
        QTest::addColumn<int>("rounds");
        // The balance covers floor(1000 / 1000) = 1 redemption, so one of the two payments may
        // pass even though the limit of 15 leaves room.
        QTest::newRow("one balance, two redemptions of all of it")
            << 1000.0 << 1000.0 << 2 << 15 << 0.0 << 12;
        // Here the limit decides: the balance would cover 50 redemptions, but min(1, 50) = 1, so
        // two of the three payments must be refused.
        QTest::newRow("a limit of one a day, three redemptions") << 5000.0 << 100.0 << 3 << 1 << 0.0 << 8;
        // With nothing redeemed both payments may pass, and the ledger must end at 500 with a
        // single bonus line, not at 1000.
        QTest::newRow("a new client's first two orders") << 0.0 << 0.0 << 2 << 1 << 500.0 << 10;
    }

    void paymentsOfOneClientAtOnce()
    {
        QFETCH(double, balance);
        QFETCH(double, redeem);
        QFETCH(int, orders);
        QFETCH(int, perDay);
        QFETCH(double, bonus);
        QFETCH(int, rounds);

        const SalesCompany c(QStringLiteral("fidelidad"));
        VERIFY_COMPANY(c);
        QVERIFY(c.setLoyalty(bonus > 0, bonus, perDay));
        const double price = 9500; // a milanesa
        // The branch for a redemption of 0 also avoids dividing by it; then every order of the
        // round is affordable.
        const int affordable = redeem > 0 ? std::min(perDay, int(std::floor(balance / redeem))) : orders;

        for (int round = 0; round < rounds; ++round) {
            // The expected figures count from no redemptions, no bonus and a known balance, so a
            // client used in an earlier round would not do.
            const QString client = c.newClient(balance);
            QVERIFY(!client.isEmpty());
            QList<RawRequest> payments;
            for (int k = 0; k < orders; ++k) {
                const QString order = c.counterOrder({c.milanesa}, true, client);
                QVERIFY(!order.isEmpty());
                if (redeem > 0) {
                    // The redemption is accepted here for every order, even when together they ask
                    // for more than the balance holds; the refusal is expected at payment.
                    const auto discount = c.send("PATCH", "/rest/v1/ORDERS?order_id=eq." + order,
                                                 {{QStringLiteral("discount_balance"), redeem},
                                                  {QStringLiteral("discount_amount"), QJsonValue()},
                                                  {QStringLiteral("discount_percentage"), QJsonValue()}});
                    QVERIFY2(discount.status == 204, qPrintable(describe(discount)));
                }
                payments.append(c.payment(order, price - redeem));
            }

            int paid = 0;
            for (const auto &reply : fireAtOnce(payments)) {
                if (reply.status == 204) {
                    ++paid;
                    continue;
                }
                // A refusal is the backend's own, in words the client shows.
                QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                         qPrintable(describe(reply)));
            }
            // Without this lower bound, a backend that refused every payment would pass the row
            // about the double redemption.
            QVERIFY2(paid >= 1, "no payment of the round went through");
            QVERIFY2(paid <= affordable, qPrintable(QStringLiteral("round %1: %2 payments went through, "
                                                                   "the balance and the limit allow %3")
                                                        .arg(round)
                                                        .arg(paid)
                                                        .arg(affordable)));

            const QJsonArray ledger = Database::instance().rows(
                QStringLiteral("SELECT amount, balance, concept FROM \"BALANCE_HISTORY\" "
                               "WHERE client_id = $1 ORDER BY balance_history_number"),
                {client});
            // The sum starts at 0 rather than at the balance, so the client's opening balance has
            // to be in the ledger as a movement too.
            double running = 0;
            int redemptions = 0;
            int bonuses = 0;
            for (const QJsonValue &v : ledger) {
                const QJsonObject entry = v.toObject();
                running += entry.value(QStringLiteral("amount")).toDouble();
                QCOMPARE(entry.value(QStringLiteral("balance")).toDouble(), running);
                QVERIFY2(running >= 0,
                         qPrintable(QStringLiteral("round %1: balance %2").arg(round).arg(running)));
                redemptions += entry.value(QStringLiteral("concept")).toString() == QStringLiteral("Canje");
                bonuses +=
                    entry.value(QStringLiteral("concept")).toString() == QStringLiteral("Bono de bienvenida");
            }
            QCOMPARE(redemptions, redeem > 0 ? paid : 0);
            QVERIFY(redemptions <= perDay);
            QCOMPARE(bonuses, bonus > 0 ? 1 : 0);
            // In the first row with one payment accepted this is 1000 - 1 * 1000 + 0 = 0.
            QCOMPARE(running, balance - paid * redeem + (bonus > 0 ? bonus : 0));
        }
    }
};

VELMORA_TEST(TestLoyaltyRaces)
#include "tst_loyalty_races.moc"
