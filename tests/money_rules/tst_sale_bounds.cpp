// A payment is what a person can enter in the payment dialog: one line per method, each above
// zero but the change's, which is below it. Anything else (thousands of lines, a line of 0 beside
// the total, a method twice, a change line that gives nothing back, another company's method) is
// refused in words before the sale takes any lock or number, so it never holds anyone else up.
// And a sale that has to wait (for its register's count, held by a closing) holds no order number
// meanwhile: the branch's other new orders go on, and the numbers stay one after the other.
#include "database.h"
#include "in_flight.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

using velmora::test::BackendReply;

namespace {

QString methodOf(const SalesCompany &company, const QString &name)
{
    return Database::instance()
        .value(QStringLiteral("select payment_method_id::text from \"PAYMENT_METHODS\" "
                              "where company_id = $1::uuid and payment_method_name = $2"),
               {company.companyId, name})
        .toString();
}

qint64 numberOf(const QString &orderId)
{
    return Database::instance()
        .value(QStringLiteral("select order_number from \"ORDERS\" where order_id = $1::uuid"), {orderId})
        .toInteger(-1);
}

} // namespace

class TestSaleBounds final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("topes"));
        VERIFY_COMPANY(*m_company);
        m_other = std::make_unique<SalesCompany>(QStringLiteral("topes-otra"));
        VERIFY_COMPANY(*m_other);
        const SalesCompany &c = *m_company;
        m_credit = methodOf(c, QStringLiteral("Tarjeta de crédito"));
        m_transfer = methodOf(c, QStringLiteral("Transferencia"));
        QVERIFY(!m_credit.isEmpty() && !m_transfer.isEmpty());
        // Both registers have an open count, whose lock a closing holds.
        m_mainCount = c.openCount(c.mainRegister, 0);
        QVERIFY(!m_mainCount.isEmpty());
        QVERIFY(!c.openCount(c.hallRegister, 0).isEmpty());
        QVERIFY2(m_holder.isOpen(), qPrintable(m_holder.error()));
    }

    void cleanup() { QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error())); }

    // Everything a sale could wait for is held by an owner's session (the branch's order numbers,
    // both companies' payment methods, the open counts, the order being paid): a refused sale
    // answers all the same, and writes nothing.
    void refusedBeforeAnyWait_data()
    {
        QTest::addColumn<bool>("simpleSale"); // else the payment of a counter order of one soda
        QTest::addColumn<QString>("lines");
        for (const bool simpleSale : {true, false}) {
            const QString target = simpleSale ? QStringLiteral("simple sale") : QStringLiteral("payment");
            for (const char *lines :
                 {"thirty thousand lines of 0", "a line of 0 beside the total", "a method twice",
                  "a change line of 0", "a change line above 0", "another company's method"})
                QTest::newRow(qPrintable(target + QStringLiteral(": ") + QLatin1String(lines)))
                    << simpleSale << QString::fromLatin1(lines);
        }
    }

    void refusedBeforeAnyWait()
    {
        QFETCH(bool, simpleSale);
        QFETCH(QString, lines);
        const SalesCompany &c = *m_company;
        const auto [order, total] = saleOf(simpleSale);
        QVERIFY(simpleSale || !order.isEmpty());

        QJsonArray sent;
        if (lines == QStringLiteral("thirty thousand lines of 0")) {
            sent.append(paymentLine(c.cash, total));
            for (int i = 0; i < 30000; ++i)
                sent.append(paymentLine(c.debit, 0));
        } else if (lines == QStringLiteral("a line of 0 beside the total")) {
            sent = {paymentLine(c.cash, total), paymentLine(c.debit, 0)};
        } else if (lines == QStringLiteral("a method twice")) {
            sent = {paymentLine(c.cash, total - 400), paymentLine(c.cash, 400)};
        } else if (lines == QStringLiteral("a change line of 0")) {
            sent = {paymentLine(c.cash, total), paymentLine(c.change, 0)};
        } else {
            sent = {paymentLine(m_other->cash, total)};
        }

        const int before = orderCount();
        QVERIFY2(
            m_holder.exec(
                QStringLiteral("begin;"
                               "select 1 from app.counters where scope_id = '%1' for update;"
                               // Both companies' turns in key order, as any writer takes two turns of a step.
                               "select app.take_method_flags_turn(company, true) from (select company from "
                               "unnest(array['%2', '%3']::uuid[]) company order by company offset 0) turns;"
                               "select 1 from \"CASH_COUNTS\" where branch_id = '%1' and closed_at is null "
                               "for update;"
                               "select 1 from \"ORDERS\" where order_id = '%4' for update;")
                    .arg(c.branchId, c.companyId, m_other->companyId,
                         order.isEmpty() ? QStringLiteral("00000000-0000-4000-8000-000000000000") : order)),
            qPrintable(m_holder.error()));

        const BackendReply reply = send(simpleSale, sent, total, order);
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply)));
        QVERIFY2(!errorMessage(reply).isEmpty(), qPrintable(describe(reply)));
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        QCOMPARE(orderCount(), before);
        if (!simpleSale)
            QVERIFY(
                Database::instance()
                    .value(QStringLiteral("select paid_at is null from \"ORDERS\" where order_id = $1::uuid"),
                           {order})
                    .toBool());
    }

    // Which method is the change is read as it is once a change of the flags under way has
    // committed, so these are refused once the methods are locked: a change line that gives
    // nothing back, and a negative line of another method.
    void signFollowsTheChangeMethod_data()
    {
        QTest::addColumn<bool>("simpleSale");
        QTest::addColumn<bool>("changeAbove");
        for (const bool simpleSale : {true, false}) {
            const QString target = simpleSale ? QStringLiteral("simple sale") : QStringLiteral("payment");
            QTest::newRow(qPrintable(target + QStringLiteral(": a change line above 0")))
                << simpleSale << true;
            QTest::newRow(qPrintable(target + QStringLiteral(": a card line below 0")))
                << simpleSale << false;
        }
    }

    void signFollowsTheChangeMethod()
    {
        QFETCH(bool, simpleSale);
        QFETCH(bool, changeAbove);
        const SalesCompany &c = *m_company;
        const auto [order, total] = saleOf(simpleSale);
        QVERIFY(simpleSale || !order.isEmpty());
        const QJsonArray sent =
            changeAbove ? QJsonArray{paymentLine(c.cash, total - 100), paymentLine(c.change, 100)}
                        : QJsonArray{paymentLine(c.cash, total + 100), paymentLine(c.debit, -100)};
        const int before = orderCount();
        const BackendReply reply = send(simpleSale, sent, total, order);
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply)));
        QCOMPARE(orderCount(), before);
    }

    // What the dialogs send goes through: a line on every method with the change, a simple sale
    // whose whole amount is redeemed (a line of 0 on a total of 0), and an order of total 0 paid
    // with a line of 0 or with no line at all (the payment dialog finishes it without lines).
    void whatAPersonEntersGoesThrough_data()
    {
        QTest::addColumn<QString>("sale");
        QTest::newRow("a simple sale on every method, with change") << "every method";
        QTest::newRow("a simple sale whose whole amount is redeemed") << "redeemed";
        QTest::newRow("an order of total 0 paid with a line of 0") << "zero line";
        QTest::newRow("an order of total 0 paid without lines") << "no line";
    }

    void whatAPersonEntersGoesThrough()
    {
        QFETCH(QString, sale);
        const SalesCompany &c = *m_company;
        BackendReply reply;
        QString order;
        if (sale == QStringLiteral("every method") || sale == QStringLiteral("redeemed")) {
            const bool redeemed = sale == QStringLiteral("redeemed");
            const QString client = redeemed ? c.newClient(5000) : QString();
            QVERIFY(!redeemed || !client.isEmpty());
            QVERIFY(!redeemed || c.setLoyalty(false, 0, 5));
            const QJsonArray sent = redeemed
                                        ? QJsonArray{paymentLine(c.cash, 0)}
                                        : QJsonArray{paymentLine(c.cash, 500), paymentLine(c.debit, 300),
                                                     paymentLine(m_credit, 200), paymentLine(m_transfer, 100),
                                                     paymentLine(c.change, -100)};
            reply = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                           c.simpleSaleOf(sent, redeemed ? 0 : 1000, QString(), client,
                                          redeemed ? QJsonValue(1000) : QJsonValue()),
                           true);
            QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
            order = reply.json().array().at(0).toObject().value(QStringLiteral("order_id")).toString();
        } else {
            // A counter order with nothing on it: its total is 0.
            const BackendReply created = c.send("POST", QStringLiteral("/rest/v1/ORDERS"),
                                                {{QStringLiteral("cutlery"), 1},
                                                 {QStringLiteral("sector_id"), c.counterSector},
                                                 {QStringLiteral("branch_id"), c.branchId}},
                                                true);
            order = created.json().array().at(0).toObject().value(QStringLiteral("order_id")).toString();
            QVERIFY2(!order.isEmpty(), qPrintable(describe(created)));
            reply = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
                           c.paymentOf(order, sale == QStringLiteral("zero line")
                                                  ? QJsonArray{paymentLine(c.cash, 0)}
                                                  : QJsonArray{}));
            QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
        }
        QVERIFY(!order.isEmpty());
        QVERIFY(
            Database::instance()
                .value(QStringLiteral("select paid_at is not null from \"ORDERS\" where order_id = $1::uuid"),
                       {order})
                .toBool());
    }

    // A simple sale waits for its register's count, which a closing holds: meanwhile a counter
    // order and a simple sale into the other register are made at once, and once the count is let
    // go the waiting sale goes through with the next number.
    void aWaitingSaleHoldsNoNumber()
    {
        const SalesCompany &c = *m_company;
        const auto simpleSale = [&](const QString &registerId) {
            return c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                         c.simpleSaleOf({paymentLine(c.cash, 1000)}, 1000, registerId));
        };
        QVERIFY2(m_holder.holdCount(m_mainCount), qPrintable(m_holder.error()));
        RawRequest waiting = simpleSale(c.mainRegister);
        waiting.headers.append(qMakePair(QByteArray("Prefer"), QByteArray("return=representation")));
        InFlight held({waiting});
        QVERIFY(held.answeredOrHeldBy(m_holder));
        // Still waiting: it went no further than the count.
        QVERIFY(!held.answered());

        const BackendReply counter = c.send("POST", QStringLiteral("/rest/v1/ORDERS"),
                                            {{QStringLiteral("cutlery"), 1},
                                             {QStringLiteral("sector_id"), c.counterSector},
                                             {QStringLiteral("branch_id"), c.branchId}},
                                            true);
        QVERIFY2(counter.status == 201, qPrintable(describe(counter)));
        RawRequest other = simpleSale(c.hallRegister);
        other.headers.append(qMakePair(QByteArray("Prefer"), QByteArray("return=representation")));
        const BackendReply sold = fireAtOnce({other}).at(0);
        QVERIFY2(sold.status == 200, qPrintable(describe(sold)));
        QVERIFY(!held.answered());

        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply late = held.replies().at(0);
        QVERIFY2(late.status == 200, qPrintable(describe(late)));

        QList<qint64> numbers;
        for (const BackendReply &made : {counter, sold, late})
            numbers << numberOf(
                made.json().array().at(0).toObject().value(QStringLiteral("order_id")).toString());
        std::sort(numbers.begin(), numbers.end());
        QVERIFY2(numbers.first() > 0 && numbers.at(1) == numbers.first() + 1 &&
                     numbers.at(2) == numbers.first() + 2,
                 qPrintable(QStringLiteral("numbers %1, %2, %3")
                                .arg(numbers.at(0))
                                .arg(numbers.at(1))
                                .arg(numbers.at(2))));
        // The sale that waited took its number last.
        QCOMPARE(numberOf(late.json().array().at(0).toObject().value(QStringLiteral("order_id")).toString()),
                 numbers.last());
    }

