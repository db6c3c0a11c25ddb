/*
 * Checks the free helpers for numbers, dates, JSON lookup and lists by comparing what they return
 * with exact expected results. Most checks are table driven: Qt Test calls the slot ending in
 * _data first, then runs the slot of the same base name once per row, where QFETCH reads the
 * columns by name. The date checks share one fixed moment and rely on the time zone that
 * initTestCase settles before the other slots run.
 */
#include "kit/util/corvane_util.h"
#include "kit/util/ordered_json.h"
#include "support/local_clock.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

using OptDouble = std::optional<double>;
using OptDateTime = std::optional<QDateTime>;
// QFETCH and addColumn carry values by their metatype, so the optional types have to be declared
// before a test column can hold them.
Q_DECLARE_METATYPE(OptDouble)
Q_DECLARE_METATYPE(std::optional<QJsonValue>)

namespace {
// Day, month, minute and second are all single digits, so a missing or unwanted leading zero shows
// in the text; hour 14 tells a 24-hour clock from a 12-hour one.
const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
}

// Several slots bear the name of the helper they check, so their bodies call it with a leading ::.
// Without that, the name would resolve to the slot itself.
class TestFormatting final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so a wrong zone shows
    // up here once instead of as scattered date failures.
    void initTestCase()
    {
        // The area runs in a fixed zone (see CMakeLists.txt); make sure of it when run by hand.
        if (qgetenv("TZ") != "<-03>3") {
            // POSIX zone strings count hours west of Greenwich as positive, so the 3 here means
            // UTC-3, and the part in angle brackets is only the displayed name.
            qputenv("TZ", "<-03>3");
            // Makes the C library read the changed variable; setting it alone does not promise
            // that the conversion functions notice.
            tzset();
        }
        QCOMPARE(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::LocalTime).offsetFromUtc(), -3 * 3600);
    }

    // Each row gives one value and its three renderings. Decimal output keeps up to three fraction
    // digits and drops trailing zeros; percent output multiplies by 100 and rounds to a whole
    // number.
    void formatNumber_data()
    {
        QTest::addColumn<OptDouble>("value");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("plain");
        QTest::newRow("whole") << OptDouble(1500) << "$1,500"
                               << "150,000%"
                               << "1,500";
        QTest::newRow("one decimal") << OptDouble(1500.5) << "$1,500.5"
                                     << "150,050%"
                                     << "1,500.5";
        // 1234.5678 becomes 1,234.568 at three digits, while the percentage is 123456.78, rounded
        // to 123,457.
        QTest::newRow("rounded to three") << OptDouble(1234.5678) << "$1,234.568"
                                          << "123,457%"
                                          << "1,234.568";
        QTest::newRow("zero") << OptDouble(0) << "$0"
                              << "0%"
                              << "0";
        // The minus sign stands between the currency symbol and the digits, not in front of the
        // symbol.
        QTest::newRow("negative") << OptDouble(-250.75) << "$-250.75"
                                  << "-25,075%"
                                  << "-250.75";
        QTest::newRow("fraction") << OptDouble(0.256) << "$0.256"
                                  << "26%"
                                  << "0.256";
        QTest::newRow("absent") << OptDouble() << ""
                                << ""
                                << "";
        // The fourth decimal is a 5, so the decimal text moves up to 1.001. The percentage is
        // 100.05, which is no tie and rounds down to 100.
        QTest::newRow("half rounds away from zero") << OptDouble(1.0005) << "$1.001"
                                                    << "100%"
                                                    << "1.001";
        QTest::newRow("negative half") << OptDouble(-1.0005) << "$-1.001"
                                       << "-100%"
                                       << "-1.001";
        // 0.125 times 100 is exactly 12.5. Rounding half to even would give 12, so this row pins
        // rounding away from zero.
        QTest::newRow("percent half") << OptDouble(0.125) << "$0.125"
                                      << "13%"
                                      << "0.125";
        // Rounding turns 999.9996 into 1000, which needs a separator the unrounded number did not.
        // Grouping therefore has to follow rounding; the percentage, 99999.96, carries the same
        // way.
        QTest::newRow("carry into thousands") << OptDouble(999.9996) << "$1,000"
                                              << "100,000%"
                                              << "1,000";
        QTest::newRow("millions") << OptDouble(1234567.1) << "$1,234,567.1"
                                  << "123,456,710%"
                                  << "1,234,567.1";
        // Both -0.0001 at three digits and -0.01 percent round to zero, and the sign must go with
        // the digits, so "-0" is wrong.
        QTest::newRow("tiny negative shows no sign") << OptDouble(-0.0001) << "$0"
                                                     << "0%"
                                                     << "0";
        // The sum is stored as slightly more than 0.3; rounding to three digits hides the excess
        // in all three texts.
        QTest::newRow("float sum") << OptDouble(0.1 + 0.2) << "$0.3"
                                   << "30%"
                                   << "0.3";
        // Values that are not finite keep the currency symbol but lose the percent sign.
        QTest::newRow("nan") << OptDouble(std::nan("")) << "$NaN"
                             << "NaN"
                             << "NaN";
        QTest::newRow("infinity") << OptDouble(std::numeric_limits<double>::infinity()) << "$∞"
                                  << "∞"
                                  << "∞";
        QTest::newRow("-infinity") << OptDouble(-std::numeric_limits<double>::infinity()) << "$-∞"
                                   << "-∞"
                                   << "-∞";
    }
    void formatNumber()
    {
        QFETCH(OptDouble, value);
        QFETCH(QString, money);
        QFETCH(QString, percent);
        QFETCH(QString, plain);
        // Passing QString() as the currency still yields the dollar sign; leaving the argument
        // out, as the plain check below does, yields no symbol at all.
        QCOMPARE(::formatNumber(value, FormatType::decimal, DecimalType::automatic, QString()), money);
        QCOMPARE(::formatNumber(value, FormatType::percent), percent);
        QCOMPARE(::formatNumber(value, FormatType::decimal, DecimalType::automatic), plain);
    }

    // The given symbol replaces the dollar sign and touches the number, with no space between.
    void formatNumberOtherCurrency()
    {
        QCOMPARE(::formatNumber(12.5, FormatType::decimal, DecimalType::automatic, QStringLiteral("€")),
                 QStringLiteral("€12.5"));
    }

    // The numeric patterns must read the same in Spanish and with no locale given, so each is
    // added twice; the month names, which differ by language, get rows of their own.
    void datePatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        for (const QString &locale : {QStringLiteral("es"), QString()}) {
            // Keeps the row names of the two passes distinct, so a failure tells which locale it
            // came from. newRow copies the name, so the temporary built from this suffix may go at
            // once.
            const QByteArray suffix = locale.isEmpty() ? " (default)" : " (es)";
            QTest::newRow("dd/MM/yy" + suffix) << "dd/MM/yy" << locale << "05/03/24";
            QTest::newRow("HH:mm:ss" + suffix) << "HH:mm:ss" << locale << "14:07:09";
            QTest::newRow("dd/MM/yy - HH:mm:ss" + suffix)
                << "dd/MM/yy - HH:mm:ss" << locale << "05/03/24 - 14:07:09";
            QTest::newRow("dd/MM/yy - HH:mm" + suffix) << "dd/MM/yy - HH:mm" << locale << "05/03/24 - 14:07";
            QTest::newRow("dd/MM/yyyy" + suffix) << "dd/MM/yyyy" << locale << "05/03/2024";
            // A lone y prints the full year, 2024, unlike yy, which prints 24; single d and M
            // print no leading zero.
            QTest::newRow("d/M/y" + suffix) << "d/M/y" << locale << "5/3/2024";
            QTest::newRow("yyyy-MM-dd" + suffix) << "yyyy-MM-dd" << locale << "2024-03-05";
            // Hm is a skeleton, not a literal layout: the colon comes from the formatter, as the
            // pattern contains none.
            QTest::newRow("Hm" + suffix) << "Hm" << locale << "14:07";
        }
        // The quotes keep the word from being read as pattern letters; otherwise its d would count
        // as a day field.
        QTest::newRow("quoted literal") << "d 'de' MMMM"
                                        << "es"
                                        << "5 de marzo";
        QTest::newRow("month name default") << "MMM d, y"
                                            << ""
                                            << "Mar 5, 2024";
    }
    void datePatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The table stores a plain QString, so an empty one is turned into nullopt here to reach
        // the default locale.
        const auto loc = locale.isEmpty() ? std::nullopt : std::optional<QString>(locale);
        QCOMPARE(dateTimeFormat(pattern, kMarch5, loc), text);
    }

    // The rows above cannot tell the locales apart, since 14:07 has a two-digit hour in both. At
    // 9:05 Spanish omits the leading zero and the default keeps it.
    void skeletonHourMinuteFollowsLocale()
    {
        const QDateTime morning(QDate(2024, 3, 5), QTime(9, 5), Qt::LocalTime);
        QCOMPARE(dateTimeFormat(QStringLiteral("Hm"), morning, QStringLiteral("es")), QStringLiteral("9:05"));
        QCOMPARE(dateTimeFormat(QStringLiteral("Hm"), morning), QStringLiteral("09:05"));
    }

    void absentDateGivesEmptyText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("relative") << "relative";
        QTest::newRow("dd/MM/yy") << "dd/MM/yy";
        QTest::newRow("Hm") << "Hm";
    }
    // The missing date decides the result before the pattern matters, for relative, explicit and
    // skeleton patterns alike.
    void absentDateGivesEmptyText()
    {
        QFETCH(QString, pattern);
        QCOMPARE(dateTimeFormat(pattern, std::nullopt, QStringLiteral("es")), QString());
    }

    // Rows sit on or near the limits where the wording changes unit: 44 seconds is still a moment
    // and 45 a minute; 100 seconds is 1.67 minutes and rounds to 2.
    void relativeTime_data()
    {
        QTest::addColumn<qint64>("elapsedSeconds"); // negative: in the future
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Typed as qint64 so that the products match the column; Qt Test rejects a row value whose
        // type differs from the declared one.
        const qint64 minute = 60, hour = 3600, day = 86400;
        QTest::newRow("30 s") << qint64(30) << "es"
                              << "hace un momento";
        QTest::newRow("44 s") << qint64(44) << "es"
                              << "hace un momento";
        QTest::newRow("45 s") << qint64(45) << "es"
                              << "hace un minuto";
        QTest::newRow("100 s") << qint64(100) << "es"
                               << "hace 2 minutos";
        QTest::newRow("5 min") << 5 * minute << "es"
                               << "hace 5 minutos";
        // This is 2680 seconds, or 44.67 minutes. It prints as 45 yet stays in minutes, so the
        // unit is chosen before rounding; exactly 45 minutes, in the next row, becomes an hour.
        QTest::newRow("44 min 40 s") << 44 * minute + 40 << "es"
                                     << "hace 45 minutos";
        QTest::newRow("45 min") << 45 * minute << "es"
                                << "hace una hora";
        QTest::newRow("2 h") << 2 * hour << "es"
                             << "hace 2 horas";
        // 36 hours is one and a half days but still reads as a single day, so the singular wording
        // covers a range and is not plain rounding.
        QTest::newRow("36 h") << 36 * hour << "es"
                              << "hace un día";
        QTest::newRow("3 days") << 3 * day << "es"
                                << "hace 3 días";
        QTest::newRow("45 days") << 45 * day << "es"
                                 << "hace un mes";
        // With months of 30 days, 75 days is 2.5 months, which rounds up to 3.
        QTest::newRow("75 days") << 75 * day << "es"
                                 << "hace 3 meses";
        QTest::newRow("400 days") << 400 * day << "es"
                                  << "hace un año";
        QTest::newRow("800 days") << 800 * day << "es"
                                  << "hace 2 años";
        QTest::newRow("3 h ahead") << -3 * hour << "es"
                                   << "dentro de 3 horas";
        QTest::newRow("10 s ahead") << qint64(-10) << "es"
                                    << "dentro de un momento";
        QTest::newRow("english fallback") << 5 * minute << "en_US"
                                          << "5 minutes ago";
        // French gets English wording: a language without texts of its own falls back instead of
        // failing.
        QTest::newRow("english ahead") << -2 * day << "fr"
                                       << "2 days from now";
    }
    void relativeTime()
    {
        QFETCH(qint64, elapsedSeconds);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // A positive elapsed time places the moment before the reference, a negative one after it.
        // The reference is passed in as the last argument, so the result does not depend on when
        // the test runs.
        const QDateTime then = kMarch5.addSecs(-elapsedSeconds);
        QCOMPARE(dateTimeFormat(QStringLiteral("relative"), then, locale, kMarch5), text);
    }

    // An empty optional means that the path finds nothing. The last column separates a valid path
    // without a match, which is quiet, from a path the helper cannot read, which also logs a
    // warning.
    void getJsonField_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<QJsonValue>>("expected");
        QTest::addColumn<bool>("unsupported");
        const QByteArray error = "{\"code\":\"23505\",\"message\":\"duplicate\",\"details\":null}";
        const QByteArray rows = "[{\"count\":7,\"tags\":[\"a\",\"b\"]},{\"count\":9}]";
        using V = std::optional<QJsonValue>;
        QTest::newRow("$.code") << error << "$.code" << V(QJsonValue("23505")) << false;
        QTest::newRow("$.message") << error << "$.message" << V(QJsonValue("duplicate")) << false;
        QTest::newRow("$.error_code absent") << error << "$.error_code" << V() << false;
        // The key exists, but a JSON null counts as no value, so callers need not tell the two
        // apart.
        QTest::newRow("json null is none") << error << "$.details" << V() << false;
        QTest::newRow("$.code on a list") << rows << "$.code" << V() << false;
        QTest::newRow("$[0] is an object")
            << rows << "$[0]" << V(QJsonObject{{"count", 7}, {"tags", QJsonArray{"a", "b"}}}) << false;
        QTest::newRow("$[0].count") << rows << "$[0].count" << V(QJsonValue(7)) << false;
        QTest::newRow("$[5] out of range") << rows << "$[5].count" << V() << false;
        QTest::newRow("$[0] of empty list") << QByteArray("[]") << "$[0].count" << V() << false;
        QTest::newRow("bracket key") << error << "$['code']" << V(QJsonValue("23505")) << false;
        // The shape depends on the number of matches: one gives the bare value, as 7 for
        // $[0].count, while two give the array [7, 9].
        QTest::newRow("several matches give a list") << rows << "$[*].count" << V(QJsonArray{7, 9}) << false;
        QTest::newRow("whole document") << QByteArray("[1]") << "$" << V(QJsonArray{1}) << false;
        QTest::newRow("not a path") << error << "code" << V() << true;
        QTest::newRow("unsupported descent") << error << "$..code" << V() << true;
        QTest::newRow("unclosed bracket") << rows << "$[0" << V() << true;
    }
    void getJsonField()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        QFETCH(std::optional<QJsonValue>, expected);
        QFETCH(bool, unsupported);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        const QJsonValue root = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        // ignoreMessage does more than silence the warning: the test fails if the message never
        // comes.
        if (unsupported)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unsupported JSON path"));
        const auto actual = ::getJsonField(root, path);
        // Presence is compared first because a failed QCOMPARE leaves the slot, so the dereference
        // below is reached only when both sides agree.
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*actual, *expected);
    }

    // An empty string gives way to the default, but 0 and false are real values and stay; for
    // those types only an empty optional does.
    void valueOrDefault()
    {
        QCOMPARE(::valueOrDefault(QString(), QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(::valueOrDefault(std::optional<QString>(QString()), QStringLiteral("x")),
                 QStringLiteral("x"));
        QCOMPARE(::valueOrDefault(std::optional<int>(0), 5), 0);
        QCOMPARE(::valueOrDefault(std::optional<bool>(false), true), false);
        QCOMPARE(::valueOrDefault(std::optional<int>(), 5), 5);
    }

    void withoutNullsKeepsOrder()
    {
        const auto parsed = OrderedJson::parse("{\"z\":1,\"a\":null,\"m\":\"x\"}");
        QVERIFY(parsed);
        // Comparing bytes checks the order too: z stays ahead of m, where a QJsonObject would have
        // sorted the keys.
        QCOMPARE(::withoutNulls(*parsed).toCompactJson(), QByteArray("{\"z\":1,\"m\":\"x\"}"));
        QCOMPARE(::withoutNulls(QList<std::optional<int>>{3, std::nullopt, 1}), QList<int>({3, 1}));
    }

    void divide_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("hiddenIndex"); // -1: no filter
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three") << QStringList{"a", "b", "c"} << -1 << QStringList{"a", "|", "b", "|", "c"};
        QTest::newRow("one") << QStringList{"a"} << -1 << QStringList{"a"};
        QTest::newRow("none") << QStringList{} << -1 << QStringList{};
        // No separator follows the last item, so a filter that rejects index 2 of three changes
        // nothing.
        QTest::newRow("filter false for last")
            << QStringList{"a", "b", "c"} << 2 << QStringList{"a", "|", "b", "|", "c"};
        // The filter governs the separator after an item, not the item: b stays and only the bar
        // between b and c goes.
        QTest::newRow("filter false for middle")
            << QStringList{"a", "b", "c"} << 1 << QStringList{"a", "|", "b", "c"};
    }
    void divide()
    {
        QFETCH(QStringList, items);
        QFETCH(int, hiddenIndex);
        QFETCH(QStringList, expected);
        // Left empty when there is no hidden index, which divide must take as "separate
        // everywhere".
        std::function<bool(qsizetype)> filter;
        if (hiddenIndex >= 0)
            filter = [hiddenIndex](qsizetype i) { return i != hiddenIndex; };
        QCOMPARE(::divide(
                     QList<QString>(items), [] { return QStringLiteral("|"); }, filter),
                 expected);
    }

    void listCopies()
    {
        const QList<int> list{1, 2};
        QCOMPARE(::around(list, 0), QList<int>({0, 1, 2, 0}));
        // An empty list still gets both ends, so the result is two copies of the element.
        QCOMPARE(::around(QList<int>{}, 9), QList<int>({9, 9}));
        QCOMPARE(::addToStart(list, 0), QList<int>({0, 1, 2}));
        QCOMPARE(::addToEnd(list, 3), QList<int>({1, 2, 3}));
        // The helpers above return new lists; the source must come out unchanged.
        QCOMPARE(list, QList<int>({1, 2}));
        const auto pairs = ::enumerate(QList<QString>{"x", "y"});
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs.at(1).first, qsizetype(1));
        QCOMPARE(pairs.at(1).second, QStringLiteral("y"));
    }

    void unique()
    {
        const QList<QPair<QString, int>> list{{"a", 1}, {"b", 2}, {"a", 3}};
        const auto result = ::unique(list, [](const QPair<QString, int> &p) { return p.first; });
        // The first entry for a key wins, so ("a", 3) is dropped for ("a", 1). The extra
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(result, (QList<QPair<QString, int>>{{"a", 1}, {"b", 2}}));
    }

    // Each pair of rows straddles a limit: phone ends at 478, tablet at 766 and landscape tablet
    // at 990; 991 is already desktop.
    void responsiveVisibility_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("widthClass");
        QTest::newRow("478") << 478 << int(WidthClass::phone);
        QTest::newRow("479") << 479 << int(WidthClass::tablet);
        QTest::newRow("766") << 766 << int(WidthClass::tablet);
        QTest::newRow("767") << 767 << int(WidthClass::tabletLandscape);
        QTest::newRow("990") << 990 << int(WidthClass::tabletLandscape);
        QTest::newRow("991") << 991 << int(WidthClass::desktop);
    }
    void responsiveVisibility()
    {
        QFETCH(int, width);
        QFETCH(int, widthClass);
        QCOMPARE(int(widthClassOf(width)), widthClass);
        // Only the flag of the width class counts.
        ResponsiveFlags onlyThis{false, false, false, false};
        // Indexed by the numeric value of WidthClass, so the order here must follow that enum.
        bool *flags[] = {&onlyThis.phone, &onlyThis.tablet, &onlyThis.tabletLandscape, &onlyThis.desktop};
        *flags[widthClass] = true;
        QVERIFY(::responsiveVisibility(width, onlyThis));
        ResponsiveFlags allButThis;
        bool *others[] = {&allButThis.phone, &allButThis.tablet, &allButThis.tabletLandscape,
                          &allButThis.desktop};
        *others[widthClass] = false;
        QVERIFY(!::responsiveVisibility(width, allButThis));
    }

    void secondsSinceEpochIsLocal()
    {
        const QDateTime t = dateTimeFromSecondsSinceEpoch(0);
        // QDateTime equality compares instants, so the check below would also accept a UTC value;
        // the local clock has to be verified separately.
        QVERIFY(velmora::test::isLocalClockTime(t));
        // Second 0 is midnight UTC on 1 January 1970, which three hours to the west is still 21:00
        // on 31 December.
        QCOMPARE(t, QDateTime(QDate(1969, 12, 31), QTime(21, 0), Qt::LocalTime));
    }
};

VELMORA_TEST(TestFormatting)
#include "tst_formatting.moc"
