/*
 * Checks how JSON values become typed numbers and lists of records, and how a record is written as
 * text. The table-driven tests parse a JSON array and take its first element as the value, then
 * fold the outcome into one string, so results, absence and exceptions share one expected column.
 */
#include "backend/schema/util/schema_util.h"

#include "describe.h"
#include "note_struct.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestSchemaUtil final : public QObject
{
    Q_OBJECT

private slots:
    void castToType_data()
    {
        QTest::addColumn<QByteArray>("json"); // one-element array; "[]" for no value
        QTest::addColumn<bool>("wantReal");
        QTest::addColumn<QString>("result");

        // The result is the number as text, "none" for an empty optional or "raises" for an
        // exception.
        QTest::newRow("whole real as int") << QByteArray("[2.0]") << false << "2";
        QTest::newRow("int as int") << QByteArray("[3]") << false << "3";
        QTest::newRow("fraction as int raises") << QByteArray("[2.5]") << false << "raises";
        QTest::newRow("text as int raises") << QByteArray("[\"3\"]") << false << "raises";
        QTest::newRow("bool as int raises") << QByteArray("[true]") << false << "raises";
        // This is 2^53 + 1, which a double cannot hold; a detour through double would give
        // 9007199254740992.
        QTest::newRow("64-bit int exact") << QByteArray("[9007199254740993]") << false << "9007199254740993";
        QTest::newRow("14-digit int") << QByteArray("[30712345678901]") << false << "30712345678901";
        QTest::newRow("negative int") << QByteArray("[-17]") << false << "-17";
        // A whole real keeps its ".0", which shows that the int was turned into a real.
        QTest::newRow("int as real") << QByteArray("[2]") << true << "2.0";
        QTest::newRow("real as real") << QByteArray("[0.1]") << true << "0.1";
        QTest::newRow("text as real raises") << QByteArray("[\"0.1\"]") << true << "raises";
        QTest::newRow("null int") << QByteArray("[null]") << false << "none";
        QTest::newRow("no value real") << QByteArray("[]") << true << "none";
    }
    void castToType()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, wantReal);
        QFETCH(QString, result);

        const QJsonArray array = QJsonDocument::fromJson(json).array();
        // JSON text cannot spell an undefined value, so "[]" stands for it, while "[null]" gives a
        // real null.
        const QJsonValue value = array.isEmpty() ? QJsonValue(QJsonValue::Undefined) : array.at(0);
        QString got;
        try {
            if (wantReal) {
                // The leading :: reaches the free function, which the slot of the same name would
                // otherwise hide.
                const auto real = ::castToType<double>(value);
                got = real ? formatReal(*real) : QStringLiteral("none");
            } else {
                const auto integer = ::castToType<qint64>(value);
                got = integer ? QString::number(*integer) : QStringLiteral("none");
            }
        } catch (const std::exception &) {
            got = QStringLiteral("raises");
        }
        QCOMPARE(got, result);
    }

    // The elements that give no record are left out, and the log says how many.
    void getStructList_data()
    {
        QTest::addColumn<QByteArray>("json"); // the value is element 0
        QTest::addColumn<QString>("titles");
        QTest::addColumn<int>("leftOut");

        // "none" means no list came back, an empty text means an empty list, and "-" stands for a
        // note without a title.
        QTest::newRow("objects around a number")
            << QByteArray("[[{\"title\":\"a\"},5,{\"title\":\"b\"}]]") << "a,b" << 1;
        // The text "{}" is not parsed as an object. It and the null are left out, and the empty
        // object gives a note without a title.
        QTest::newRow("texts and nulls are skipped") << QByteArray("[[\"{}\",null,{}]]") << "-" << 2;
        QTest::newRow("builder refusals are skipped")
            << QByteArray("[[{\"skip\":1},{\"title\":\"c\"}]]") << "c" << 1;
        QTest::newRow("empty list") << QByteArray("[[]]") << "" << 0;
        QTest::newRow("not a list") << QByteArray("[{\"title\":\"a\"}]") << "none" << 0;
        QTest::newRow("text") << QByteArray("[\"[]\"]") << "none" << 0;
    }
    void getStructList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, titles);
        QFETCH(int, leftOut);

        if (leftOut > 0)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^%1 elements .* left out").arg(leftOut)));
        // The warning announced above is matched first and does not count; any other fails the
        // row. Rows with 0 left out thus also check that nothing is logged.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const QJsonValue value = QJsonDocument::fromJson(json).array().at(0);
        const auto notes = ::getStructList<NoteStruct>(value, &NoteStruct::fromSerializableMap);
        QString got = QStringLiteral("none");
        if (notes) {
            QStringList list;
            for (const NoteStruct &note : *notes)
                list << note.title.value_or(QStringLiteral("-"));
            got = list.join(u',');
        }
        QCOMPARE(got, titles);
    }

    void builderErrorsPassThrough()
    {
        // A builder that returns nothing has its element skipped, but one that throws ends the
        // whole call: the title 5 is not a text, so the builder throws.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ::getStructList<NoteStruct>(
                                                         QJsonDocument::fromJson("[{\"title\":5}]").array(),
                                                         &NoteStruct::fromSerializableMap));
    }

    void recordSerializeIsCompactAndOrdered()
    {
        // The title comes first because it is inserted first, although "body" sorts before it. The
        // quotes are escaped and ñ stays as plain UTF-8.
        const NoteStruct note(QStringLiteral("z \"q\""), QStringLiteral("ñ"));
        QCOMPARE(note.serialize(), QString::fromUtf8("{\"title\":\"z \\\"q\\\"\",\"body\":\"\xc3\xb1\"}"));
    }
};

VELMORA_TEST(TestSchemaUtil)
#include "tst_schema_util.moc"
