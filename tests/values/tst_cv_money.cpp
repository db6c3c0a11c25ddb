/*
 * Pins down money held as a whole number of cents in 64 bits: how typed text becomes an amount or
 * a refusal, how sums, products and percentages stay exact or meet the limits, and how amounts
 * travel to and from JSON numbers and display text. Most tests are tables whose rows give input
 * and expected cents, with an empty optional where no amount may result. Several tables build
 * their amounts by parsing text, so a fault in the parser shows in the arithmetic tests too.
 */
#include "kit/util/cv_money.h"
#include "kit/util/ordered_json.h"
#include "support/test_main.h"

#include <QTest>

#include <cmath>
#include <limits>

using OptCents = std::optional<qint64>;
// Qt Test keeps row values by meta-type, so both types are declared before a column or QFETCH uses
// them.
Q_DECLARE_METATYPE(OptCents)
Q_DECLARE_METATYPE(CvMoney)

namespace {

// As money this is 92233720368547758.07, the largest amount that fits.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// Lies one cent further from zero than -kMax, so its negation does not fit in 64 bits.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// The messages a user reads when a typed amount is refused.
const QString kEmpty = QStringLiteral("Ingrese un monto.");
const QString kNotAnAmount =
    QStringLiteral("Ingrese un monto válido: solo números, con una coma o un punto antes de los centavos.");
const QString kTooManyDecimals = QStringLiteral("El monto puede tener como máximo dos decimales.");
const QString kThousands =
    QStringLiteral("No se puede saber si el punto o la coma separa miles o centavos. "
                   "Escriba el monto sin separador de miles, por ejemplo 1500 o 1500,50.");
const QString kNegative = QStringLiteral("El monto no puede ser negativo.");
const QString kTooLarge = QStringLiteral("El monto es demasiado grande.");

CvMoney money(qint64 cents)
{
    return CvMoney::fromCents(cents);
}

// Builds an amount from text for the arithmetic tests. A refused text becomes kMin rather than
// zero, so that a failed parse does not look like an ordinary empty amount.
CvMoney parsed(const QString &text)
{
    return CvMoney::parse(text, CvMoney::Sign::allowNegative).value.value_or(money(kMin));
}

// Gives the number exactly as it is written in a request body. Comparing text tells 1500.0 from
// 1500, which a comparison of values would not.
QString bodyText(CvMoney amount)
{
    return QString::fromUtf8(amount.toBodyNumber().toCompactJson());
}

} // namespace

