#include "cv_money.h"

#include "corvane_util.h"
#include "ordered_json.h"

#include <QRegularExpression>
#include <QtNumeric>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMaxCents = std::numeric_limits<qint64>::max();
constexpr qint64 kMinCents = std::numeric_limits<qint64>::min();

const char *const kEmptyText = "Ingrese un monto.";
const char *const kNotAnAmount =
    "Ingrese un monto válido: solo números, con una coma o un punto antes de los centavos.";
const char *const kTooManyDecimals = "El monto puede tener como máximo dos decimales.";
const char *const kThousandsUnclear =
    "No se puede saber si el punto o la coma separa miles o centavos. Escriba el "
    "monto sin separador de miles, por ejemplo 1500 o 1500,50.";
const char *const kNegative = "El monto no puede ser negativo.";
const char *const kTooLarge = "El monto es demasiado grande.";

CvMoney::ParseResult refused(const char *message)
{
    return {std::nullopt, QString::fromUtf8(message)};
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Appends decimal digits to a magnitude; false once it no longer fits 64 bits.
bool appendDigits(qint64 &magnitude, QStringView digits)
{
    for (const QChar c : digits) {
        if (qMulOverflow(magnitude, qint64(10), &magnitude) ||
            qAddOverflow(magnitude, qint64(c.unicode() - '0'), &magnitude))
            return false;
    }
    return true;
}

// The value times 10^decimals, rounded to a whole number with halves away from zero. The
// rounding works on the shortest decimal text of the value, so 1.005 rounds the way it reads
// (to 1.01) and not the way its binary approximation would. None for NaN, the infinities and
// results beyond 64 bits.
std::optional<qint64> scaledAndRounded(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[400]; // the longest fixed form of a double has 309 digits before the point
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);

    qint64 magnitude = 0;
    if (!appendDigits(magnitude, whole) ||
        !appendDigits(magnitude, fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'))))
        return std::nullopt;
    if (fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5') &&
        qAddOverflow(magnitude, qint64(1), &magnitude))
        return std::nullopt;
    return value < 0 ? -magnitude : magnitude;
}

} // namespace

std::optional<CvMoney> CvMoney::fromBackendNumber(double value)
{
    const auto cents = scaledAndRounded(value, 2);
    if (!cents)
        return std::nullopt;
    return CvMoney(*cents);
}

CvMoney::ParseResult CvMoney::parse(const QString &text, Sign sign)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refused(kEmptyText);
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    const QString body = negative ? trimmed.mid(1) : trimmed;

    qsizetype points = 0;
    qsizetype commas = 0;
    bool hasDigit = false;
    for (const QChar c : body) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c == QLatin1Char(','))
            ++commas;
        else if (isAsciiDigit(c))
            hasDigit = true;
        else
            return refused(kNotAnAmount);
    }
    if (!hasDigit)
        return refused(kNotAnAmount);

    // Which mark stands before the cents, and which one (if any) groups the thousands.
    QChar decimalMark;
    QChar groupMark;
    if (points > 0 && commas > 0) {
        const bool pointLast = body.lastIndexOf(QLatin1Char('.')) > body.lastIndexOf(QLatin1Char(','));
        decimalMark = pointLast ? QLatin1Char('.') : QLatin1Char(',');
        groupMark = pointLast ? QLatin1Char(',') : QLatin1Char('.');
        if ((pointLast ? points : commas) > 1)
            return refused(kThousandsUnclear);
    } else if (points + commas == 1) {
        decimalMark = points > 0 ? QLatin1Char('.') : QLatin1Char(',');
    } else if (points + commas > 1) {
        return refused(kThousandsUnclear);
    }

    QString whole = body;
    QString fraction;
    if (!decimalMark.isNull()) {
        const qsizetype at = body.indexOf(decimalMark);
        whole = body.left(at);
        fraction = body.mid(at + 1);
    }
    if (!groupMark.isNull()) {
        // One to three digits, then groups of exactly three: "1.500.000".
        const QStringList groups = whole.split(groupMark);
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return refused(kThousandsUnclear);
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups.at(i).size() != 3)
                return refused(kThousandsUnclear);
        }
        whole = groups.join(QString());
    }
    if (fraction.size() > 2) {
        // "1.500" or "12,500" may as well mean thousands; "0,125" or "1500.505" cannot.
        const bool mayBeThousands = groupMark.isNull() && fraction.size() == 3 && !whole.isEmpty() &&
                                    whole.size() <= 3 && whole.front() != QLatin1Char('0');
        return refused(mayBeThousands ? kThousandsUnclear : kTooManyDecimals);
    }

    qint64 cents = 0;
    if (!appendDigits(cents, whole) || !appendDigits(cents, fraction.leftJustified(2, QLatin1Char('0'))))
        return refused(kTooLarge);
    if (negative && sign == Sign::nonNegative)
        return refused(kNegative);
    return {CvMoney(negative ? -cents : cents), QString()};
}

