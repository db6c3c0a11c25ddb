// What a company keeps in lists has stated bounds, refused in words: at most 50 payment methods
// (a payment takes a line, and a closing a row, per method, so the methods bound every sale's and
// every closing's work), however many one request sends and however many owners add at once; and
// a closing no more rows than the company has methods, refused before the closing waits for the
// count's turn, which the register's sales take.
#include "database.h"
#include "in_flight.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Payment methods named "<prefix> 1" … "<prefix> <count>", as one request's body.
QByteArray methods(const SalesCompany &c, const QString &prefix, int count)
{
    QJsonArray rows;
    for (int i = 1; i <= count; ++i)
        rows.append(
            QJsonObject{{QStringLiteral("company_id"), c.companyId},
                        {QStringLiteral("payment_method_name"), QStringLiteral("%1 %2").arg(prefix).arg(i)}});
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

velmora::test::BackendReply addMethods(const SalesCompany &c, const QString &prefix, int count)
{
    return velmora::test::TestBackend::instance().send("POST", QStringLiteral("/rest/v1/PAYMENT_METHODS"),
                                                       methods(c, prefix, count), c.acting());
}

qint64 methodCount(const SalesCompany &c)
{
    return Database::instance()
        .value(QStringLiteral("SELECT count(*) FROM \"PAYMENT_METHODS\" WHERE company_id = $1"),
               {c.companyId})
        .toInteger();
}

// A closing of the count with `rows` rows of cash.
RawRequest closing(const SalesCompany &c, const QString &count, int rows)
{
    QJsonArray counted;
    for (int i = 0; i < rows; ++i)
        counted.append(QJsonObject{{QStringLiteral("cash_count_id"), count},
                                   {QStringLiteral("payment_method_id"), c.cash},
                                   {QStringLiteral("payment_method_amount"), 1}});
    return c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"), c.closingOf(count, counted));
}

} // namespace

class TestListBounds final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        QVERIFY2(m_holder.isOpen(), qPrintable(m_holder.error()));
    }

    // A new company has the five default methods; 45 more fill it to the bound.
    void paymentMethodsPerCompany()
    {
        const SalesCompany c(QStringLiteral("metodos"));
        VERIFY_COMPANY(c);
        QCOMPARE(methodCount(c), 5);

        auto reply = addMethods(c, QStringLiteral("Vale"), 45);
        QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
        QCOMPARE(methodCount(c), 50);

        reply = addMethods(c, QStringLiteral("Cupón"), 1);
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply)));
        QCOMPARE(errorMessage(reply), QStringLiteral("Una empresa puede tener hasta 50 métodos de pago."));
        QCOMPARE(methodCount(c), 50);

        // A method removed makes room for another.
        QVERIFY(Database::instance().exec(
            QStringLiteral(
                "DELETE FROM \"PAYMENT_METHODS\" WHERE company_id = '%1' AND payment_method_name = 'Vale 45'")
                .arg(c.companyId)));
        reply = addMethods(c, QStringLiteral("Cupón"), 1);
        QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
        QCOMPARE(methodCount(c), 50);
    }

    // Another company's owner sending 20,000 at once stores none of them (a body of many more values
    // is refused by the gateway before it reaches the database).
    void manyMethodsInOneRequest()
    {
        const SalesCompany c(QStringLiteral("masivo"));
        VERIFY_COMPANY(c);
        const auto reply = addMethods(c, QStringLiteral("Método"), 20000);
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply).left(400)));
        QCOMPARE(methodCount(c), 5);
    }

    // Two owners add the last method the bound allows at the same moment: one of them gets it,
    // whichever comes first.
    void lastMethodAddedTwiceAtOnce()
    {
        const SalesCompany c(QStringLiteral("ultimo"));
        VERIFY_COMPANY(c);
        QCOMPARE(addMethods(c, QStringLiteral("Vale"), 44).status, 201);
        for (int round = 0; round < 5; ++round) {
            QList<RawRequest> requests;
            for (const char *name : {"Primero", "Segundo"})
                requests.append(RawRequest{
                    "POST", "/rest/v1/PAYMENT_METHODS",
                    methods(c, QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(round), 1), c.acting()});
            int added = 0;
            for (const auto &reply : fireAtOnce(requests)) {
                QVERIFY2(reply.status == 201 ||
                             (reply.status == 400 && errorCode(reply) == QStringLiteral("P0001")),
                         qPrintable(describe(reply)));
                added += reply.status == 201 ? 1 : 0;
            }
            QCOMPARE(added, 1);
            QCOMPARE(methodCount(c), 50);
            // Room for the next round.
            QVERIFY(Database::instance().exec(
                QStringLiteral(
                    "DELETE FROM \"PAYMENT_METHODS\" WHERE company_id = '%1' AND payment_method_name "
                    "LIKE '% %2 1'")
                    .arg(c.companyId)
                    .arg(round)));
        }
    }

    // While a sale into the count holds its turn, a closing with more rows than the company has
    // methods is answered at once; one the form can send waits for the sale, then closes the count.
    void closingRowsBounded_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("closed");
        QTest::newRow("one row more than the methods") << 6 << false;
        QTest::newRow("20,000 rows") << 20000 << false;
        QTest::newRow("a row per method") << 5 << true;
    }

    void closingRowsBounded()
    {
        QFETCH(int, rows);
        QFETCH(bool, closed);
        static const SalesCompany c(QStringLiteral("cierres"));
        VERIFY_COMPANY(c);
        const QString count = c.openCount(c.hallRegister, 0);
        QVERIFY(!count.isEmpty());
        QVERIFY2(m_holder.exec(QStringLiteral("begin; select app.take_count_turn('%1', false)").arg(count)),
                 qPrintable(m_holder.error()));
        InFlight inFlight({closing(c, count, rows)});
        QVERIFY(inFlight.answeredOrHeldBy(m_holder));
        QCOMPARE(inFlight.answered(), !closed);
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const auto reply = inFlight.replies().at(0);
        const bool open =
            Database::instance()
                .value(
                    QStringLiteral("SELECT closed_at IS NULL FROM \"CASH_COUNTS\" WHERE cash_count_id = $1"),
                    {count})
                .toBool();
        if (closed) {
            QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
            QVERIFY(!open);
            return;
        }
        QVERIFY2(reply.status == 400 && errorCode(reply) == QStringLiteral("P0001"),
                 qPrintable(describe(reply).left(400)));
        QCOMPARE(
            errorMessage(reply),
            QStringLiteral("Un cierre lleva una fila por método de pago como máximo, y la empresa tiene 5."));
        QVERIFY(open);
        QVERIFY(Database::instance().exec(
            QStringLiteral("DELETE FROM \"CASH_COUNTS\" WHERE cash_count_id = '%1'").arg(count)));
    }

private:
    SideSession m_holder;
};

VELMORA_TEST(TestListBounds)
#include "tst_list_bounds.moc"
