/*
 * Checks the text forms that parameters take when written and read back. serializeParam and
 * deserializeParam are tested apart against fixed texts, then together in a round trip; the struct
 * readers, toString forms, equality and hashes follow. Decoded values are compared through
 * describe(), and a MessageCapture tells quiet failures from those that print an error. Many rows
 * come in pairs that differ in just that, so a change in what is printed breaks tests even when
 * the value stays the same.
 */
#include "kit/nav/serialization_util.h"

#include "backend/schema/util/schema_util.h"
#include "describe.h"
#include "message_capture.h"
#include "note_struct.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

// Table columns hold their values through Qt's metatype system, so both types are declared to it.
Q_DECLARE_METATYPE(ParamType)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The typed builder serves the readers that return NoteStruct; the erased one below is made from
// it for calls that return a QVariant. They must stay in this order, as the second is initialised
// from the first.
const RecordBuilder<NoteStruct> kNoteBuilder = &NoteStruct::fromSerializableMap;
const StructBuilder kErasedNoteBuilder = eraseRecordBuilder(kNoteBuilder);

// Every text is filled, and the name holds quotes and an accent, so the expected JSON shows
// escaping and UTF-8 as well as member order.
CvPlace samplePlace()
{
    CvPlace place;
    place.latLng = LatLng(-34.6037, -58.3816);
    place.name = QStringLiteral("Café \"Tortoni\"");
    place.address = QStringLiteral("Av. de Mayo 825");
    place.city = QStringLiteral("CABA");
    place.state = QStringLiteral("Buenos Aires");
    place.country = QStringLiteral("AR");
    place.zipCode = QStringLiteral("C1084");
    return place;
}

} // namespace

class TestSerializationUtil final : public QObject
{
    Q_OBJECT

private slots:
    void serialize_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ParamType>("type");
        QTest::addColumn<bool>("isList");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("printsMessage");

