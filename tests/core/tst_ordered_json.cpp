/*
 * Pins down the text that OrderedJson and formatReal produce, and the input the parser must
 * refuse. Most checks are exact string comparisons, so a change in number form, key order or
 * indentation shows up here. The table-driven tests take their rows from the matching _data slot.
 */
#include "kit/util/ordered_json.h"
#include "support/test_main.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestOrderedJson final : public QObject
{
    Q_OBJECT

private slots:
    void realTextForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1500.0 << "1500.0";
        QTest::newRow("negative whole") << -2.0 << "-2.0";
        QTest::newRow("fraction") << 0.1 << "0.1";
        // In binary, 0.1 + 0.2 is not the double nearest 0.3, so the shortest text that reads back
        // to the same value needs all 17 digits.
        QTest::newRow("sum keeps shortest digits") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("large plain") << 123456789012345680000.0 << "123456789012345680000.0";
        // Plain digits give way to an exponent between the row above and this one, and the
        // exponent form carries no ".0".
        QTest::newRow("1e21") << 1e21 << "1e+21";
        QTest::newRow("small plain") << 0.000001 << "0.000001";
        QTest::newRow("small exponent") << 1.5e-7 << "1.5e-7";
        QTest::newRow("nan") << std::nan("") << "NaN";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
    }
    void realTextForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatReal(value), text);
    }

    void keepsOrderAndKinds()
    {
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it survives only if whole
        // numbers stay integers.
        const QByteArray text = "{\"z\":1,\"a\":1500.0,\"big\":9007199254740993,\"s\":\"\xc3\xb1\\\"\\n\","
                                "\"l\":[true,null],\"o\":{}}";
        const auto parsed = OrderedJson::parse(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->keys(), QStringList({"z", "a", "big", "s", "l", "o"}));
        QVERIFY(parsed->value("a").isReal());
        QCOMPARE(parsed->value("big").toInteger(), Q_INT64_C(9007199254740993));
        QCOMPARE(parsed->toCompactJson(), text);
    }

    void indentedForm()
    {
        OrderedJson value = OrderedJson::object();
        value.insert("b", OrderedJson::array({1, 2.5}));
        value.insert("a", OrderedJson::object());
        // Inserting "b" again replaces its value but keeps its place ahead of "a".
        value.insert("b", OrderedJson::array({}));
        QCOMPARE(value.toIndentedJson(), QByteArray("{\n  \"b\": [],\n  \"a\": {}\n}"));
        value.insert("c", OrderedJson::array({OrderedJson::object({{"x", nullptr}})}));
        QCOMPARE(
            value.toIndentedJson(),
            QByteArray("{\n  \"b\": [],\n  \"a\": {},\n  \"c\": [\n    {\n      \"x\": null\n    }\n  ]\n}"));
    }

    void rejectsMalformed_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("trailing") << QByteArray("{} x");
        QTest::newRow("unterminated") << QByteArray("\"abc");
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
        // Two thousand open brackets must give an error, not exhaust the stack.
        QTest::newRow("deep") << QByteArray(2000, '[');
    }
    void rejectsMalformed()
    {
        QFETCH(QByteArray, text);
        QString error;
        QVERIFY(!OrderedJson::parse(text, &error));
        QVERIFY(!error.isEmpty());
    }
};

VELMORA_TEST(TestOrderedJson)
#include "tst_ordered_json.moc"