private:
    // What a case sells: a simple sale of 1,000, with no order made beforehand, or the payment of
    // a closed counter order of one soda, 1,800. The order (empty for a simple sale, and when the
    // order could not be made) and the total.
    std::pair<QString, double> saleOf(bool simpleSale) const
    {
        if (simpleSale)
            return {QString(), 1000};
        const SalesCompany &c = *m_company;
        return {c.counterOrder({c.smallSoda}, true), 1800};
    }

    // The orders of the sample branch.
    int orderCount() const
    {
        return Database::instance()
            .value(QStringLiteral("select count(*)::int from \"ORDERS\" where branch_id = $1::uuid"),
                   {m_company->branchId})
            .toInt(-1);
    }

    // A simple sale of the total, or the payment of the order, with these lines.
    BackendReply send(bool simpleSale, const QJsonArray &lines, double total, const QString &order) const
    {
        const SalesCompany &c = *m_company;
        if (simpleSale)
            return c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                          c.simpleSaleOf(lines, total));
        return c.send("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"), c.paymentOf(order, lines));
    }

    std::unique_ptr<SalesCompany> m_company;
    std::unique_ptr<SalesCompany> m_other;
    QString m_credit;
    QString m_transfer;
    QString m_mainCount;
    SideSession m_holder;
};

VELMORA_TEST(TestSaleBounds)
#include "tst_sale_bounds.moc"
