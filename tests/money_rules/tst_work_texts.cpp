// The comments written at work (of an order, a sub-order and its products, a count's opening and
// closing, a movement) follow the rule of a description: at most 1000 characters, line breaks and
// tabs but no other control character, nothing that overrides the writing direction. Every device
// that lists the branch's orders or the register's counts reads them, so a comment of megabytes
// would travel to each. A refusal is the backend's own (P0001, in Spanish, naming the field and
// the bound), and nothing is stored.
#include "database.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A comment of `length` characters that no other row holds.
QString comment(int length)
{
    // The number is below 1000000000, so the text before the padding is at most 15 characters.
    // leftJustified() pads with x up to `length` but never cuts, so the result has exactly
    // `length` characters only from 15 upwards; the shortest asked for here is 20. The random
    // number lets the count by comment find this row and not one left by an earlier one.
    return QStringLiteral("Nota %1 ")
        .arg(QRandomGenerator::global()->bounded(1000000000))
        .leftJustified(length, u'x');
}

} // namespace

// Each data row writes one comment through the backend's REST interface, then counts the rows
// holding it straight in the database, so a refusal is checked by what was stored as well as by
// the reply.
class TestWorkTexts final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VERIFY_STAND_IN();
        m_company = std::make_unique<SalesCompany>(QStringLiteral("comentarios"));
        VERIFY_COMPANY(*m_company);
    }

    void commentsAreBounded_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");

        // Each target gets the pair on either side of the bound, 1000 and 1001 characters, because
        // each comment lives in a column of its own or arrives by another route.
        const QString targets[] = {QStringLiteral("new order"),     QStringLiteral("order"),
                                   QStringLiteral("sub-order"),     QStringLiteral("item"),
                                   QStringLiteral("count opening"), QStringLiteral("count closing"),
                                   QStringLiteral("movement")};
        for (const QString &t : targets) {
            // The row's name, alive until the end of the statement that hands it to newRow().
            const auto row = [&t](const char *what) {
                return (t + QStringLiteral(", ") + QLatin1String(what)).toUtf8();
            };
            QTest::newRow(row("1000 characters").constData()) << t << comment(1000) << true;
            QTest::newRow(row("1001 characters").constData()) << t << comment(1001) << false;
        }
        // Far past the bound, the refusal must still be the one that names the comment, as for
        // 1001 characters.
        QTest::newRow("order, 9.5 MB") << "order" << comment(9500000) << false;
        QTest::newRow("order, several lines")
            << "order" << comment(20) + QStringLiteral("\nSin sal.\tMesa del fondo.") << true;
        // At 21 characters the length is no reason to refuse, so only the control character can
        // be.
        QTest::newRow("order, a bell") << "order" << comment(20) + QStringLiteral("\u0007") << false;
        QTest::newRow("movement, a text that reads backwards")
            << "movement" << comment(20) + QStringLiteral("\u202Eoleih") << false;
    }

    void commentsAreBounded()
    {
        QFETCH(QString, target);
        QFETCH(QString, value);
        QFETCH(bool, stored);
        const SalesCompany &c = *m_company;
        Database &db = Database::instance();

        // Each branch sets these two for the count of stored rows; several also use `column` as
        // the key of the JSON they send.
        QString table;
        QString column;
        QString openCount; // a count this row opened, removed again at the end
        velmora::test::BackendReply reply;
        if (target == QStringLiteral("new order") || target == QStringLiteral("order")) {
            table = QStringLiteral("ORDERS");
            column = QStringLiteral("order_comment");
            QJsonObject order{{QStringLiteral("cutlery"), 1},
                              {QStringLiteral("sector_id"), c.counterSector},
                              {QStringLiteral("branch_id"), c.branchId}};
            // An order's comment can arrive with the insert or by a later change, and both ways
            // are tried. For "order" the row is first made without a comment, so the PATCH alone
            // carries the value.
            if (target == QStringLiteral("new order")) {
                order.insert(column, value);
                reply = c.send("POST", QStringLiteral("/rest/v1/ORDERS"), order);
            } else {
                const QString id = c.send("POST", QStringLiteral("/rest/v1/ORDERS"), order, true)
                                       .json()
                                       .array()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("order_id"))
                                       .toString();
                // A failed insert gives no array to read, which ends as an empty id and stops the
                // row here.
                QVERIFY(!id.isEmpty());
                reply = c.send("PATCH", "/rest/v1/ORDERS?order_id=eq." + id, {{column, value}});
            }
        } else if (target == QStringLiteral("sub-order") || target == QStringLiteral("item")) {
            const QString order = c.counterOrder({c.smallSoda}, false);
            QVERIFY(!order.isEmpty());
            QJsonObject item{{QStringLiteral("product_variant_id"), c.milanesa},
                             {QStringLiteral("quantity"), 1}};
            // Stays empty for "item", so a refusal there can only concern the product's comment.
            // Both targets go through the same call.
            QString subOrderComment;
            if (target == QStringLiteral("sub-order")) {
                table = QStringLiteral("SUB_ORDERS");
                column = QStringLiteral("sub_order_comment");
                subOrderComment = value;
            } else {
                table = QStringLiteral("SUB_ORDER_ITEMS");
                column = QStringLiteral("sub_order_item_comment");
                item.insert(column, value);
            }
            reply = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_create_sub_order_and_sub_order_items"),
                           {{QStringLiteral("p_order_id"), order},
                            {QStringLiteral("p_comment"), subOrderComment},
                            {QStringLiteral("p_sub_order_items"), QJsonArray{item}}});
        } else if (target == QStringLiteral("count opening")) {
            table = QStringLiteral("CASH_COUNTS");
            column = QStringLiteral("initial_comment");
            reply = c.send("POST", QStringLiteral("/rest/v1/CASH_COUNTS"),
                           {{QStringLiteral("cash_register_id"), c.hallRegister},
                            {QStringLiteral("initial_amount"), 0},
                            {column, value}},
                           true);
            // A refused opening yields no id, so `openCount` stays empty and there is nothing to
            // delete.
            openCount =
                reply.json().array().at(0).toObject().value(QStringLiteral("cash_count_id")).toString();
        } else if (target == QStringLiteral("count closing")) {
            table = QStringLiteral("CASH_COUNTS");
            column = QStringLiteral("final_comment");
            // The count is opened without the comment under test. It stays open if the closing is
            // refused, so its id is kept for the removal either way.
            openCount = c.openCount(c.hallRegister, 0);
            QVERIFY(!openCount.isEmpty());
            reply = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_close_cash_count"),
                           c.closingOf(openCount, QJsonArray(), value));
        } else {
            table = QStringLiteral("CASH_REGISTER_MOVEMENTS");
            column = QStringLiteral("cash_register_movement_comment");
            reply = c.send("POST", QStringLiteral("/rest/v1/CASH_REGISTER_MOVEMENTS"),
                           {{QStringLiteral("cash_register_id"), c.hallRegister},
                            {QStringLiteral("payment_method_id"), c.cash},
                            {QStringLiteral("cash_register_movement_amount"), -100},
                            {column, value},
                            {QStringLiteral("branch_id"), c.branchId}});
        }
        // The table and column names are spliced in because SQL parameters can only stand for
        // values; the comment itself is bound as $1.
        const qint64 rows =
            db.value(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2 = $1").arg(table, column), {value})
                .toInteger();
        // This has to come after the counting, which would otherwise miss the stored comment, and
        // before the checks below, since a failed check returns at once and would leave the count
        // on the hall register that other rows use.
        if (!openCount.isEmpty())
            QVERIFY2(
                db.exec(
                    QStringLiteral("DELETE FROM \"CASH_COUNTS\" WHERE cash_count_id = '%1'").arg(openCount)),
                qPrintable(db.error()));

        // An empty outcome means that the reply and the number of rows both fit `stored`.
        const QString outcome = storedOrRefused(reply, rows, stored);
        QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
        // The prefix tells the refusal of the comment from one made for another reason, which
        // would also leave nothing stored.
        if (!stored)
            QVERIFY2(errorMessage(reply).startsWith(QStringLiteral("El comentario")),
                     qPrintable(errorMessage(reply)));
    }

private:
    std::unique_ptr<SalesCompany> m_company;
};

VELMORA_TEST(TestWorkTexts)
#include "tst_work_texts.moc"