double CvMoney::toDouble() const
{
    return static_cast<double>(m_cents) / 100.0;
}

OrderedJson CvMoney::toBodyNumber() const
{
    // The nearest double to the amount; its shortest text is the amount's own decimals.
    return OrderedJson(toDouble());
}

QString CvMoney::toDisplayText() const
{
    return displayTextOf(toDouble());
}

int CvMoney::signOf(double backendFigure)
{
    const std::optional<CvMoney> amount = fromBackendNumber(backendFigure);
    return amount ? amount->sign() : 0;
}

QString CvMoney::displayTextOf(double backendFigure)
{
    return formatNumber(backendFigure, FormatType::decimal, DecimalType::automatic, QString());
}

bool CvMoney::isDisplayText(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("^-?\\$-?\\d{1,3}(,\\d{3})*(\\.\\d+)?$"));
    return figure.match(text.trimmed()).hasMatch();
}

std::optional<CvMoney> CvMoney::percentage(double percent) const
{
    // The percentage in ten-thousandths of a per cent; the result is cents × that / 1,000,000.
    constexpr qint64 kDivisor = 1'000'000;
    constexpr qint64 kLargestScaled = 9'000'000'000'000; // keeps remainder × scaled within 64 bits
    const auto scaled = scaledAndRounded(percent, 4);
    if (!scaled || *scaled > kLargestScaled || *scaled < -kLargestScaled)
        return std::nullopt;

    // Split the cents so that no product leaves 64 bits: cents = whole × divisor + remainder.
    // Both parts carry the sign of the cents, so rounding the remainder's share rounds the sum.
    const qint64 wholePart = m_cents / kDivisor;
    const qint64 remainder = m_cents % kDivisor;
    qint64 fromWhole = 0;
    if (qMulOverflow(wholePart, *scaled, &fromWhole))
        return std::nullopt;
    const qint64 product = remainder * *scaled;
    qint64 fromRemainder = product / kDivisor;
    const qint64 rest = product % kDivisor;
    if (2 * (rest < 0 ? -rest : rest) >= kDivisor)
        fromRemainder += product < 0 ? -1 : 1;
    qint64 cents = 0;
    if (qAddOverflow(fromWhole, fromRemainder, &cents))
        return std::nullopt;
    return CvMoney(cents);
}

CvMoney operator+(CvMoney a, CvMoney b)
{
    qint64 cents = 0;
    if (qAddOverflow(a.m_cents, b.m_cents, &cents))
        cents = b.m_cents > 0 ? kMaxCents : kMinCents;
    return CvMoney(cents);
}

CvMoney operator-(CvMoney a, CvMoney b)
{
    qint64 cents = 0;
    if (qSubOverflow(a.m_cents, b.m_cents, &cents))
        cents = b.m_cents < 0 ? kMaxCents : kMinCents;
    return CvMoney(cents);
}

CvMoney operator-(CvMoney a)
{
    return CvMoney(a.m_cents == kMinCents ? kMaxCents : -a.m_cents);
}

CvMoney operator*(CvMoney amount, qint64 quantity)
{
    qint64 cents = 0;
    if (qMulOverflow(amount.m_cents, quantity, &cents))
        cents = (amount.m_cents < 0) != (quantity < 0) ? kMinCents : kMaxCents;
    return CvMoney(cents);
}