class TestCvMoney final : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negativeAllowed");
        QTest::addColumn<OptCents>("cents");
        QTest::addColumn<QString>("error");

        auto accepted = [](const char *name, const QString &text, qint64 cents,
                           bool negativeAllowed = false) {
            // An accepted text must leave the error empty; a refused one, below, must give a
            // message and no amount.
            QTest::newRow(name) << text << negativeAllowed << OptCents(cents) << QString();
        };
        auto refused = [](const char *name, const QString &text, const QString &error,
                          bool negativeAllowed = false) {
            QTest::newRow(name) << text << negativeAllowed << OptCents() << error;
        };

        accepted("whole", "1500", 150000);
        accepted("comma cents", "1500,50", 150050);
        accepted("point cents", "1500.50", 150050);
        accepted("one decimal", "1500,5", 150050);
        accepted("five cents", "0,05", 5);
        accepted("half with zero", "0,5", 50);
        // Either side of the decimal mark may be left out, but not both: ",5" is 50 cents and
        // "1500," is 1500 whole, while a lone "," is refused further down.
        accepted("half without zero", ",5", 50);
        accepted("mark without decimals", "1500,", 150000);
        accepted("zero", "0", 0);
        accepted("leading zeros", "0001500", 150000);
        accepted("blanks around", " \t1500,50 \n", 150050);
        // With both marks present the last one separates the cents and the other one groups
        // thousands, whichever of the two is which: "1.500,50" and "1,500.50" are both 150050
        // cents.
        accepted("thousands point, decimal comma", "1.500,50", 150050);
        accepted("millions", "1.500.000,00", 150000000);
        accepted("thousands comma, decimal point", "1,500.50", 150050);
        // The closing comma settles the doubt: the point can then only group thousands, so this is
        // 12345 whole. Without it, a point before three digits is refused as ambiguous.
        accepted("thousands with mark and no decimals", "12.345,", 1234500);
        accepted("negative where allowed", "-250,75", -25075, true);
        accepted("negative zero where allowed", "-0", 0, true);
        accepted("largest", "92233720368547758,07", kMax);
        // The text limit is symmetric in these rows: -kMax is the lowest amount parsed, one cent
        // above kMin.
        accepted("most negative", "-92233720368547758,07", -kMax, true);

        refused("empty", "", kEmpty);
        refused("blanks only", "   ", kEmpty);
        refused("letters", "mil", kNotAnAmount);
        refused("letter O for zero", "15O0", kNotAnAmount);
        refused("currency sign", "$1500", kNotAnAmount);
        refused("inner blank", "1 500", kNotAnAmount);
        refused("plus sign", "+1500", kNotAnAmount);
        // Negatives are allowed in this row and the next two, so the refusal comes from where the
        // sign stands and not from the sign itself.
        refused("sign at the end", "1500-", kNotAnAmount, true);
        refused("two signs", "--5", kNotAnAmount, true);
        refused("sign only", "-", kNotAnAmount, true);
        refused("mark only", ",", kNotAnAmount);
        // Arabic-Indic digits count as digits in Unicode, yet only 0 to 9 are taken.
        refused("other digits", QStringLiteral("١٥٠٠"), kNotAnAmount);
        refused("exponent", "1e3", kNotAnAmount);
        refused("negative where not allowed", "-250,75", kNegative);
        // Negatives are not allowed here either, but the shape of the text is judged before its
        // sign, so the user is told that it is not an amount.
        refused("letters win over the sign", "-abc", kNotAnAmount);
        // Four digits before the comma rule out a thousands group, so the comma must mark decimals
        // and there are three of them. The zero in "0,125" rules it out in the same way, whereas
        // "12,500" could be read both ways and gets the thousands message.
        refused("three decimals", "1500,505", kTooManyDecimals);
        refused("three decimals after zero", "0,125", kTooManyDecimals);
        refused("three decimals after thousands", "1.500,505", kTooManyDecimals);
        refused("lone point before three digits", "1.500", kThousands);
        refused("lone comma before three digits", "12,500", kThousands);
        refused("thousands without decimal mark", "1.500.000", kThousands);
        refused("decimal mark twice", "1.500,00,5", kThousands);
        // A group after the first must have exactly three digits and the first one to three:
        // "1.50,00", "1500.000,00" and ".500,00" each break this.
        refused("short thousands group", "1.50,00", kThousands);
        refused("long first group", "1500.000,00", kThousands);
        refused("empty first group", ".500,00", kThousands);
        // One cent above kMax. Typed text that does not fit is refused, not cut down to the limit
        // as arithmetic is.
        refused("overflows by a cent", "92233720368547758,08", kTooLarge);
        refused("many digits", "99999999999999999999", kTooLarge, true);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, negativeAllowed);
        QFETCH(OptCents, cents);
        QFETCH(QString, error);
        const auto result =
            CvMoney::parse(text, negativeAllowed ? CvMoney::Sign::allowNegative : CvMoney::Sign::nonNegative);
        // The result's truth value must agree with whether it holds an amount, since callers may
        // test either.
        QCOMPARE(bool(result), cents.has_value());
        QCOMPARE(result.value ? OptCents(result.value->cents()) : OptCents(), cents);
        QCOMPARE(result.error, error);
    }

    // Each row is a computation that plain doubles get wrong; in money it must be exact.
    void sumsDoublesGetWrong_data()
    {
        QTest::addColumn<double>("asDoubles");
        QTest::addColumn<CvMoney>("asMoney");
        QTest::addColumn<qint64>("cents");

        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << parsed("0,1") + parsed("0,2") << qint64(30);
        // Both totals grow by the same thousand steps: the double gathers a rounding error at each
        // addition, while the money reaches exactly 1000 cents.
        double drift = 0;
        CvMoney sum;
        for (int i = 0; i < 1000; ++i) {
            drift += 0.01;
            sum += parsed("0,01");
        }
        QTest::newRow("0.01 a thousand times") << drift << sum << qint64(1000);
        QTest::newRow("change from 100 for 99.99")
            << 100 - 99.99 << parsed("100") - parsed("99,99") << qint64(1);
        QTest::newRow("1.15 times 3") << 1.15 * 3 << parsed("1,15") * 3 << qint64(345);
        // The double product falls just short of 435. Writing the factor first also covers
        // multiplication with the number on the left.
        QTest::newRow("4.35 times 100") << 4.35 * 100 << 100 * parsed("4,35") << qint64(43500);
    }
    void sumsDoublesGetWrong()
    {
        QFETCH(double, asDoubles);
        QFETCH(CvMoney, asMoney);
        QFETCH(qint64, cents);
        QVERIFY(asDoubles != cents / 100.0); // the row is a real trap
        QCOMPARE(asMoney.cents(), cents);
        QCOMPARE(asMoney, money(cents));
        // The body must carry the double nearest to the true amount, not the drifted one: 30 cents
        // is written as 0.3.
        QCOMPARE(bodyText(asMoney), formatReal(cents / 100.0));
    }

    void multipliesByQuantity_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("1500.50 times 3") << "1500.50" << qint64(3) << qint64(450150);
        QTest::newRow("19.99 times 7") << "19,99" << qint64(7) << qint64(13993);
        QTest::newRow("times zero") << "19,99" << qint64(0) << qint64(0);
        // A quantity may be negative and turns the sign of the amount: 1999 cents times -1 is
        // -1999.
        QTest::newRow("a returned item") << "19,99" << qint64(-1) << qint64(-1999);
    }
    void multipliesByQuantity()
    {
        QFETCH(QString, price);
        QFETCH(qint64, quantity);
        QFETCH(qint64, cents);
        // Checked in both operand orders, which must agree.
        QCOMPARE((parsed(price) * quantity).cents(), cents);
        QCOMPARE((quantity * parsed(price)).cents(), cents);
    }

    void comparesByCents()
    {
        QVERIFY(parsed("0,1") + parsed("0,2") == parsed("0,3"));
        // The two marks are mixed on purpose: once parsed, only the cents count.
        QVERIFY(parsed("1500,49") < parsed("1500.50"));
        QVERIFY(parsed("-0,01") < CvMoney());
        QVERIFY(parsed("-0,01").isNegative());
        QVERIFY((parsed("10") - parsed("10,00")).isZero());
        QCOMPARE(-parsed("250,75"), parsed("-250,75"));
        // A payment of 100 against a total of 99.99 leaves exactly one cent of change.
        QVERIFY(parsed("100") - parsed("99.99") == money(1));
    }

    // Arithmetic that leaves the 64-bit range stops at the nearer end. Wrapping around would turn
    // a huge amount into one of the opposite sign.
    void stopsAtTheLimits_data()
    {
        QTest::addColumn<CvMoney>("result");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("max + 1") << money(kMax) + money(1) << kMax;
        QTest::newRow("min - 1") << money(kMin) - money(1) << kMin;
        QTest::newRow("min + -1") << money(kMin) + money(-1) << kMin;
        QTest::newRow("max - -1") << money(kMax) - money(-1) << kMax;
        // The exact answer is kMax + 1, which does not fit, so negating kMin gives kMax.
        QTest::newRow("-min") << -money(kMin) << kMax;
        QTest::newRow("max * 2") << money(kMax) * 2 << kMax;
        // The sign of the true product picks the end: a positive times a negative stops at kMin,
        // two negatives at kMax.
        QTest::newRow("max * -2") << money(kMax) * -2 << kMin;
        QTest::newRow("-max * -2") << money(-kMax) * -2 << kMax;
        QTest::newRow("in range") << money(kMax - 1) + money(1) << kMax;
    }
    void stopsAtTheLimits()
    {
        QFETCH(CvMoney, result);
        QFETCH(qint64, cents);
        QCOMPARE(result.cents(), cents);
    }

    void percentage_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<double>("percent");
        QTest::addColumn<OptCents>("cents");
        QTest::newRow("15 % of 1000") << qint64(100000) << 15.0 << OptCents(15000);
        // 5 % of 10 cents is 0.5 cents, which rounds away from zero to 1; the next row mirrors it
        // to -1. At 4.9 % it is 0.49 and falls to 0.
        QTest::newRow("a half cent rounds up") << qint64(10) << 5.0 << OptCents(1);
        QTest::newRow("a negative half cent rounds down") << qint64(-10) << 5.0 << OptCents(-1);
        QTest::newRow("below half a cent") << qint64(10) << 4.9 << OptCents(0);
        // 1999 * 12.5 / 100 is 249.875 cents, so 250.
        QTest::newRow("12.5 % of 19.99") << qint64(1999) << 12.5 << OptCents(250);
        QTest::newRow("a third") << qint64(3333) << 33.3333 << OptCents(1111);
        QTest::newRow("0.5 % of 1") << qint64(100) << 0.5 << OptCents(1);
        // 0.1 % of 1500 cents is 1.5 and must give 2, although 0.1 has no exact binary form.
        QTest::newRow("0.1 % with a binary fraction") << qint64(1500) << 0.1 << OptCents(2);
        QTest::newRow("100 %") << qint64(123456789) << 100.0 << OptCents(123456789);
        QTest::newRow("0 %") << qint64(123456789) << 0.0 << OptCents(0);
        QTest::newRow("negative percentage") << qint64(1000) << -15.0 << OptCents(-150);
        QTest::newRow("all of the largest amount") << kMax << 100.0 << OptCents(kMax);
        // kMax is odd, so its half ends in .5 and rounds up; the integer division drops that half
        // and the + 1 puts it back. A double has too few digits to hold amounts of this size
        // exactly.
        QTest::newRow("half of the largest amount") << kMax << 50.0 << OptCents(kMax / 2 + 1);
        // Unlike sums and products, a percentage that does not fit gives no amount instead of
        // stopping at the limit. The same goes for a percentage that is not finite.
        QTest::newRow("twice the largest amount") << kMax << 200.0 << OptCents();
        QTest::newRow("huge percentage") << qint64(1) << 1e12 << OptCents();
        QTest::newRow("not a number") << qint64(1000) << std::nan("") << OptCents();
        QTest::newRow("infinite") << qint64(1000) << std::numeric_limits<double>::infinity() << OptCents();
    }
    void percentage()
    {
        QFETCH(qint64, amount);
        QFETCH(double, percent);
        QFETCH(OptCents, cents);
        const auto result = money(amount).percentage(percent);
        QCOMPARE(result ? OptCents(result->cents()) : OptCents(), cents);
    }

    void fromBackendNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<OptCents>("cents");
        QTest::newRow("whole") << 1500.0 << OptCents(150000);
        QTest::newRow("one decimal") << 1500.5 << OptCents(150050);
        QTest::newRow("negative") << -250.75 << OptCents(-25075);
        QTest::newRow("sum of doubles") << 0.1 + 0.2 << OptCents(30);
        // The double nearest to 1.005 lies slightly below it, so rounding its binary value would
        // give 100. The expected 101 follows the decimal figure as it is written.
        QTest::newRow("half cent as it reads") << 1.005 << OptCents(101);
        QTest::newRow("negative half cent") << -1.005 << OptCents(-101);
        // 0.125 is exact in binary and makes 12.5 cents, so the half rounds away from zero to 13.
        QTest::newRow("exact binary half") << 0.125 << OptCents(13);
        QTest::newRow("below half a cent") << 0.004999 << OptCents(0);
        QTest::newRow("tiny") << 1e-10 << OptCents(0);
        QTest::newRow("negative zero") << -0.0 << OptCents(0);
        // Makes 9e18 cents, still under kMax at about 9.22e18; 1e17 in the next row would make
        // 1e19 and gives no amount.
        QTest::newRow("large") << 9e16 << OptCents(qint64(9'000'000'000'000'000'000));
        QTest::newRow("too large") << 1e17 << OptCents();
        QTest::newRow("not a number") << std::nan("") << OptCents();
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << OptCents();
    }
    void fromBackendNumber()
    {
        QFETCH(double, value);
        QFETCH(OptCents, cents);
        const auto amount = CvMoney::fromBackendNumber(value);
        QCOMPARE(amount ? OptCents(amount->cents()) : OptCents(), cents);
    }

    void bodyNumber_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("json");
        // A whole amount keeps its .0 so that it stays a real number in the JSON; other amounts
        // drop trailing zeros, as 1500.5 shows.
        QTest::newRow("whole keeps .0") << qint64(150000) << "1500.0";
        QTest::newRow("cents") << qint64(150050) << "1500.5";
        QTest::newRow("one cent") << qint64(1) << "0.01";
        QTest::newRow("negative") << qint64(-25075) << "-250.75";
        QTest::newRow("zero") << qint64(0) << "0.0";
        // Fifteen significant digits, which a double can carry to text and back without loss.
        QTest::newRow("largest exact") << qint64(999'999'999'999'999) << "9999999999999.99";
    }
    void bodyNumber()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, json);
        QCOMPARE(bodyText(money(cents)), json);
        QVERIFY(money(cents).toBodyNumber().isReal());
        // The body's number reads back as the same amount.
        QCOMPARE(CvMoney::fromBackendNumber(money(cents).toBodyNumber().toReal()), money(cents));
    }

    void displayText_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(150000) << "$1,500";
        QTest::newRow("cents") << qint64(150050) << "$1,500.5";
        // The sign stands after the currency mark, and decimals appear only as far as they are
        // needed: 1500 has none and 1500.5 has one.
        QTest::newRow("negative") << qint64(-25075) << "$-250.75";
        QTest::newRow("zero") << qint64(0) << "$0";
        QTest::newRow("one cent") << qint64(1) << "$0.01";
        QTest::newRow("millions") << qint64(123456789) << "$1,234,567.89";
        QTest::newRow("a sum doubles get wrong") << (parsed("0,1") + parsed("0,2")).cents() << "$0.3";
    }
    void displayText()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(money(cents).toDisplayText(), text);
    }

    // A backend figure shows as it came, in the same form as an amount; its sign, as a box or a
    // row's tone follows it, is read as money: what rounds to no cent has none.
    void backendFigure_data()
    {
        QTest::addColumn<double>("figure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sign");
        QTest::newRow("price") << 1500.5 << "$1,500.5" << 1;
        QTest::newRow("shortfall") << -250.75 << "$-250.75" << -1;
        QTest::newRow("zero") << 0.0 << "$0" << 0;
        QTest::newRow("negative zero") << -0.0 << "$0" << 0;
        // The figure is not rounded to cents for display, so its third decimal stays visible.
        QTest::newRow("three decimals as they came") << 12.345 << "$12.345" << 1;
        // The doubles leave a remainder of about 5.6e-17, which must show as plain zero and have
        // no sign.
        QTest::newRow("a sum doubles get wrong, less the sum") << (0.1 + 0.2) - 0.3 << "$0" << 0;
        // Text and sign part ways here: the text keeps its minus, but -0.4 cents rounds to 0, so
        // the sign is 0.
        QTest::newRow("below a cent, negative") << -0.004 << "$-0.004" << 0;
        // A figure that is not a number still yields text, and its sign counts as 0.
        QTest::newRow("no number") << std::nan("") << "$NaN" << 0;
    }
    void backendFigure()
    {
        QFETCH(double, figure);
        QFETCH(QString, text);
        QFETCH(int, sign);
        QCOMPARE(CvMoney::displayTextOf(figure), text);
        QCOMPARE(CvMoney::signOf(figure), sign);
    }
};

VELMORA_TEST(TestCvMoney)
#include "tst_cv_money.moc"
