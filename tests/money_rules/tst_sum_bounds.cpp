// The sums the backend works out keep to their columns' bound, and one past it is refused in
// words that name the figure and the bound, as the client's fields say theirs: an item's subtotal
// (a product at the bound, twice), a sub-order's total, an order's total with a new sub-order, a
// sale into a count whose income is at the bound, and a closing counted past it. The database's
// own refusal of a number out of range names neither. Each refusal changes nothing.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using velmora::test::BackendReply;

namespace {

// The largest amount a column of money keeps.
constexpr double kBound = 999999999999.99;
const QString kPast = QStringLiteral(" no puede superar $999,999,999,999.99.");

QJsonObject itemOf(const QString &variant, qint64 quantity)
{
    return {{QStringLiteral("product_variant_id"), variant}, {QStringLiteral("quantity"), quantity}};
}

} // namespace

class TestSumBounds final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("sumas"));
        VERIFY_COMPANY(*m_company);
        const SalesCompany &c = *m_company;
        // The milanesa costs as much as a price may.
        Database::instance().rows(QStringLiteral("update \"PRODUCT_VARIANTS\" set price = $2::numeric "
                                                 "where product_variant_id = $1::uuid returning 1"),
                                  {c.milanesa, QString::number(kBound, 'f', 2)});
        QVERIFY2(Database::instance().error().isEmpty(), qPrintable(Database::instance().error()));
        m_count = c.openCount(c.mainRegister, 0);
        QVERIFY(!m_count.isEmpty());
        m_countNumber = Database::instance()
                            .value(QStringLiteral("select cash_count_number from \"CASH_COUNTS\" "
                                                  "where cash_count_id = $1::uuid"),
                                   {m_count})
                            .toInteger(-1);
        QVERIFY(m_countNumber > 0);
    }

    void aSumPastItsBoundIsNamed_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("said");
        QTest::newRow("a product at the bound, twice")
            << "item" << QStringLiteral("El subtotal de 2 × «Milanesa con papas»") + kPast;
        QTest::newRow("two products at the bound in one sub-order")
            << "sub-order" << QStringLiteral("El total de la suborden") + kPast;
        QTest::newRow("a sub-order into an order at the bound")
            << "order" << QStringLiteral("El total de la orden") + kPast;
        QTest::newRow("a sale into a count at the bound")
            << "sale"
            << QStringLiteral("El total de ingresos del arqueo de caja #%1").arg(m_countNumber) + kPast +
                   QStringLiteral(" Ciérralo y abre otro para seguir registrando en esta caja.");
        QTest::newRow("a closing counted past the bound")
            << "closing" << QStringLiteral("El total contado del arqueo") + kPast;
    }
    void aSumPastItsBoundIsNamed()
    {
        QFETCH(QString, write);
        QFETCH(QString, said);
        const SalesCompany &c = *m_company;
        const QString subOrderPath = QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items");
        const auto subOrder = [&](const QString &order, const QJsonArray &items) {
            return c.send("POST", subOrderPath,
                          {{QStringLiteral("p_order_id"), order},
                           {QStringLiteral("p_comment"), QString()},
                           {QStringLiteral("p_sub_order_items"), items}});
        };
        const QString before = state();
        BackendReply refused;
        if (write == QStringLiteral("item") || write == QStringLiteral("sub-order")) {
            // A counter order with nothing in it yet.
            const QString order = c.send("POST", QStringLiteral("/rest/v1/ORDERS"),
                                         {{QStringLiteral("cutlery"), 1},
                                          {QStringLiteral("sector_id"), c.counterSector},
                                          {QStringLiteral("branch_id"), c.branchId}},
                                         true)
                                      .json()
                                      .array()
                                      .at(0)
                                      .toObject()
                                      .value(QStringLiteral("order_id"))
                                      .toString();
            QVERIFY(!order.isEmpty());
            const QJsonArray items = write == QStringLiteral("item")
                                         ? QJsonArray{itemOf(c.milanesa, 2)}
                                         : QJsonArray{itemOf(c.milanesa, 1), itemOf(c.milanesa, 1)};
            refused = subOrder(order, items);
        } else if (write == QStringLiteral("order")) {
            const QString order = c.counterOrder({c.milanesa}, false);
            QVERIFY(!order.isEmpty());
            refused = subOrder(order, QJsonArray{itemOf(c.smallSoda, 1)});
        } else if (write == QStringLiteral("sale")) {
            // The first sale takes the count's income to the bound; the second would pass it.
            const BackendReply first = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                                              c.simpleSaleOf({paymentLine(c.cash, kBound)}, kBound));
            QVERIFY2(succeeded(first), qPrintable(describe(first)));
            refused = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_order_simple"),
                             c.simpleSaleOf({paymentLine(c.cash, 1000)}, 1000));
        } else {
            const QJsonArray counted{QJsonObject{{QStringLiteral("payment_method_id"), c.cash},
                                                 {QStringLiteral("payment_method_amount"), kBound}},
                                     QJsonObject{{QStringLiteral("payment_method_id"), c.debit},
                                                 {QStringLiteral("payment_method_amount"), kBound}}};
            refused = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"),
                             c.closingOf(m_count, counted));
        }
        QVERIFY2(refused.status == 400, qPrintable(describe(refused)));
        QCOMPARE(errorCode(refused), QStringLiteral("22003"));
        QCOMPARE(errorMessage(refused), said);
        if (write == QStringLiteral("closing"))
            QCOMPARE(state(), before);
    }

private:
    // What a refused closing leaves as it was: the count and what was counted.
    QString state() const
    {
        return Database::instance()
            .value(QStringLiteral(
                       "select row_to_json(c)::text || coalesce((select json_agg(p)::text from "
                       "\"CASH_COUNT_PAYMENT_METHODS\" p where p.cash_count_id = c.cash_count_id), '') "
                       "from \"CASH_COUNTS\" c where c.cash_count_id = $1::uuid"),
                   {m_count})
            .toString();
    }

    std::unique_ptr<SalesCompany> m_company;
    QString m_count;
    qint64 m_countNumber = 0;
};

VELMORA_TEST(TestSumBounds)
#include "tst_sum_bounds.moc"
