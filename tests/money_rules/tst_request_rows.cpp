// One request writes at most the stated number of rows into a table whose rows the backend
// numbers (new orders, movements, cash counts, tables), and a sub-order carries at most the stated
// number of items (app.request_bounds): a longer list is refused in words before it takes a number
// or a lock, so it is answered while a session of the owner's holds that number (or the order),
// and writes nothing; a list as long as the bound goes through, its rows numbered one after
// another.
#include "database.h"
#include "in_flight.h"
#include "sales_company.h"
#include "side_session.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <memory>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

int boundOf(const QString &table)
{
    return Database::instance().value(QStringLiteral("select app.request_rows_bound($1)"), {table}).toInt();
}

} // namespace

class TestRequestRows final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("filas-por-solicitud"));
        VERIFY_COMPANY(*m_company);
        QVERIFY2(m_holder.isOpen(), qPrintable(m_holder.error()));
        // A sector whose map has room for a list of tables, each in a place of its own (the size of
        // a map is the owner's to set: the client sends none).
        m_sector = Database::instance()
                       .value(QStringLiteral(
                                  "insert into \"SECTORS\" (branch_id, sector_name, description, \"rows\", "
                                  "\"columns\") values ($1::uuid, 'Patio', 'Mesas del patio', 20, 20) "
                                  "returning sector_id::text"),
                              {m_company->branchId})
                       .toString();
        QVERIFY2(!m_sector.isEmpty(), qPrintable(Database::instance().error()));
    }

    void listPastTheBound_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("held"); // what a writer of the table takes first, held by the session
        QTest::addColumn<QString>("message");
        QTest::newRow("new orders") << "ORDERS"
                                    << "number order"
                                    << "Una solicitud puede crear hasta %1 órdenes a la vez.";
        QTest::newRow("movements") << "CASH_REGISTER_MOVEMENTS"
                                   << "number movement"
                                   << "Una solicitud puede crear hasta %1 movimientos de caja a la vez.";
        QTest::newRow("cash counts") << "CASH_COUNTS"
                                     << "number cash_count"
                                     << "Una solicitud puede crear hasta %1 arqueos de caja a la vez.";
        QTest::newRow("tables without a number") << "TABLES"
                                                 << "sector"
                                                 << "Una solicitud puede crear hasta %1 mesas a la vez.";
    }

    void listPastTheBound()
    {
        QFETCH(QString, table);
        QFETCH(QString, held);
        QFETCH(QString, message);
        const int bound = boundOf(table);
        QVERIFY2(bound > 0, qPrintable(Database::instance().error()));
        const QString before = rowsOf(table);
        const QString take =
            held == QStringLiteral("sector")
                ? QStringLiteral("select app.advisory_turn('TABLE_NUMBERS', '%1', true)").arg(m_sector)
                : QStringLiteral("select app.next_number('%1', '%2')")
                      .arg(m_company->branchId, held.section(' ', 1));
        QVERIFY2(m_holder.exec(QStringLiteral("begin; ") + take), qPrintable(m_holder.error()));
        InFlight list({RawRequest{"POST", ("/rest/v1/" + table).toUtf8(), listOf(table, bound + 1),
                                  m_company->acting()}});
        const bool answered = list.answeredOrHeldBy(m_holder) && list.answered();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply reply = list.replies().at(0);
        QVERIFY2(answered, qPrintable(QStringLiteral("the list waited for what the session holds: ") +
                                      describe(reply)));
        QCOMPARE(reply.status, 400);
        QCOMPARE(errorCode(reply), QStringLiteral("P0001"));
        QCOMPARE(errorMessage(reply), message.arg(bound));
        QCOMPARE(rowsOf(table), before);
    }

    void listAtTheBound_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("number"); // the column that numbers the rows
        QTest::newRow("new orders") << "ORDERS"
                                    << "order_number";
        QTest::newRow("movements") << "CASH_REGISTER_MOVEMENTS"
                                   << "cash_register_movement_number";
        QTest::newRow("tables without a number") << "TABLES"
                                                 << "table_number";
    }

    void listAtTheBound()
    {
        QFETCH(QString, table);
        QFETCH(QString, number);
        const int bound = boundOf(table);
        const BackendReply reply = TestBackend::instance().send(
            "POST", "/rest/v1/" + table, listOf(table, bound),
            m_company->acting() + HeaderPairs{{"Prefer", "return=representation"}});
        QCOMPARE(reply.status, 201);
        QList<qint64> numbers;
        for (const QJsonValue &row : reply.json().array())
            numbers << row[number].toInteger();
        std::sort(numbers.begin(), numbers.end());
        QCOMPARE(numbers.size(), bound);
        QVERIFY2(numbers.first() > 0 && numbers.last() - numbers.first() == bound - 1,
                 qPrintable(QStringLiteral("numbers %1 to %2").arg(numbers.first()).arg(numbers.last())));
    }

    // A sub-order's items: one past the bound is refused before the order is locked, so while a
    // session holds the order; as many as the bound are taken.
    void subOrderItems()
    {
        const SalesCompany &c = *m_company;
        const QString order = c.counterOrder({c.smallSoda}, false);
        QVERIFY(!order.isEmpty());
        const int bound = boundOf(QStringLiteral("SUB_ORDER_ITEMS"));
        QVERIFY(bound > 0);
        const auto subOrder = [&](int items) {
            QJsonArray list;
            for (int i = 0; i < items; ++i)
                list.append(QJsonObject{{QStringLiteral("product_variant_id"), c.milanesa},
                                        {QStringLiteral("quantity"), 1}});
            return c.raw("POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
                         {{QStringLiteral("p_order_id"), order},
                          {QStringLiteral("p_comment"), QString()},
                          {QStringLiteral("p_sub_order_items"), list}});
        };
        QVERIFY2(
            m_holder.exec(QStringLiteral("begin; select 1 from \"ORDERS\" where order_id = '%1' for update")
                              .arg(order)),
            qPrintable(m_holder.error()));
        InFlight tooLong({subOrder(bound + 1)});
        const bool answered = tooLong.answeredOrHeldBy(m_holder) && tooLong.answered();
        QVERIFY2(m_holder.exec(QStringLiteral("rollback")), qPrintable(m_holder.error()));
        const BackendReply refused = tooLong.replies().at(0);
        QVERIFY2(answered,
                 qPrintable(QStringLiteral("the sub-order waited for its order: ") + describe(refused)));
        QCOMPARE(refused.status, 400);
        QCOMPARE(errorMessage(refused),
                 QStringLiteral("Una suborden puede tener hasta %1 productos.").arg(bound));

        const QList<BackendReply> taken = fireAtOnce({subOrder(bound)});
        QVERIFY2(taken.at(0).status == 204, qPrintable(describe(taken.at(0))));
        QCOMPARE(
            Database::instance()
                .value(QStringLiteral("select count(*)::int from \"SUB_ORDER_ITEMS\" i join \"SUB_ORDERS\" s "
                                      "using (sub_order_id) where s.order_id = $1::uuid"),
                       {order})
                .toInt(),
            bound + 1);
    }

