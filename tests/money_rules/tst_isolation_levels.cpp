// A payment method's cash flag changed by the owner in a REPEATABLE READ or SERIALIZABLE
// transaction (begun at that level, or taking it from default_transaction_isolation) while a sale
// paid with that method commits before or after the change: the change either leaves every
// sale's share of the dashboard's figures right, or it is refused in words (P0001) and changes
// nothing. Either way the metrics call answers what the rows say and the check of the kept figures
// finds nothing.
#include "database.h"
#include "in_flight.h"
#include "metric_checks.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>

using velmora::test::BackendReply;

class TestIsolationLevels final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        QVERIFY2(m_flag.isOpen() && m_holder.isOpen(), qPrintable(m_flag.error() + m_holder.error()));
    }

    void flagChangeAtAnotherLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("fromDefault");
        QTest::addColumn<bool>("saleFirst");
        const QString rr = QStringLiteral("repeatable read");
        const QString serializable = QStringLiteral("serializable");
        QTest::newRow("repeatable read, the sale committing first") << rr << false << true;
        QTest::newRow("repeatable read, the sale committing after") << rr << false << false;
        QTest::newRow("serializable, the sale committing first") << serializable << false << true;
        QTest::newRow("serializable, the sale committing after") << serializable << false << false;
        QTest::newRow("repeatable read by default, the sale committing while the change waits")
            << rr << true << true;
        QTest::newRow("serializable by default, the sale committing while the change waits")
            << serializable << true << true;
        QTest::newRow("repeatable read by default, the sale committing after") << rr << true << false;
    }

    void flagChangeAtAnotherLevel()
    {
        QFETCH(QString, level);
        QFETCH(bool, fromDefault);
        QFETCH(bool, saleFirst);
        // A company of its own: the change finds no earlier sale with the method.
        const SalesCompany c(QStringLiteral("aislamiento"));
        VERIFY_COMPANY(c);
        // Sales go into an open count, whose lock a session can hold to keep a sale's transaction
        // open once its payment lines are written.
        const QString count = c.openCount(c.hallRegister, 0);
        QVERIFY(!count.isEmpty());
        const QString order = c.counterOrder({c.smallSoda, c.milanesa}, true);
        QVERIFY(!order.isEmpty());
        const RawRequest sale = c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
                                      c.paymentOf(order, c.debitCashAndChange()));
        const QString change =
            QStringLiteral(
                "update \"PAYMENT_METHODS\" set is_cash = not is_cash where payment_method_id = '%1';")
                .arg(c.debit);

        bool changed = false;
        QString code;
        QString message;
        // What the change's session answered, and its transaction ended: committed when the change
        // went through, rolled back (its locks let go) when it was refused.
        const auto settle = [&](bool ok) {
            changed = ok && m_flag.exec(QStringLiteral("commit"));
            code = m_flag.errorCode();
            message = m_flag.error();
            return m_flag.exec(QStringLiteral("rollback; reset default_transaction_isolation"));
        };
        BackendReply paid;
        if (fromDefault) {
            QVERIFY2(m_flag.exec(QStringLiteral("set default_transaction_isolation = '%1'").arg(level)),
                     qPrintable(m_flag.error()));
        }
        if (fromDefault && saleFirst) {
            // The change, a statement of its own, begins while the sale holds the method: it waits
            // for the sale, which commits meanwhile.
            QVERIFY2(m_holder.holdCount(count), qPrintable(m_holder.error()));
            InFlight request({sale});
            QVERIFY(request.answeredOrHeldBy(m_holder));
            QVERIFY2(m_flag.start(QStringLiteral("begin; ") + change), qPrintable(m_flag.error()));
            QVERIFY(m_flag.doneOrWaiting());
            QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
            paid = request.replies().at(0);
            QVERIFY(settle(m_flag.finish()));
        } else if (saleFirst) {
            // The transaction's snapshot is taken before the sale commits.
            const QString begin = fromDefault
                                      ? QStringLiteral("begin; select 1;")
                                      : QStringLiteral("begin isolation level %1; select 1;").arg(level);
            QVERIFY2(m_flag.exec(begin), qPrintable(m_flag.error()));
            paid = fireAtOnce({sale}).at(0);
            QVERIFY(settle(m_flag.exec(change)));
        } else {
            const QString begin = fromDefault ? QStringLiteral("begin;")
                                              : QStringLiteral("begin isolation level %1;").arg(level);
            const bool ok = m_flag.exec(begin + change);
            InFlight request({sale});
            // The sale reads the method once the change's transaction has ended.
            QVERIFY(request.answeredOrHeldBy(m_flag));
            QVERIFY(settle(ok));
            paid = request.replies().at(0);
        }

        QVERIFY2(paid.status >= 200 && paid.status < 300, qPrintable(describe(paid)));
        if (!changed) {
            QVERIFY2(code == QStringLiteral("P0001") && message.contains(QStringLiteral("READ COMMITTED")),
                     qPrintable(code + QLatin1Char(' ') + message));
        }
        for (const QString &period : {QStringLiteral("15m"), QStringLiteral("lifetime")}) {
            const QString gap = metricsDiffer(c, period);
            QVERIFY2(gap.isEmpty(), qPrintable(gap));
        }
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

private:
    SideSession m_flag;
    SideSession m_holder;
};

VELMORA_TEST(TestIsolationLevels)
#include "tst_isolation_levels.moc"
