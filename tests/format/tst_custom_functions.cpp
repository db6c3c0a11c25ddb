/*
 * Checks a set of free helper functions for backend error texts, sums, date and number parsing,
 * text handling and JSON rows against fixed inputs and results. Where a test has a data table, Qt
 * Test calls the slot that fills it, then runs the test slot of the same base name for each row,
 * which fetches its columns by name. The JSON row tests parse literals into arrays, call the
 * helper and compare the compact text of the result. The date tests rely on the time zone set up
 * before the other slots run.
 */
#include "kit/util/custom_functions.h"
#include "kit/util/ordered_json.h"
#include "support/local_clock.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QTest>

#include <ctime>

using OptDateTime = std::optional<QDateTime>;
// Qt's meta-type system has to know the optional type before it can be a data column, since both
// addColumn and QFETCH look it up.
Q_DECLARE_METATYPE(OptDateTime)

namespace {
// Malformed JSON, or JSON whose root is not an array, yields an empty array here and no failure,
// so a typo in a literal shows up later as a wrong result.
QJsonArray rowsOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}
// QJsonObject keeps its keys sorted, so expected texts must list them alphabetically whatever
// order the input used: a row written with payment_method_id first comes out with n first.
QByteArray textOf(const QJsonArray &rows)
{
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    // The parts are read as clock time in the process's zone, so the instant they denote depends
    // on the TZ value set in initTestCase.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
} // namespace