private:
    // `rows` new rows of the table in the company's branch, as one JSON list.
    QByteArray listOf(const QString &table, int rows) const
    {
        const SalesCompany &c = *m_company;
        QJsonArray list;
        for (int i = 0; i < rows; ++i) {
            if (table == QStringLiteral("ORDERS"))
                list.append(QJsonObject{{QStringLiteral("cutlery"), 1},
                                        {QStringLiteral("sector_id"), c.counterSector},
                                        {QStringLiteral("branch_id"), c.branchId}});
            else if (table == QStringLiteral("CASH_REGISTER_MOVEMENTS"))
                list.append(QJsonObject{{QStringLiteral("cash_register_id"), c.hallRegister},
                                        {QStringLiteral("payment_method_id"), c.cash},
                                        {QStringLiteral("cash_register_movement_amount"), -10},
                                        {QStringLiteral("branch_id"), c.branchId}});
            else if (table == QStringLiteral("CASH_COUNTS"))
                list.append(QJsonObject{{QStringLiteral("cash_register_id"), c.mainRegister},
                                        {QStringLiteral("initial_amount"), 0}});
            else
                list.append(QJsonObject{{QStringLiteral("sector_id"), m_sector},
                                        {QStringLiteral("x_axis"), i % 20},
                                        {QStringLiteral("y_axis"), i / 20}});
        }
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    }

    // How many rows the table has in the company's branch, to see that a refused list wrote none.
    QString rowsOf(const QString &table) const
    {
        const QString scope = table == QStringLiteral("TABLES")
                                  ? QStringLiteral("sector_id = '%1'").arg(m_sector)
                                  : QStringLiteral("branch_id = '%1'").arg(m_company->branchId);
        return Database::instance()
            .value(QStringLiteral("select count(*)::text from \"%1\" where %2").arg(table, scope))
            .toString();
    }

    std::unique_ptr<SalesCompany> m_company;
    QString m_sector;
    SideSession m_holder;
};

VELMORA_TEST(TestRequestRows)
#include "tst_request_rows.moc"