        const double inf = std::numeric_limits<double>::infinity();
        // Whole reals keep ".0", and the next row shows that an integer variant is written the
        // same way when the type asks for a real.
        QTest::newRow("whole real") << QVariant(1500.0) << ParamType::Double << false << "1500.0" << false;
        QTest::newRow("integer as real") << QVariant(1500) << ParamType::Double << false << "1500.0" << false;
        QTest::newRow("negative whole real")
            << QVariant(-2.0) << ParamType::Double << false << "-2.0" << false;
        QTest::newRow("fraction") << QVariant(0.1) << ParamType::Double << false << "0.1" << false;
        // Exponents have a sign when positive and no padding zero: "1e+21", and "1.5e-7" rather
        // than "1.5e-07".
        QTest::newRow("1e21") << QVariant(1e21) << ParamType::Double << false << "1e+21" << false;
        QTest::newRow("small exponent")
            << QVariant(1.5e-7) << ParamType::Double << false << "1.5e-7" << false;
        // These words are not JSON numbers; the reader takes the same spellings back, as the
        // deserialize rows show.
        QTest::newRow("nan") << QVariant(std::nan("")) << ParamType::Double << false << "NaN" << false;
        QTest::newRow("-infinity") << QVariant(-inf) << ParamType::Double << false << "-Infinity" << false;
        // The text holds a readable number, yet no conversion is tried: the variant's own type has
        // to fit.
        QTest::newRow("text as real fails")
            << QVariant(QStringLiteral("1")) << ParamType::Double << false << "none" << true;
        QTest::newRow("int") << QVariant(7) << ParamType::Int << false << "7" << false;
        QTest::newRow("negative int") << QVariant(-42) << ParamType::Int << false << "-42" << false;
        // 2^53 + 1 would lose its last unit on the way through a double.
        QTest::newRow("64-bit int exact") << QVariant(Q_INT64_C(9007199254740993)) << ParamType::Int << false
                                          << "9007199254740993" << false;
        QTest::newRow("fraction as int fails") << QVariant(2.5) << ParamType::Int << false << "none" << true;
        QTest::newRow("false") << QVariant(false) << ParamType::Bool << false << "false" << false;
        QTest::newRow("true") << QVariant(true) << ParamType::Bool << false << "true" << false;
        // A missing value is no error: it gives no text and prints nothing, with or without list
        // mode.
        QTest::newRow("missing value") << QVariant() << ParamType::Int << false << "none" << false;
        QTest::newRow("missing list") << QVariant() << ParamType::Int << true << "none" << false;
        QTest::newRow("text") << QVariant(QStringLiteral("hola ñ")) << ParamType::String << false << "hola ñ"
                              << false;
        // An empty text is a value, not an absence; the has_value check in the test keeps the two
        // apart.
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << ParamType::String << false << ""
                                    << false;
        QTest::newRow("number as text fails") << QVariant(5) << ParamType::String << false << "none" << true;
        // Written as milliseconds since the epoch, with no zone in the text. Instants before 1970
        // come out negative, as in the next row.
        QTest::newRow("date-time") << QVariant(
                                          QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1700000000123), Qt::UTC))
                                   << ParamType::DateTime << false << "1700000000123" << false;
        QTest::newRow("date-time before the epoch")
            << QVariant(QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC)) << ParamType::DateTime << false
            << "-1500" << false;
        // Start and end are joined by '|', which the reader splits on.
        QTest::newRow("date-time range")
            << QVariant::fromValue(DateTimeRange(QDateTime::fromMSecsSinceEpoch(1, Qt::UTC),
                                                 QDateTime::fromMSecsSinceEpoch(86400000, Qt::UTC)))
            << ParamType::DateTimeRange << false << "1|86400000" << false;
        QTest::newRow("point") << QVariant::fromValue(LatLng(-34.6, -58.4)) << ParamType::LatLng << false
                               << "-34.6,-58.4" << false;
        QTest::newRow("origin") << QVariant::fromValue(LatLng()) << ParamType::LatLng << false << "0.0,0.0"
                                << false;
        // The point is stored as a text inside the object, in the same "lat,lng" form it has when
        // written alone.
        QTest::newRow("place")
            << QVariant::fromValue(samplePlace()) << ParamType::CvPlace << false
            << QString::fromUtf8(
                   "{\"latLng\":\"-34.6037,-58.3816\",\"name\":\"Caf\xc3\xa9 "
                   "\\\"Tortoni\\\"\",\"address\":\"Av. de Mayo 825\",\"city\":\"CABA\",\"state\":\"Buenos "
                   "Aires\",\"country\":\"AR\",\"zipCode\":\"C1084\"}")
            << false;
        // The size 3 is given because the data begins with a zero byte, where a plain C string
        // would end. Bytes are written as unsigned numbers, so \xff is 255, and the measures that
        // were not set become null.
        QTest::newRow("uploaded file")
            << QVariant::fromValue(
                   CvUploadedFile(QStringLiteral("a.png"), QByteArray("\x00\xff\x10", 3), 100.0))
            << ParamType::CvUploadedFile << false
            << "{\"name\":\"a.png\",\"bytes\":[0,255,16],\"height\":100.0,\"width\":null,\"blurHash\":null}"
            << false;
        // "b" stays before "a"; a QJsonObject would sort them. The integer 1 also stays apart from
        // reals such as 1.5.
        QTest::newRow("json keeps member order")
            << QVariant::fromValue(OrderedJson::object({{"b", 1}, {"a", 1.5}, {"n", nullptr}}))
            << ParamType::JSON << false << "{\"b\":1,\"a\":1.5,\"n\":null}" << false;
        // A plain variant list is accepted as JSON too, and 1 and 2.0 keep their kinds.
        QTest::newRow("json list") << QVariant(QVariantList{1, QStringLiteral("x"), 2.0}) << ParamType::JSON
                                   << false << "[1,\"x\",2.0]" << false;
        QTest::newRow("record") << structParam(NoteStruct(QStringLiteral("a"), QStringLiteral("b")))
                                << ParamType::DataStruct << false << "{\"title\":\"a\",\"body\":\"b\"}"
                                << false;
        // Fields that are not set are left out by NoteStruct rather than written as null.
        QTest::newRow("empty record")
            << structParam(NoteStruct()) << ParamType::DataStruct << false << "{}" << false;
        // Unlike a wrong type for the other kinds, a value that is no record prints no message.
        QTest::newRow("not a record gives none quietly")
            << QVariant(QStringLiteral("{}")) << ParamType::DataStruct << false << "none" << false;
        // List mode writes each element in its own text form and puts those texts in a JSON array,
        // so even ints appear in quotes.
        QTest::newRow("list of ints")
            << QVariant(QVariantList{1, -2, Q_INT64_C(9007199254740993)}) << ParamType::Int << true
            << "[\"1\",\"-2\",\"9007199254740993\"]" << false;
        // Of four elements two survive: 1.5 and 2, which becomes "2.0". The text fails and prints
        // the one message, and the missing value drops out silently.
        QTest::newRow("list drops failed elements")
            << QVariant(QVariantList{1.5, QStringLiteral("x"), QVariant(), 2}) << ParamType::Double << true
            << "[\"1.5\",\"2.0\"]" << true;
        // The record texts are strings inside the array, so their quotes are escaped a second
        // time.
        QTest::newRow("list of records")
            << structListParam(QList<NoteStruct>{NoteStruct(QStringLiteral("a")), NoteStruct()})
            << ParamType::DataStruct << true << "[\"{\\\"title\\\":\\\"a\\\"}\",\"{}\"]" << false;
        // A list of a concrete type works like a QVariantList here; the caller need not convert it
        // first.
        QTest::newRow("typed list of points")
            << QVariant::fromValue(QList<LatLng>{LatLng(1, 2), LatLng(-0.5, 0)}) << ParamType::LatLng << true
            << "[\"1.0,2.0\",\"-0.5,0.0\"]" << false;
        QTest::newRow("text list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("\"b\"")})
                                   << ParamType::String << true << "[\"a\",\"\\\"b\\\"\"]" << false;
        // An empty list gives "[]", which the reader can tell from no value.
        QTest::newRow("empty list") << QVariant(QVariantList()) << ParamType::String << true << "[]" << false;
        QTest::newRow("list mode needs a list")
            << QVariant(QStringLiteral("abc")) << ParamType::String << true << "none" << true;
        QTest::newRow("list mode number") << QVariant(5) << ParamType::Int << true << "none" << true;
        // Alpha is left out when the colour is opaque. Otherwise it comes last: red 1, green 2,
        // blue 3 and alpha 4 give "#01020304".
        QTest::newRow("opaque colour")
            << QVariant(QColor(255, 0, 0)) << ParamType::Color << false << "#ff0000" << false;
        QTest::newRow("translucent colour")
            << QVariant(QColor(1, 2, 3, 4)) << ParamType::Color << false << "#01020304" << false;
    }
    void serialize()
    {
        QFETCH(QVariant, value);
        QFETCH(ParamType, type);
        QFETCH(bool, isList);
        QFETCH(QString, text);
        QFETCH(bool, printsMessage);

        // Has to be in place before the call, as it sees only what is printed while it lives.
        MessageCapture capture;
        const std::optional<QString> result = serializeParam(value, type, isList);
        QCOMPARE(result.value_or(QStringLiteral("none")), text);
        // A result that really read "none" would pass the line above, so presence is checked on
        // its own.
        QCOMPARE(result.has_value(), text != u"none");
        const QStringList messages = capture.messages();
        // One message at most is expected, even where several list elements are dropped.
        QCOMPARE(messages.size(), printsMessage ? 1 : 0);
        if (printsMessage)
            QVERIFY2(messages.first().startsWith(u"Error serializing parameter: "),
                     qPrintable(messages.first()));
    }

    void deserialize_data()
    {
        // Optional, so that a missing text, T(), differs from an empty one, T("").
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<ParamType>("type");
        QTest::addColumn<bool>("withBuilder");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("printsMessage");

        using T = std::optional<QString>;
        QTest::newRow("int") << T("42") << ParamType::Int << false << "int:42" << false;
        // Blanks around the number and a leading plus are accepted.
        QTest::newRow("int with blanks and sign") << T(" +5 ") << ParamType::Int << false << "int:5" << false;
        QTest::newRow("negative int") << T("-7") << ParamType::Int << false << "int:-7" << false;
        QTest::newRow("64-bit int exact")
            << T("9007199254740993") << ParamType::Int << false << "int:9007199254740993" << false;
        // Unreadable ints give no value quietly, while unreadable reals further down print an
        // error. The two must not be made alike.
        QTest::newRow("int abc quiet") << T("abc") << ParamType::Int << false << "none" << false;
        QTest::newRow("int fraction quiet") << T("1.5") << ParamType::Int << false << "none" << false;
        // This is 2^63, one more than the largest qint64; it is refused rather than wrapped or
        // clamped.
        QTest::newRow("int beyond 64 bits quiet")
            << T("9223372036854775808") << ParamType::Int << false << "none" << false;
        QTest::newRow("real") << T("1500.0") << ParamType::Double << false << "double:1500.0" << false;
        QTest::newRow("integer text as real")
            << T("5") << ParamType::Double << false << "double:5.0" << false;
        QTest::newRow("exponent with blanks")
            << T(" -1.5e3 ") << ParamType::Double << false << "double:-1500.0" << false;
        QTest::newRow("real NaN") << T("NaN") << ParamType::Double << false << "double:NaN" << false;
        QTest::newRow("real Infinity")
            << T("-Infinity") << ParamType::Double << false << "double:-Infinity" << false;
        QTest::newRow("real abc fails") << T("abc") << ParamType::Double << false << "none" << true;
        // An empty text is not treated as missing: a real cannot be read from it, so an error is
        // printed.
        QTest::newRow("real empty fails") << T("") << ParamType::Double << false << "none" << true;
        QTest::newRow("real hex fails") << T("0x10") << ParamType::Double << false << "none" << true;
        QTest::newRow("text") << T(" as is ") << ParamType::String << false << "text: as is " << false;
        QTest::newRow("true") << T("true") << ParamType::Bool << false << "bool:true" << false;
        // Only the exact lower-case word gives true; other texts give false, not an error.
        QTest::newRow("TRUE is false") << T("TRUE") << ParamType::Bool << false << "bool:false" << false;
        QTest::newRow("anything else is false")
            << T("1") << ParamType::Bool << false << "bool:false" << false;
        QTest::newRow("missing text") << T() << ParamType::String << false << "none" << false;
        // The instant comes back on the local clock, whatever clock it had when it was written.
        QTest::newRow("date-time local")
            << T("1700000000123") << ParamType::DateTime << false << "time:1700000000123 local" << false;
        // The limit is 100,000,000 days of 86,400,000 ms on either side of the epoch. The value at
        // the limit is read; one millisecond past it fails with a message.
        QTest::newRow("date-time at the limit") << T("-8640000000000000") << ParamType::DateTime << false
                                                << "time:-8640000000000000 local" << false;
        QTest::newRow("date-time beyond the limit fails")
            << T("8640000000000001") << ParamType::DateTime << false << "none" << true;
        // A text that is not an integer is refused quietly, unlike an integer that is out of
        // range.
        QTest::newRow("date-time not an integer quiet")
            << T("2024-01-01") << ParamType::DateTime << false << "none" << false;
        QTest::newRow("range") << T("1|86400000") << ParamType::DateTimeRange << false
                               << "range:1 local|86400000 local" << false;
        // A wrong number of parts gives no value quietly. With two parts that are not integers, as
        // in "a|b", an error is printed.
        QTest::newRow("range without separator quiet")
            << T("1-2") << ParamType::DateTimeRange << false << "none" << false;
        QTest::newRow("range of three parts quiet")
            << T("1|2|3") << ParamType::DateTimeRange << false << "none" << false;
        QTest::newRow("range of non-integers fails")
            << T("a|b") << ParamType::DateTimeRange << false << "none" << true;
        // Blanks around each number are dropped, and the whole number -2 is read as the real -2.0.
        QTest::newRow("point with blanks")
            << T(" 1.5 , -2 ") << ParamType::LatLng << false << "LatLng(lat: 1.5, lng: -2.0)" << false;
        // The same split as for ranges: a wrong count is quiet, while two parts that are not
        // numbers print an error.
        QTest::newRow("point of three numbers quiet")
            << T("1,2,3") << ParamType::LatLng << false << "none" << false;
        QTest::newRow("point of words fails")
            << T("north,west") << ParamType::LatLng << false << "none" << true;
        // Absent members fall back to the point 0,0 and empty texts, so an empty object is still a
        // place.
        QTest::newRow("place without point or texts")
            << T("{}") << ParamType::CvPlace << false
            << "place:{\"latLng\":\"0.0,0.0\",\"name\":\"\",\"address\":\"\",\"city\":\"\",\"state\":\"\","
               "\"country\":\"\",\"zipCode\":\"\"}"
            << false;
        // A null member counts as absent, and so do members that are not listed.
        QTest::newRow("place with null members")
            << T("{\"latLng\":\"1,2\",\"name\":null,\"city\":\"X\"}") << ParamType::CvPlace << false
            << "place:{\"latLng\":\"1.0,2.0\",\"name\":\"\",\"address\":\"\",\"city\":\"X\",\"state\":\"\","
               "\"country\":\"\",\"zipCode\":\"\"}"
            << false;
        // The three-number point is quiet when read alone, but inside a place it makes the whole
        // place fail with a message.
        QTest::newRow("place with unreadable point fails")
            << T("{\"latLng\":\"1,2,3\"}") << ParamType::CvPlace << false << "none" << true;
        QTest::newRow("place with a number name fails")
            << T("{\"name\":5}") << ParamType::CvPlace << false << "none" << true;
        QTest::newRow("place that is a list fails")
            << T("[]") << ParamType::CvPlace << false << "none" << true;
        // Bytes are read from numbers, and a null width stays unset rather than becoming 0.
        QTest::newRow("file")
            << T("{\"name\":\"a.png\",\"bytes\":[0,255],\"height\":1.5,\"width\":null,\"blurHash\":\"LEHV\"}")
            << ParamType::CvUploadedFile << false
            << "file:{\"name\":\"a.png\",\"bytes\":[0,255],\"height\":1.5,\"width\":null,\"blurHash\":"
               "\"LEHV\"}"
            << false;
        QTest::newRow("file with nothing")
            << T("{}") << ParamType::CvUploadedFile << false
            << "file:{\"name\":\"\",\"bytes\":[],\"height\":null,\"width\":null,\"blurHash\":null}" << false;
        // The integer 1 is refused where 1.5 is accepted. The writer gives whole heights as
        // "100.0", so its own output still reads back.
        QTest::newRow("file height must be a real")
            << T("{\"height\":1}") << ParamType::CvUploadedFile << false << "none" << true;
        // 256 is one past the largest byte; it is refused, not cut down to 0.
        QTest::newRow("file byte out of range fails")
            << T("{\"bytes\":[256]}") << ParamType::CvUploadedFile << false << "none" << true;
        QTest::newRow("file not json fails")
            << T("a.png") << ParamType::CvUploadedFile << false << "none" << true;
        // Member order and the difference between 1 and 1.0 survive reading.
        QTest::newRow("json") << T("{\"b\":1,\"a\":[true,1.0]}") << ParamType::JSON << false
                              << "json:{\"b\":1,\"a\":[true,1.0]}" << false;
        QTest::newRow("json scalar") << T("\"x\"") << ParamType::JSON << false << "json:\"x\"" << false;
        QTest::newRow("json broken fails") << T("{") << ParamType::JSON << false << "none" << true;
        QTest::newRow("record") << T("{\"title\":\"a\"}") << ParamType::DataStruct << true
                                << "record:{\"title\":\"a\"}" << false;
        // The JSON word null is read as an object without members, which the builder turns into a
        // note with nothing set.
        QTest::newRow("null is an empty record")
            << T("null") << ParamType::DataStruct << true << "record:{}" << false;
        QTest::newRow("record from a list fails")
            << T("[1]") << ParamType::DataStruct << true << "none" << true;
        QTest::newRow("record from broken text fails")
            << T("{bad") << ParamType::DataStruct << true << "none" << true;
        // Without a builder there is no way to make the record, and this is not reported as an
        // error.
        QTest::newRow("record without builder quiet")
            << T("{\"title\":\"a\"}") << ParamType::DataStruct << false << "none" << false;
        // A builder that returns nothing gives no value quietly. One that throws, as for the title
        // 5 in the next row, has its exception caught and printed.
        QTest::newRow("builder gives none")
            << T("{\"skip\":1}") << ParamType::DataStruct << true << "none" << false;
        QTest::newRow("builder throws")
            << T("{\"title\":5}") << ParamType::DataStruct << true << "none" << true;
        // The stored text has no alpha, so the colour is opaque; describe() shows that as a
        // leading ff.
        QTest::newRow("colour") << T("#ff0000") << ParamType::Color << false << "color:#ffff0000" << false;
        // Alpha moves from the end to the front between the two forms: 04 closes the stored text
        // and opens the described one.
        QTest::newRow("colour with alpha last")
            << T("#01020304") << ParamType::Color << false << "color:#04010203" << false;
        // Each digit is doubled, so "#abc" stands for aa, bb and cc.
        QTest::newRow("short colour") << T("#abc") << ParamType::Color << false << "color:#ffaabbcc" << false;
        QTest::newRow("named colour") << T("blue") << ParamType::Color << false << "color:#ff0000ff" << false;
        QTest::newRow("no colour fails") << T("nocolour") << ParamType::Color << false << "none" << true;
    }
    void deserialize()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(ParamType, type);
        QFETCH(bool, withBuilder);
        QFETCH(QString, value);
        QFETCH(bool, printsMessage);

        MessageCapture capture;
        // An empty StructBuilder stands for a caller that passes none.
        const QVariant result =
            deserializeParam(text, type, withBuilder ? kErasedNoteBuilder : StructBuilder());
        QCOMPARE(describe(result), value);
        const QStringList messages = capture.messages();
        QCOMPARE(messages.size(), printsMessage ? 1 : 0);
        if (printsMessage)
            QVERIFY2(messages.first().startsWith(u"Error deserializing parameter: "),
                     qPrintable(messages.first()));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ParamType>("type");
        // The magnitude of this number does not fit a positive qint64, so reading the digits first
        // and negating afterwards would overflow.
        QTest::newRow("int64 min") << QVariant(std::numeric_limits<qint64>::min()) << ParamType::Int;
        // The sum is 0.30000000000000004, which shows whether enough digits are written to get the
        // same double back.
        QTest::newRow("shortest real") << QVariant(0.1 + 0.2) << ParamType::Double;
        // The smallest positive double, and in the next row the largest finite one.
        QTest::newRow("tiny real") << QVariant(5e-324) << ParamType::Double;
        QTest::newRow("huge real") << QVariant(1.7976931348623157e308) << ParamType::Double;
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << ParamType::Double;
        // These characters separate parts in ranges and points; in a text they must pass through
        // untouched.
        QTest::newRow("text with separators") << QVariant(QStringLiteral("a|b,c\"d")) << ParamType::String;
        // Made on the local clock because the reader returns local times, and describe() would
        // show a difference.
        QTest::newRow("date-time") << QVariant(QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1700000000123),
                                                                              Qt::LocalTime))
                                   << ParamType::DateTime;
        QTest::newRow("point") << QVariant::fromValue(LatLng(-89.999999, 179.123456789)) << ParamType::LatLng;
        QTest::newRow("place") << QVariant::fromValue(samplePlace()) << ParamType::CvPlace;
        // 0x80 is negative where char is signed, so this catches a writer that gives -128 instead
        // of 128.
        QTest::newRow("file") << QVariant::fromValue(CvUploadedFile(QStringLiteral("f"),
                                                                    QByteArray(256, '\x80'), 1.5, 2.0,
                                                                    QStringLiteral("h")))
                              << ParamType::CvUploadedFile;
        QTest::newRow("colour") << QVariant(QColor(10, 20, 30, 40)) << ParamType::Color;
    }
    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(ParamType, type);
        const auto text = serializeParam(value, type);
        QVERIFY(text);
        // Compared as descriptions, which cover type and content. Whole numbers are read as
        // 64-bit, so a plain int is widened first to be described alike.
        QCOMPARE(describe(deserializeParam(text, type)),
                 describe(value.metaType().id() == QMetaType::Int ? QVariant(value.toLongLong()) : value));
    }

    void deserializeStructParam_data()
    {
        // Unlike deserializeParam, this reader can let exceptions out to its caller, so the table
        // says which rows raise.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("isList");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("raises");

        const QString noteA = QStringLiteral("{\"title\":\"a\"}");
        // Undefined and null both mean that there is nothing to read; neither raises.
        QTest::newRow("no value") << QJsonValue(QJsonValue::Undefined) << false << "none" << false;
        QTest::newRow("null") << QJsonValue() << true << "none" << false;
        QTest::newRow("object goes to the builder")
            << QJsonValue(QJsonObject{{"title", "a"}}) << false << "record:" + noteA << false;
        // A text is parsed as JSON first, and its object then goes to the same builder.
        QTest::newRow("text is read") << QJsonValue(noteA) << false << "record:" + noteA << false;
        QTest::newRow("number raises") << QJsonValue(5) << false << "none" << true;
        // In list mode a value that is no list gives nothing and does not raise, even the number
        // 5, which raises in single mode two rows up or so it would for one record.
        QTest::newRow("list mode: text that is not json")
            << QJsonValue(QStringLiteral("abc")) << true << "none" << false;
        QTest::newRow("list mode: number") << QJsonValue(5) << true << "none" << false;
        QTest::newRow("list mode: text of an object") << QJsonValue(noteA) << true << "none" << false;
        // This is the form that serializeParam writes for a list of records: an array whose
        // elements are texts of JSON.
        QTest::newRow("list mode: text of two record texts")
            << QJsonValue(QStringLiteral("[\"{\\\"title\\\":\\\"a\\\"}\",\"{}\"]")) << true
            << "records:" + noteA + " {}" << false;
        // Objects and texts may be mixed in one array. The text "null" gives an empty record, as
        // it does in deserializeParam.
        QTest::newRow("list mode: array of object and text")
            << QJsonValue(QJsonArray{QJsonObject{{"title", "a"}}, QStringLiteral("null")}) << true
            << "records:" + noteA + " {}" << false;
        // An empty array is an empty list, "records:", and not "none".
        QTest::newRow("list mode: empty array") << QJsonValue(QJsonArray()) << true << "records:" << false;
        // One bad element fails the whole list, whereas serializing drops a bad element and keeps
        // the rest.
        QTest::newRow("list mode: array holding a number raises")
            << QJsonValue(QJsonArray{QJsonObject{}, 5}) << true << "none" << true;
        // The element is valid JSON but a list, so no record comes of it, and that raises too.
        QTest::newRow("list mode: element without a record raises")
            << QJsonValue(QJsonArray{QStringLiteral("[1]")}) << true << "none" << true;
    }
    void deserializeStructParam()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, isList);
        QFETCH(QString, result);
        QFETCH(bool, raises);

        // Keeps anything the reader prints out of the test log; the messages themselves are not
        // compared here.
        MessageCapture capture;
        bool raised = false;
        // Stays invalid when the call raises, which is why the raising rows expect "none".
        QVariant decoded;
        try {
            decoded = ::deserializeStructParam(value, ParamType::DataStruct, isList, kErasedNoteBuilder);
        } catch (const std::exception &) {
            raised = true;
        }
        QCOMPARE(raised, raises);
        QCOMPARE(describe(decoded), result);
    }

    void typedStructReaders()
    {
        // The typed readers return optionals of NoteStruct, so the results are compared directly
        // and not through describe().
        const auto note = deserializeStruct<NoteStruct>(
            QJsonValue(QStringLiteral("{\"title\":\"t\",\"body\":\"b\"}")), kNoteBuilder);
        QVERIFY(note);
        QCOMPARE(*note, NoteStruct(QStringLiteral("t"), QStringLiteral("b")));

        // A full trip for a list: the notes are packed into a variant, written as text, and read
        // back from a JSON string. The empty note must keep its place as the second element.
        const auto notes = deserializeStructList<NoteStruct>(
            QJsonValue(*serializeParam(
                structListParam(QList<NoteStruct>{NoteStruct(QStringLiteral("x")), NoteStruct()}),
                ParamType::DataStruct, true)),
            kNoteBuilder);
        QVERIFY(notes);
        QCOMPARE(*notes, (QList<NoteStruct>{NoteStruct(QStringLiteral("x")), NoteStruct()}));
        // A text that is no JSON list gives an empty optional, not an empty list.
        QVERIFY(!deserializeStructList<NoteStruct>(QJsonValue(QStringLiteral("nope")), kNoteBuilder));
    }

    void textForms()
    {
        // The names are not simply the enumerators: Int is written "int" in lower case, while
        // DataStruct keeps its capitals.
        QCOMPARE(paramTypeName(ParamType::Int), QStringLiteral("ParamType.int"));
        QCOMPARE(paramTypeName(ParamType::DataStruct), QStringLiteral("ParamType.DataStruct"));
        QCOMPARE(LatLng(1, -2.5).toString(), QStringLiteral("LatLng(lat: 1.0, lng: -2.5)"));
        CvPlace place;
        place.name = QStringLiteral("N");
        // Line breaks and indentation are part of the text, and empty fields still have their
        // lines.
        QCOMPARE(place.toString(),
                 QStringLiteral("CvPlace(\n        latLng: LatLng(lat: 0.0, lng: 0.0),\n        name: N,\n"
                                "        address: ,\n        city: ,\n        state: ,\n        country: ,\n"
                                "        zipCode: ,\n      )"));
        // Bytes are shown by their count, 3 for "abc", and not by their content.
        QCOMPARE(CvUploadedFile(QStringLiteral("a.png"), "abc", 2.0).toString(),
                 QStringLiteral(
                     "CvUploadedFile(name: a.png, bytes: 3, height: 2.0, width: null, blurHash: null,)"));
    }

    void equalValuesHashEqual()
    {
        CvPlace a = samplePlace();
        CvPlace b = samplePlace();
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // Changes a field outside the point, so the places differ while their hashes stay equal.
        // That is allowed, since equal hashes do not promise equal values.
        b.zipCode = QStringLiteral("other");
        QVERIFY(a != b);
        QCOMPARE(qHash(a), qHash(b)); // a place hashes by its point

        const CvUploadedFile f(QStringLiteral("a"), "xy", 1.0, std::nullopt, QStringLiteral("h"));
        CvUploadedFile g = f;
        QCOMPARE(f, g);
        QCOMPARE(qHash(f), qHash(g));
        // A width of 0.0 is a set value and differs from no width at all.
        g.width = 0.0;
        QVERIFY(f != g);

        QCOMPARE(qHash(LatLng(1, 2)), qHash(LatLng(1, 2)));
        // Swapped coordinates make a different point. Only equality is checked, as differing
        // hashes are not promised.
        QVERIFY(LatLng(1, 2) != LatLng(2, 1));
    }
};

VELMORA_TEST(TestSerializationUtil)
#include "tst_serialization_util.moc"