// Qt Test finds the tests through the meta-object as private slots, so a new one must be declared
// in this section. A data slot must be named exactly after its test plus _data, or its rows are
// not used.
class TestCustomFunctions final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the other tests and their data slots, so the zone is
    // fixed before a local time is built or converted.
    void initTestCase()
    {
        // In POSIX notation the part in angle brackets is the zone's name and the 3 counts hours
        // west of Greenwich, hence UTC-3 with no daylight saving. The C library has to reread the
        // variable through tzset for a change to count.
        if (qgetenv("TZ") != "<-03>3") {
            qputenv("TZ", "<-03>3");
            tzset();
        }
    }

    void errorMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const QString unique = QStringLiteral("duplicate key value violates unique constraint \"%1\"");
        // X and Y are neutral table names, so these rows show which text the constraint name
        // selects by itself.
        const QString foreign = QStringLiteral(
            "update or delete on table \"X\" violates foreign key constraint \"%1\" on table \"Y\"");
        const QList<std::pair<QString, QString>> table = {
            {"category_name_uq", "Ya existe una categoría con el nombre ingresado."},
            {"subcategories_name_uq", "Ya existe una subcategoría con el nombre ingresado."},
            {"product_name_uq", "Ya existe un producto con el nombre ingresado."},
            {"product_variant_name_uq", "Ya existe una variante de un producto con el nombre ingresado."},
            {"company_tax_identification",
             "Ya existe una empresa con el identificador tributario ingresado."},
            {"branch_name_uq", "Ya existe una sucursal con el nombre ingresado."},
            {"branch_number_uq", "Ya existe un número de sucursal con el número ingresado."},
            {"cash_registers_name_uq", "Ya existe una caja con el nombre ingresado."},
            {"payment_method_name_uq", "Ya existe una método de pago con el nombre ingresado."},
            {"shift_name_uq", "Ya existe un turno con el nombre ingresado."},
            {"user_role_uq", "Ya existe una sucursal y rol asociado al usuario."},
            {"invited_user_national_identity_number_uq",
             "Ya existe un usuario invitado con el número de identificación nacional ingresado."},
            {"user_national_identity_number_uq", "El número nacional de identidad ya se encuentra en uso."},
            {"role_name_uq", "Ya existe un rol con el nombre ingresado."},
        };
        // The constraint doubles as the row name, so a failure report says which entry broke.
        for (const auto &[constraint, text] : table)
            QTest::newRow(qPrintable(constraint)) << unique.arg(constraint) << text;
        const QList<std::pair<QString, QString>> foreignTable = {
            {"CASH_COUNTS__CASH_REGISTERS_fk", "No es posible realizar la acción porque la caja tiene datos "
                                               "relacionados con un arqueo de caja."},
            {"CASH_REGISTERS__SECTORS_fk",
             "No es posible realizar la acción porque el sector tiene datos relacionados con una caja."},
            {"TABLES__SECTORS_fk",
             "No es posible realizar la acción porque el sector tiene datos relacionados con una mesa."},
            {"ORDERS__USER_ROLES_fk",
             "No es posible realizar la acción porque el usuario tiene datos relacionados con un orden."},
        };
        for (const auto &[constraint, text] : foreignTable)
            QTest::newRow(qPrintable(constraint)) << foreign.arg(constraint) << text;
        // A second running order on a table, as a Spanish backend words the taken key.
        QTest::newRow("a table's second running order")
            << QStringLiteral(
                   "Esos datos ya están registrados y no pueden repetirse (\"orders_running_table_uq\").")
            << QStringLiteral("La mesa ya tiene una orden en curso.");
        // A sector deleted while it has tables, in the database's own words: the tables go first.
        // A table written for a sector that is gone names the constraint alone.
        QTest::newRow("sector deleted with its tables")
            << QStringLiteral("update or delete on table \"SECTORS\" violates foreign key constraint "
                              "\"TABLES__SECTORS_fk\" on table \"TABLES\"")
            << QStringLiteral(
                   "No es posible eliminar el sector porque todavía tiene mesas. Elimine primero sus "
                   "mesas desde \"Editar mapa de mesas\" y vuelva a intentarlo.");
        // The same constraint name occurs in three rows with two outcomes. The advice to delete
        // the tables first is expected when the message speaks of SECTORS and TABLES in a delete;
        // this insert, and the X and Y row above, get the general text.
        QTest::newRow("table written for a missing sector")
            << QStringLiteral("insert or update on table \"TABLES\" violates foreign key constraint "
                              "\"TABLES__SECTORS_fk\"")
            << QStringLiteral(
                   "No es posible realizar la acción porque el sector tiene datos relacionados con una "
                   "mesa.");
        // The first row of the table wins when a message names two constraints.
        QTest::newRow("two named, table order wins") << "role_name_uq and category_name_uq"
                                                     << "Ya existe una categoría con el nombre ingresado.";
        // An empty expected text marks a row with no translation, for which the test expects the
        // body itself. Upper case alone is enough to miss the entry for category_name_uq.
        QTest::newRow("case matters") << unique.arg("CATEGORY_NAME_UQ") << QString();
        QTest::newRow("unknown constraint") << unique.arg("sector_name_uq") << QString();
    }
    void errorMessages()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        // The code is the same in every row, foreign keys included, so the differing texts have to
        // come from the message.
        const auto body = OrderedJson::object(
            {{"code", "23505"}, {"details", OrderedJson()}, {"hint", OrderedJson()}, {"message", message}});
        // The fallback is the whole body as compact JSON, not just its message, so no detail of an
        // unknown error is lost.
        const QString expected = text.isEmpty() ? QString::fromUtf8(body.toCompactJson()) : text;
        QCOMPARE(errorMessagesSupabase(body), expected);
        // Guards against both sides being empty: if the compact text came out blank, the
        // comparison above would still pass.
        if (text.isEmpty())
            QVERIFY(errorMessagesSupabase(body).startsWith(QLatin1Char('{')));
    }

    void errorMessageWithoutMessageIsTheBody()
    {
        // With no message key the body comes back whole, its keys in their original order.
        const auto body = OrderedJson::object({{"error", "invalid_grant"}, {"error_description", "x"}});
        QCOMPARE(errorMessagesSupabase(body),
                 QStringLiteral("{\"error\":\"invalid_grant\",\"error_description\":\"x\"}"));
        // A message that is not a string counts as missing, so the number 5 is not used as the
        // text.
        QCOMPARE(errorMessagesSupabase(QJsonObject{{"message", 5}}), QStringLiteral("{\"message\":5}"));
    }

    // Compared as the numbers' texts: QCOMPARE would let 0.30000000000000004 pass for 0.3.
    void addition_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("sum");
        // The sum of nothing is zero, and a whole result keeps one decimal in its text, hence 0.0
        // and 10.0 below.
        QTest::newRow("empty") << QList<double>{} << "0.0";
        QTest::newRow("one element") << QList<double>{2.5} << "2.5";
        QTest::newRow("mixed signs") << QList<double>{1.5, 2.25, -1} << "2.75";
        // Plain double addition gives 0.30000000000000004 here, so this row fails if the cents are
        // not summed exactly.
        QTest::newRow("0.1 + 0.2") << QList<double>{0.1, 0.2} << "0.3";
        // 0.01 has no exact binary form, so a thousand plain additions would pile up a visible
        // error.
        QTest::newRow("0.01 a thousand times") << QList<double>(1000, 0.01) << "10.0";
        QTest::newRow("payment lines with change") << QList<double>{100.1, 200.2, -0.3} << "300.0";
        // Values finer than a cent are not money: they are added as they come.
        QTest::newRow("finer than cents") << QList<double>{0.256} << "0.256";
        // One value finer than a cent switches the whole list to plain addition: 0.1 + 0.2 leaves
        // its usual tail, and adding 0.001 gives 0.30100000000000005.
        QTest::newRow("finer than cents in a sum") << QList<double>{0.1, 0.2, 0.001} << "0.30100000000000005";
    }
    void addition()
    {
        QFETCH(QList<double>, values);
        QFETCH(QString, sum);
        // The leading :: is needed because the slot of the same name hides the free function
        // inside the class. The other tests named after their helper do the same.
        QCOMPARE(formatReal(::addition(values)), sum);
    }

    void stringToDateTimeLocal_data()
    {
        QTest::addColumn<QString>("text");
        // A separate flag is needed because a QString column cannot hold a missing optional; the
        // absent row and the empty row would otherwise reach the helper alike.
        QTest::addColumn<bool>("absent");
        QTest::addColumn<OptDateTime>("expected");
        // The tests run three hours behind UTC.
        QTest::newRow("absent") << QString() << true << OptDateTime();
        QTest::newRow("empty") << QString("") << false << OptDateTime();
        QTest::newRow("UTC Z") << "2024-03-05T17:07:09Z" << false << OptDateTime(local(2024, 3, 5, 14, 7, 9));
        // QDateTime holds milliseconds, so .123456 is expected as 123 ms.
        QTest::newRow("UTC +00:00 micros")
            << "2024-03-05T17:07:09.123456+00:00" << false << OptDateTime(local(2024, 3, 5, 14, 7, 9, 123));
        QTest::newRow("blank and +00")
            << "2024-03-05 17:07:09.5+00" << false << OptDateTime(local(2024, 3, 5, 14, 7, 9, 500));
        // 19:37:09 less 5:30 is 14:07:09 UTC, and three hours less is 11:07:09 local.
        QTest::newRow("other offset")
            << "2024-03-05T19:37:09+05:30" << false << OptDateTime(local(2024, 3, 5, 11, 7, 9));
        // The date must move along with the hour: 01:00 UTC on 1 March is 22:00 the day before,
        // which is 29 February in a leap year.
        QTest::newRow("crosses midnight")
            << "2024-03-01T01:00:00Z" << false << OptDateTime(local(2024, 2, 29, 22, 0, 0));
        QTest::newRow("no zone is local")
            << "2024-03-05T14:07:09" << false << OptDateTime(local(2024, 3, 5, 14, 7, 9));
        QTest::newRow("minutes only")
            << "2024-03-05 14:07" << false << OptDateTime(local(2024, 3, 5, 14, 7, 0));
        QTest::newRow("date only") << "2024-03-05" << false << OptDateTime(local(2024, 3, 5, 0, 0, 0));
        // A time without a date is placed on 1 January 1970. With no zone it is kept as local
        // time; with +00 in the next row it moves back three hours to 11:07:09.
        QTest::newRow("time of day") << "14:07:09" << false << OptDateTime(local(1970, 1, 1, 14, 7, 9));
        QTest::newRow("time of day with zone")
            << "14:07:09+00" << false << OptDateTime(local(1970, 1, 1, 11, 7, 9));
        QTest::newRow("not a date") << "mañana" << false << OptDateTime();
        // A well-formed text naming a day that does not exist gives no value; it does not roll
        // over into March.
        QTest::newRow("impossible day") << "2024-02-30" << false << OptDateTime();
    }
    void stringToDateTimeLocal()
    {
        QFETCH(QString, text);
        QFETCH(bool, absent);
        QFETCH(OptDateTime, expected);
        const auto actual = ::stringToDateTimeLocal(absent ? std::nullopt : std::optional<QString>(text));
        QCOMPARE(actual.has_value(), expected.has_value());
        // Having passed the comparison above, both optionals are filled or both are empty, so
        // testing the expected one is enough before reading either.
        if (expected) {
            QVERIFY(velmora::test::isLocalClockTime(*actual));
            QCOMPARE(*actual, *expected);
            // QDateTime equality compares instants, so 17:07:09 UTC would equal 14:07:09 local.
            // Comparing the clock readings catches a result left in another zone.
            QCOMPARE(actual->time(), expected->time());
        }
    }

    void textHelpers()
    {
        QCOMPARE(stringListToString({}), QString());
        QCOMPARE(stringListToString({"a"}), QStringLiteral("a"));
        // Items are joined by a bare comma with no blank after it, and blanks inside an item stay.
        QCOMPARE(stringListToString({"a", "b c", "d"}), QStringLiteral("a,b c,d"));
        QVERIFY(containsSubstring("Hola", ""));
        QVERIFY(containsSubstring("Hola", "ol"));
        // The search respects case; an empty needle, as above, counts as contained.
        QVERIFY(!containsSubstring("Hola", "hol"));
        // The text is encoded as UTF-8: ñ and ú take two bytes each, making seven bytes and so
        // twelve characters with two of padding.
        QCOMPARE(base64EncodedText("ñandú"), QStringLiteral("w7FhbmTDug=="));
        QCOMPARE(base64EncodedText(""), QString());
    }

    void parseDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Text that is not entirely a number gives 0, so a caller cannot tell bad input from a
        // real zero. The comma is not accepted as a decimal mark or, further down, as grouping.
        QTest::newRow("decimal comma") << "12,5" << 0.0;
        QTest::newRow("point with blanks") << " 12.5 " << 12.5;
        QTest::newRow("sign and exponent") << "-1.5e3" << -1500.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("grouping") << "1,500.50" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("words") << "doce" << 0.0;
        // The valid start is not used: 12.5kg gives 0, not 12.5.
        QTest::newRow("trailing text") << "12.5kg" << 0.0;
    }
    void parseDouble()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(parseStringToDouble(text), value);
    }

    void parseInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("80") << "80" << qint64(80);
        // A decimal point makes the text invalid as an integer even when the fraction is zero, so
        // 80.0 gives 0 and not 80.
        QTest::newRow("80.0") << "80.0" << qint64(0);
        QTest::newRow("blanks and sign") << " -42 " << qint64(-42);
        // The 0x prefix selects base 16: 1F is 16 + 15 = 31.
        QTest::newRow("hex") << "0x1F" << qint64(31);
        // This exceeds the 32-bit maximum of 2147483647, so the parser and its return type have to
        // be 64 bits wide. The next row overflows even that and gives 0, not a clamped value.
        QTest::newRow("64-bit") << "20123456789" << Q_INT64_C(20123456789);
        QTest::newRow("too large") << "99999999999999999999" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void parseInt()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(parseStringToInt(text), value);
    }

    void filterOutExistingElements()
    {
        QJsonArray offered =
            rowsOf("[{\"payment_method_id\":1,\"n\":\"a\"},{\"payment_method_id\":2,\"n\":\"b\"},"
                   "{\"payment_method_id\":3,\"n\":\"c\"}]");
        // The used rows carry just the id and come in another order, so matching must go by
        // payment_method_id, not by whole rows or positions.
        const QJsonArray used = rowsOf("[{\"payment_method_id\":3},{\"payment_method_id\":1}]");
        QJsonArray &result = ::filterOutExistingElements(offered, used);
        // Comparing addresses proves that the helper returns the caller's own array, already
        // filtered, and not a copy.
        QCOMPARE(&result, &offered);
        QCOMPARE(textOf(offered), QByteArray("[{\"n\":\"b\",\"payment_method_id\":2}]"));
    }

    void getDistinctJson()
    {
        // The first row for each sub_order_id stays, so i 1 beats i 2. A missing key and a null
        // one count as the same value: i 4 stays and i 5 goes.
        const QJsonArray rows =
            rowsOf("[{\"sub_order_id\":\"a\",\"i\":1},{\"sub_order_id\":\"a\",\"i\":2},"
                   "{\"sub_order_id\":\"b\",\"i\":3},{\"i\":4},{\"sub_order_id\":null,\"i\":5}]");
        const QJsonArray distinct = ::getDistinctJson(rows);
        QCOMPARE(textOf(distinct),
                 QByteArray("[{\"i\":1,\"sub_order_id\":\"a\"},{\"i\":3,\"sub_order_id\":\"b\"},"
                            "{\"i\":4}]"));
    }

    void beautifyJSON_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        // Key order and the .0 of 1500.0 must survive, which a round trip through QJsonObject
        // would not preserve. Filled containers are indented by two blanks per level; empty ones
        // stay on one line.
        QTest::newRow("order and reals kept")
            << QByteArray("{\"z\":1500.0,\"a\":[1,{}],\"e\":[],\"n\":null}")
            << "{\n  \"z\": 1500.0,\n  \"a\": [\n    1,\n    {}\n  ],\n  \"e\": [],\n  \"n\": null\n}";
        QTest::newRow("empty object") << QByteArray("{}") << "{}";
        QTest::newRow("scalar") << QByteArray("\"x\"") << "\"x\"";
    }
    void beautifyJSON()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        const auto value = OrderedJson::parse(json);
        // Parsing can fail, so the result is checked before it is dereferenced below.
        QVERIFY(value);
        QCOMPARE(::beautifyJSON(*value), text);
    }

    void mergeListsByMatchingColumnValues()
    {
        const QJsonArray userRoles =
            rowsOf("[{\"role_id\":7,\"user_role_id\":70},{\"role_id\":9,\"user_role_id\":90},"
                   "{\"role_id\":7,\"user_role_id\":71},{\"role_id\":5,\"user_role_id\":50}]");
        // Not const, because the helper writes the matched columns into these rows.
        QJsonArray roles = rowsOf("[{\"role_id\":7,\"name\":\"Caja\"},{\"role_id\":9,\"name\":\"Mozo\"},"
                                  "{\"role_id\":8,\"name\":\"Admin\"}]");
        // The result follows the first list's order. Role 7 takes user_role_id 70 and is later
        // overwritten with 71, so both of its copies show 71; role 5 has no partner and is
        // dropped.
        const QJsonArray merged = ::mergeListsByMatchingColumnValues(userRoles, roles);
        // The row matched twice appears twice, both times in its final form; no match adds nothing.
        QCOMPARE(textOf(merged), QByteArray("[{\"name\":\"Caja\",\"role_id\":7,\"user_role_id\":71},"
                                            "{\"name\":\"Mozo\",\"role_id\":9,\"user_role_id\":90},"
                                            "{\"name\":\"Caja\",\"role_id\":7,\"user_role_id\":71}]"));
        // The second list was changed in place.
        QCOMPARE(roles.at(0).toObject().value("user_role_id").toInteger(), 71);
        // Role 8 matches nothing in the first list, so it must stay as it was, without the added
        // column.
        QVERIFY(!roles.at(2).toObject().contains("user_role_id"));
    }
};

VELMORA_TEST(TestCustomFunctions)
#include "tst_custom_functions.moc"
