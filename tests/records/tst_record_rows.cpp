// Reading answers into records, the one way screens and actions do it: what reads is kept in
// order, and what does not is left out with a warning that says why.
#include "backend/schema/structs/login_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/util/record_rows.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

QJsonValue parsed(const QByteArray &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QStringList idsOf(const QList<OrdersStruct> &orders)
{
    QStringList ids;
    for (const OrdersStruct &order : orders)
        ids << order.orderId();
    return ids;
}

} // namespace

class TestRecordRows final : public QObject
{
    Q_OBJECT

private slots:
    // Every row that reads, in order; a row of the wrong kinds or no object is left out, and the
    // warning counts them and names the first one's reason.
    void rowsOfAList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("warning"); // a pattern; empty: none
        QTest::newRow("all read") << QByteArray(R"([{"order_id":"a"},{"order_id":"b"}])")
                                  << QStringList{"a", "b"} << QString();
        QTest::newRow("empty list") << QByteArray("[]") << QStringList() << QString();
        QTest::newRow("a value of the wrong kind")
            << QByteArray(R"([{"order_id":"a"},{"order_id":7},{"order_id":"c"}])") << QStringList{"a", "c"}
            << QStringLiteral("^1 rows of an answer did not read as records and were left out; the first: "
                              "order_id");
        QTest::newRow("elements that are no object")
            << QByteArray(R"([1,{"order_id":"b"},"x"])") << QStringList{"b"}
            << QStringLiteral("^2 rows .* the first: the row is no object$");
        QTest::newRow("an error's object") << QByteArray(R"({"message":"boom"})") << QStringList()
                                           << QStringLiteral("^An answer read for its rows is no list$");
        QTest::newRow("no body") << QByteArray() << QStringList() << QString();
    }
    void rowsOfAList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QCOMPARE(idsOf(recordsFromRows<OrdersStruct>(parsed(body))), ids);
    }

    // The first row of a list answer: none for an empty list quietly, none with a warning when
    // that row does not read, even when a later one would.
    void firstRowOfAList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("id"); // empty: none
        QTest::addColumn<bool>("warns");
        QTest::newRow("row") << QByteArray(R"([{"order_id":"a"},{"order_id":"b"}])") << "a" << false;
        QTest::newRow("empty list") << QByteArray("[]") << QString() << false;
        QTest::newRow("no list") << QByteArray(R"({"order_id":"a"})") << QString() << false;
        QTest::newRow("first of the wrong kinds")
            << QByteArray(R"([{"order_id":7},{"order_id":"b"}])") << QString() << true;
        QTest::newRow("first no object") << QByteArray(R"([1,{"order_id":"b"}])") << QString() << true;
    }
    void firstRowOfAList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, id);
        QFETCH(bool, warns);
        if (warns)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("^The first row of an answer did not read")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const std::optional<OrdersStruct> first = firstRecordOf<OrdersStruct>(parsed(body));
        QCOMPARE(first.has_value(), !id.isEmpty());
        if (first)
            QCOMPARE(first->orderId(), id);
    }

    // An answer that is one object; anything else is none, with a warning.
    void oneObject()
    {
        const std::optional<LoginStruct> login =
            recordOf<LoginStruct>(parsed(R"({"access_token":"t","user":{"id":"u1"}})"));
        QVERIFY(login);
        QCOMPARE(login->accessToken(), QStringLiteral("t"));
        QCOMPARE(login->user().id(), QStringLiteral("u1"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^An answer did not read as its record: access_token")));
        QVERIFY(!recordOf<LoginStruct>(parsed(R"({"access_token":5})")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the row is no object$")));
        QVERIFY(!recordOf<LoginStruct>(parsed(R"([{"access_token":"t"}])")));
    }

    // One row on its own says why it did not read, and warns of nothing itself.
    void oneRowSaysWhy()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QString why;
        QVERIFY(readRecord<OrdersStruct>(QJsonObject{{"order_id", "a"}}, &why));
        QVERIFY(!readRecord<OrdersStruct>(QJsonObject{{"order_id", 7}}, &why));
        QVERIFY(why.startsWith(QStringLiteral("order_id")));
        QVERIFY(!readRecord<OrdersStruct>(QJsonValue(3), &why));
        QCOMPARE(why, QStringLiteral("the row is no object"));
    }
};

VELMORA_TEST(TestRecordRows)
#include "tst_record_rows.moc"
