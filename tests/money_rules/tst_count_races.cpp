// A cash count closed while payments and a movement into its register arrive at the same moment,
// round after round: every payment and movement goes through, and so does the closing when none
// came before it; one that did changed the system's total the cashier was shown, and the closing
// is refused in words and made again. A payment or movement is booked into the count only while
// it is open, and once closed the count is never written again, so its figures stay the ones the
// cashier closed with.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

namespace {

const QString kTotalChanged = QStringLiteral("El total del sistema del arqueo cambió mientras tanto; revisa "
                                             "la nueva diferencia antes de finalizarlo.");

} // namespace

class TestCountRaces final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VERIFY_STAND_IN(); }

    void closingWhilePaymentsArrive()
    {
        const SalesCompany c(QStringLiteral("arqueos"));
        VERIFY_COMPANY(c);
        constexpr int kRounds = 15;
        constexpr int kPayments = 3;

        for (int round = 0; round < kRounds; ++round) {
            const QString count = c.openCount(c.hallRegister, 1000);
            QVERIFY(!count.isEmpty());
            QList<RawRequest> requests;
            for (int k = 0; k < kPayments; ++k) {
                const QString order = c.counterOrder({c.smallSoda}, true);
                QVERIFY(!order.isEmpty());
                requests.append(c.payment(order, 1800, c.hallRegister));
            }
            requests.append(
                c.raw("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
                      {{QStringLiteral("cash_register_id"), c.hallRegister},
                       {QStringLiteral("payment_method_id"), c.cash},
                       {QStringLiteral("cash_register_movement_amount"), -500},
                       {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Hielo")},
                       {QStringLiteral("branch_id"), c.branchId}}));
            // The cashier counted the opening amount, shown the system's total of the opening.
            const QJsonArray counted{QJsonObject{{QStringLiteral("cash_count_id"), count},
                                                 {QStringLiteral("payment_method_id"), c.cash},
                                                 {QStringLiteral("payment_method_amount"), 1000}}};
            if (round == 0) {
                // A client that sends no total, made before the closing sent one, is refused in
                // words and closes nothing.
                QJsonObject older = c.closingOf(count, counted);
                older.remove(QStringLiteral("p_total_system"));
                const velmora::test::BackendReply refused =
                    c.send("POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"), older);
                QCOMPARE(errorMessage(refused),
                         QStringLiteral("El cierre no indica el total del sistema que se confirmó."));
            }
            requests.append(c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"),
                                  c.closingOf(count, counted)));

            const QList<velmora::test::BackendReply> replies = fireAtOnce(requests);
            for (qsizetype k = 0; k + 1 < replies.size(); ++k)
                QVERIFY2(succeeded(replies.at(k)), qPrintable(describe(replies.at(k))));
            // A payment or the movement that came first changed the total the cashier was shown:
            // the closing is refused in words and made again on the total as it is now.
            if (!succeeded(replies.last())) {
                QCOMPARE(errorMessage(replies.last()), kTotalChanged);
                const velmora::test::BackendReply again = c.send(
                    "POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"), c.closingOf(count, counted));
                QVERIFY2(succeeded(again), qPrintable(describe(again)));
            }

            const QJsonObject row =
                Database::instance()
                    .rows(QStringLiteral(
                              "SELECT c.closed_at, c.updated_at, c.total_system, c.total_user, c.difference, "
                              "c.initial_amount "
                              " + coalesce((SELECT sum(l.order_payment_method_amount) FROM "
                              "\"ORDER_PAYMENT_METHODS\" l "
                              "              JOIN \"ORDERS\" o USING (order_id) WHERE o.cash_count_id = "
                              "c.cash_count_id), 0) "
                              " + coalesce((SELECT sum(cash_register_movement_amount) FROM "
                              "\"CASH_REGISTER_MOVEMENTS\" m "
                              "              WHERE m.cash_count_id = c.cash_count_id), 0) AS lines "
                              "FROM \"CASH_COUNTS\" c WHERE c.cash_count_id = $1"),
                          {count})
                    .at(0)
                    .toObject();
            QVERIFY(!row.value(QStringLiteral("closed_at")).toString().isEmpty());
            // Nothing wrote to the count after its closing (every write stamps updated_at).
            QVERIFY2(row.value(QStringLiteral("updated_at")) == row.value(QStringLiteral("closed_at")),
                     qPrintable(QStringLiteral("round %1: closed at %2, written again at %3")
                                    .arg(round)
                                    .arg(row.value(QStringLiteral("closed_at")).toString(),
                                         row.value(QStringLiteral("updated_at")).toString())));
            QCOMPARE(row.value(QStringLiteral("total_system")).toDouble(),
                     row.value(QStringLiteral("lines")).toDouble());
            QCOMPARE(row.value(QStringLiteral("difference")).toDouble(),
                     row.value(QStringLiteral("total_user")).toDouble() -
                         row.value(QStringLiteral("total_system")).toDouble());
        }
    }
};

VELMORA_TEST(TestCountRaces)
#include "tst_count_races.moc"
