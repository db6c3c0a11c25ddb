/*
 * Turns numbers, dates and JSON paths into what the screens show or read, and adds small helpers
 * for maps and window widths. A number is handled as decimal text: digitsOf splits it, shiftLeft
 * and roundHalfAwayFromZero work on the characters, and formatNumber adds grouping, sign and
 * currency. For dates, dateTimeFormat picks relative words or a pattern, which formatPattern reads
 * from left to right, handing each run of letters to formatField. getJsonField applies the steps
 * from parsePath one after another to a list of matches. Between calls nothing is kept but
 * constant tables.
 */
#include "corvane_util.h"

#include "kit/util/log_categories.h"
#include "ordered_json.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

// ---------------------------------------------------------------------------------------------
// Numbers. The digits are rounded on the shortest decimal text of the value, so 1.0005 rounds
// the way it reads (to 1.001) and not the way its binary approximation would.

struct DecimalDigits {
    QString whole;    // no sign, at least one digit
    QString fraction; // may be empty
};

// Needs a finite value without a sign; formatNumber deals with NaN, infinity and the sign
// beforehand. The fixed form has no exponent, so the later steps see plain digits and at most one
// point.
DecimalDigits digitsOf(double magnitude)
{
    // Fixed notation can be long: the largest double has 309 digits before the point, and the
    // smallest ones need more than 320 after it.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return {text, {}};
    return {text.left(point), text.mid(point + 1)};
}

// Multiplies by 10^places (places >= 0) by moving the decimal point.
DecimalDigits shiftLeft(DecimalDigits digits, int places)
{
    // Short fractions are filled up first, so 1.5 moved by two places becomes "150" and not "15".
    while (digits.fraction.size() < places)
        digits.fraction.append(QLatin1Char('0'));
    // The whole part may now start with zeros: 0.07 gives "007". formatNumber strips them before
    // grouping.
    digits.whole += digits.fraction.left(places);
    digits.fraction = digits.fraction.mid(places);
    return digits;
}

// Keeps at most `decimals` fraction digits; a cut-off part of one half or more rounds the
// magnitude up, which is "halves away from zero" for the signed value.
DecimalDigits roundHalfAwayFromZero(DecimalDigits digits, int decimals)
{
    if (digits.fraction.size() <= decimals)
        return digits;
    // The first digit cut off is enough to decide, since the digits after it cannot lift a 4 to
    // one half or bring a 5 below it.
    const bool up = digits.fraction.at(decimals) >= QLatin1Char('5');
    // Whole and fraction are joined so that a carry can run across the point. With three decimals,
    // 9.9996 is kept as "9999", turns into "0000", gets a leading 1, and is split again into "10"
    // and "000".
    QString kept = digits.whole + digits.fraction.left(decimals);
    if (up) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == QLatin1Char('9')) {
            kept[i] = QLatin1Char('0');
            --i;
        }
        // All digits were nines, so the number grows by one place.
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[i] = QChar(kept.at(i).unicode() + 1);
    }
    // Counted from the right, because a carry may have made the whole part longer.
    const qsizetype wholeSize = kept.size() - decimals;
    return {kept.left(wholeSize), kept.mid(wholeSize)};
}

// The last digit stays even when it is a zero, so "007" gives "7" and "000" gives "0".
QString withoutLeadingZeros(const QString &whole)
{
    qsizetype i = 0;
    while (i + 1 < whole.size() && whole.at(i) == QLatin1Char('0'))
        ++i;
    return whole.mid(i);
}

QString groupedByThousands(const QString &whole)
{
    QString result;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three:
        // "1234567" gets one before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0)
            result.append(QLatin1Char(','));
        result.append(whole.at(i));
    }
    return result;
}

// Also true for an empty text, which is what the fraction is once its trailing zeros are gone.
bool allZero(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('0'))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dates.

QLocale localeFor(const QString &name)
{
    if (name.isEmpty())
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(name);
}

bool isSpanish(const QString &localeName)
{
    return localeName == QLatin1String("es");
}

// Skeletons the screens may pass instead of a pattern, with the form each locale gives them.
std::optional<QString> patternForSkeleton(const QString &skeleton, const QString &localeName)
{
    // Keys are compared with the whole pattern, so a pattern that is just "H" counts as a skeleton
    // and gives two digits in English but one or two in Spanish. For 14:05, "jm" gives "2:05 PM"
    // in English and "14:05" in Spanish.
    static const QHash<QString, QString> english = {
        {QStringLiteral("H"), QStringLiteral("HH")},
        {QStringLiteral("Hm"), QStringLiteral("HH:mm")},
        {QStringLiteral("Hms"), QStringLiteral("HH:mm:ss")},
        {QStringLiteral("jm"), QStringLiteral("h:mm a")},
        {QStringLiteral("jms"), QStringLiteral("h:mm:ss a")},
        {QStringLiteral("yMd"), QStringLiteral("M/d/y")},
        {QStringLiteral("ms"), QStringLiteral("mm:ss")},
    };
    static const QHash<QString, QString> spanish = {
        {QStringLiteral("H"), QStringLiteral("H")},         {QStringLiteral("Hm"), QStringLiteral("H:mm")},
        {QStringLiteral("Hms"), QStringLiteral("H:mm:ss")}, {QStringLiteral("jm"), QStringLiteral("H:mm")},
        {QStringLiteral("jms"), QStringLiteral("H:mm:ss")}, {QStringLiteral("yMd"), QStringLiteral("d/M/y")},
        {QStringLiteral("ms"), QStringLiteral("mm:ss")},
    };
    // A prefix test, so regional names such as "es_AR" use the Spanish table too.
    const auto &table = localeName.startsWith(QLatin1String("es")) ? spanish : english;
    const auto it = table.constFind(skeleton);
    // No entry means the text is itself a pattern; dateTimeFormat then uses it as it stands.
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

// The width is a minimum: 5 with width 2 gives "05", while 2024 with width 1 stays "2024".
QString padded(qint64 number, qsizetype width)
{
    return QStringLiteral("%1").arg(number, int(width), 10, QLatin1Char('0'));
}

// Gives the text for one run of `count` equal letters. The date and time are read in the zone that
// `dateTime` itself carries; nothing is converted here.
QString formatField(QChar letter, qsizetype count, const QDateTime &dateTime, const QLocale &locale)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    switch (letter.unicode()) {
    case 'd':
        return padded(date.day(), count);
    case 'M':
    case 'L':
        if (count >= 4)
            return locale.standaloneMonthName(date.month(), QLocale::LongFormat);
        if (count == 3)
            return locale.standaloneMonthName(date.month(), QLocale::ShortFormat);
        return padded(date.month(), count);
    case 'y':
        // Two letters mean the last two digits, so 2005 gives "05"; other counts show the full
        // year.
        if (count == 2)
            return padded(date.year() % 100, 2);
        return padded(date.year(), count);
    case 'H':
        return padded(time.hour(), count);
    // The four hour letters differ at the ends of their ranges: H runs from 0 to 23, k from 1 to
    // 24, h from 1 to 12 and K from 0 to 11. Midnight is therefore 0, 24, 12 and 0.
    case 'k':
        return padded(time.hour() == 0 ? 24 : time.hour(), count);
    case 'h': {
        const int h = time.hour() % 12;
        return padded(h == 0 ? 12 : h, count);
    }
    case 'K':
        return padded(time.hour() % 12, count);
    case 'm':
        return padded(time.minute(), count);
    case 's':
        return padded(time.second(), count);
    case 'S':
        // Milliseconds are padded to three digits before cutting, so they read as a fraction of a
        // second: 45 ms is "045", and a single S shows "0". More than three letters add nothing.
        return padded(time.msec(), 3).left(count);
    case 'a':
        return time.hour() < 12 ? locale.amText() : locale.pmText();
    case 'E':
        return locale.dayName(date.dayOfWeek(), count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
    // Letters without a meaning here come out unchanged, as many as the pattern had.
    default:
        return QString(count, letter);
    }
}

// Each branch moves `i` past what it has consumed, which is what ends the loop. In "d 'de' MMMM"
// the d and the MMMM become fields, and the quoted "de" and the blanks are copied.
QString formatPattern(const QString &pattern, const QDateTime &dateTime, const QLocale &locale)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted literal; '' stands for one quote, inside or outside quotes.
            if (i + 1 < n && pattern.at(i + 1) == QLatin1Char('\'')) {
                out.append(QLatin1Char('\''));
                i += 2;
                continue;
            }
            ++i;
            // Copies up to the closing quote, so letters in here are not taken for fields. A quote
            // that is not closed makes the rest of the pattern literal.
            while (i < n) {
                if (pattern.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && pattern.at(i + 1) == QLatin1Char('\'')) {
                        out.append(QLatin1Char('\''));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out.append(pattern.at(i++));
            }
            continue;
        }
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
            // The whole run is one field, because its length selects the form: MM is a number,
            // MMMM a name.
            qsizetype count = 1;
            while (i + count < n && pattern.at(i + count) == c)
                ++count;
            out.append(formatField(c, count, dateTime, locale));
            i += count;
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

// The texts for one language. The plural forms hold a %1 for the count; the others are used as
// they are. The tables below fill the members by position, so the order here must match theirs.
struct RelativeTexts {
    QString prefixAgo, suffixAgo, prefixFromNow, suffixFromNow;
    QString moment, aMinute, minutes, anHour, hours, aDay, days, aMonth, months, aYear, years;
};

const RelativeTexts &relativeTextsFor(const QString &localeName)
{
    static const RelativeTexts spanish{
        QStringLiteral("hace"),       {},
        QStringLiteral("dentro de"),  {},
        QStringLiteral("un momento"), QStringLiteral("un minuto"),
        QStringLiteral("%1 minutos"), QStringLiteral("una hora"),
        QStringLiteral("%1 horas"),   QStringLiteral("un día"),
        QStringLiteral("%1 días"),    QStringLiteral("un mes"),
        QStringLiteral("%1 meses"),   QStringLiteral("un año"),
        QStringLiteral("%1 años"),
    };
    static const RelativeTexts english{
        {},
        QStringLiteral("ago"),
        {},
        QStringLiteral("from now"),
        QStringLiteral("a moment"),
        QStringLiteral("a minute"),
        QStringLiteral("%1 minutes"),
        QStringLiteral("about an hour"),
        QStringLiteral("%1 hours"),
        QStringLiteral("a day"),
        QStringLiteral("%1 days"),
        QStringLiteral("about a month"),
        QStringLiteral("%1 months"),
        QStringLiteral("about a year"),
        QStringLiteral("%1 years"),
    };
    return isSpanish(localeName) ? spanish : english;
}

// Rounds to the nearest whole number, halves up for the positive counts passed here: 150 seconds
// are 2.5 minutes and show as 3.
QString countText(const QString &form, double count)
{
    return form.arg(static_cast<qint64>(std::round(count)));
}

// ---------------------------------------------------------------------------------------------
// JSONPath.

struct PathStep {
    enum class Kind { Key, Index, Wildcard } kind;
    QString key;
    qint64 index = 0;
};

// Names after a dot may hold only these characters; a key with a blank or a dot has to be written
// in brackets and quotes.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
}

// "$.rows[0]['a b']" gives the key "rows", the index 0 and the key "a b". A lone "$" gives an
// empty list, which selects the value itself; none means the path is not supported.
std::optional<QList<PathStep>> parsePath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('$')))
        return std::nullopt;
    QList<PathStep> steps;
    qsizetype i = 1;
    const qsizetype n = path.size();
    while (i < n) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.')) {
            ++i;
            if (i < n && path.at(i) == QLatin1Char('*')) {
                steps.append({PathStep::Kind::Wildcard, {}, 0});
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < n && isNameChar(path.at(i)))
                ++i;
            if (i == start)
                return std::nullopt; // "..", a trailing "." or an unsupported character
            steps.append({PathStep::Kind::Key, path.mid(start, i - start), 0});
            continue;
        }
        if (c == QLatin1Char('[')) {
            // The first "]" ends the step, even inside quotes, so a quoted key cannot contain one.
            const qsizetype close = path.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return std::nullopt;
            const QString inner = path.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
            if (inner == QLatin1String("*")) {
                steps.append({PathStep::Kind::Wildcard, {}, 0});
                continue;
            }
            // The length test keeps a lone quote from passing as both the opening and the closing
            // one.
            if (inner.size() >= 2 &&
                (inner.front() == QLatin1Char('\'') || inner.front() == QLatin1Char('"')) &&
                inner.back() == inner.front()) {
                steps.append({PathStep::Kind::Key, inner.mid(1, inner.size() - 2), 0});
                continue;
            }
            bool ok = false;
            const qint64 index = inner.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            steps.append({PathStep::Kind::Index, {}, index});
            continue;
        }
        return std::nullopt;
    }
    return steps;
}

} // namespace

QString formatNumber(std::optional<double> value, FormatType formatType,
                     std::optional<DecimalType> decimalType, std::optional<QString> currency)
{
    Q_UNUSED(decimalType) // one separator choice exists: the default locale's
    if (!value)
        return {};
    // This is the currency prefix; the minus belongs to the number and follows it, as in "$-12.5".
    const QString sign = currency ? (currency->isEmpty() ? QStringLiteral("$") : *currency) : QString();
    const double v = *value;
    if (std::isnan(v))
        return sign + QStringLiteral("NaN");
    if (std::isinf(v))
        return sign + (v < 0 ? QStringLiteral("-∞") : QStringLiteral("∞"));

    DecimalDigits digits = digitsOf(std::fabs(v));
    QString text;
    if (formatType == FormatType::percent) {
        // Moving the point in the text avoids a binary multiplication before rounding: 0.125
        // becomes "012" and "5", rounds to "013" and shows as "13%".
        digits = roundHalfAwayFromZero(shiftLeft(digits, 2), 0);
        text = groupedByThousands(withoutLeadingZeros(digits.whole)) + QLatin1Char('%');
    } else {
        digits = roundHalfAwayFromZero(digits, 3);
        while (digits.fraction.endsWith(QLatin1Char('0')))
            digits.fraction.chop(1);
        text = groupedByThousands(withoutLeadingZeros(digits.whole));
        if (!digits.fraction.isEmpty())
            text += QLatin1Char('.') + digits.fraction;
    }
    // A value that rounds to zero shows no sign.
    if (v < 0 && !(allZero(digits.whole) && allZero(digits.fraction)))
        text.prepend(QLatin1Char('-'));
    return sign + text;
}

QString relativeTime(const QDateTime &dateTime, const QDateTime &now, const QString &locale)
{
    const RelativeTexts &t = relativeTextsFor(locale);
    // Both moments are compared as epoch milliseconds, so they may be in different time zones.
    // Equal moments count as past.
    qint64 elapsedMs = now.toMSecsSinceEpoch() - dateTime.toMSecsSinceEpoch();
    const bool future = elapsedMs < 0;
    if (future)
        elapsedMs = -elapsedMs;

    const double seconds = elapsedMs / 1000.0;
    const double minutes = seconds / 60;
    const double hours = minutes / 60;
    const double days = hours / 24;
    const double months = days / 30;
    const double years = days / 365;

    QString text;
    // The order matters, since each test relies on the ones before it having failed. The counted
    // forms start where rounding gives at least 2: 90 seconds are 1.5 minutes and show as 2, and
    // 90 minutes show as 2 hours. Months are taken as 30 days and years as 365, so 364 days show
    // as 12 months.
    if (seconds < 45)
        text = t.moment;
    else if (seconds < 90)
        text = t.aMinute;
    else if (minutes < 45)
        text = countText(t.minutes, minutes);
    else if (minutes < 90)
        text = t.anHour;
    else if (hours < 24)
        text = countText(t.hours, hours);
    else if (hours < 48)
        text = t.aDay;
    else if (days < 30)
        text = countText(t.days, days);
    else if (days < 60)
        text = t.aMonth;
    else if (days < 365)
        text = countText(t.months, months);
    else if (years < 2)
        text = t.aYear;
    else
        text = countText(t.years, years);

    QStringList parts{future ? t.prefixFromNow : t.prefixAgo, text, future ? t.suffixFromNow : t.suffixAgo};
    // The unused prefix or suffix is empty and must go before joining, or the text would begin or
    // end with a blank.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

QString dateTimeFormat(const QString &pattern, const std::optional<QDateTime> &dateTime,
                       const std::optional<QString> &locale, const std::optional<QDateTime> &now)
{
    if (!dateTime || !dateTime->isValid())
        return {};
    const QString localeName = locale.value_or(QStringLiteral("en_US"));
    // Checked before the skeletons and patterns, as its letters would otherwise be read as date
    // fields.
    if (pattern == QLatin1String("relative"))
        return relativeTime(*dateTime, now.value_or(QDateTime::currentDateTime()), localeName);
    const QString effective = patternForSkeleton(pattern, localeName).value_or(pattern);
    return formatPattern(effective, *dateTime, localeFor(localeName));
}

std::optional<QJsonValue> getJsonField(const QJsonValue &json, const QString &path)
{
    const auto steps = parsePath(path);
    if (!steps) {
        qCWarning(lcUi).noquote() << "Unsupported JSON path:" << path;
        return std::nullopt;
    }
    // Holds the matches so far, beginning with the root. For "$.rows[*].id" on two rows it becomes
    // the array, then the two rows, then their two ids. A value that does not fit a step drops out
    // without an error.
    QList<QJsonValue> current{json};
    for (const PathStep &step : *steps) {
        QList<QJsonValue> next;
        for (const QJsonValue &value : current) {
            switch (step.kind) {
            case PathStep::Kind::Key:
                if (value.isObject()) {
                    const QJsonObject object = value.toObject();
                    const auto it = object.constFind(step.key);
                    if (it != object.constEnd())
                        next.append(*it);
                }
                break;
            case PathStep::Kind::Index:
                if (value.isArray()) {
                    const QJsonArray array = value.toArray();
                    // In an array of three, -1 becomes 2, the last element; -4 becomes -1 and
                    // matches nothing.
                    const qint64 index = step.index < 0 ? array.size() + step.index : step.index;
                    if (index >= 0 && index < array.size())
                        next.append(array.at(index));
                }
                break;
            case PathStep::Kind::Wildcard:
                if (value.isArray()) {
                    for (const QJsonValue &element : value.toArray())
                        next.append(element);
                } else if (value.isObject()) {
                    const QJsonObject object = value.toObject();
                    // QJsonObject iterates in key order, so the members come sorted by name.
                    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
                        next.append(*it);
                }
                break;
            }
        }
        current = next;
    }
    if (current.isEmpty())
        return std::nullopt;
    // This also holds for a wildcard: "[*]" on a one-element array gives that element, not an
    // array, so callers of such paths must accept both shapes.
    if (current.size() == 1) {
        if (current.first().isNull() || current.first().isUndefined())
            return std::nullopt;
        return current.first();
    }
    // With several matches, nulls among them stay in the array.
    QJsonArray all;
    for (const QJsonValue &value : current)
        all.append(value);
    return QJsonValue(all);
}

QDateTime dateTimeFromSecondsSinceEpoch(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

QString toBackendUtcText(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    // Converting first is what makes the added "Z" true: 10:45 local time at three hours behind
    // UTC is sent as 13:45.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Looks at the map's own values only; a map nested inside keeps its nulls.
QVariantMap withoutNulls(const QVariantMap &map)
{
    QVariantMap result;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it->isValid() && !it->isNull())
            result.insert(it.key(), *it);
    }
    return result;
}

OrderedJson withoutNulls(const OrderedJson &object)
{
    // Anything but an object, a list for example, is returned unchanged.
    if (!object.isObject())
        return object;
    OrderedJson result = OrderedJson::object();
    for (const auto &member : object.members()) {
        if (!member.second.isNull())
            result.insert(member.first, member.second);
    }
    return result;
}

// Each limit belongs to the wider class: 478 is phone and 479 tablet, 766 is tablet and 767
// tabletLandscape, and desktop starts at 991.
WidthClass widthClassOf(int logicalWidth)
{
    if (logicalWidth < 479)
        return WidthClass::phone;
    if (logicalWidth < 767)
        return WidthClass::tablet;
    if (logicalWidth < 991)
        return WidthClass::tabletLandscape;
    return WidthClass::desktop;
}

bool responsiveVisibility(int logicalWidth, const ResponsiveFlags &flags)
{
    switch (widthClassOf(logicalWidth)) {
    case WidthClass::phone:
        return flags.phone;
    case WidthClass::tablet:
        return flags.tablet;
    case WidthClass::tabletLandscape:
        return flags.tabletLandscape;
    case WidthClass::desktop:
        return flags.desktop;
    }
    // Each class returns above; this line gives the function a result on the path after the
    // switch.
    return flags.desktop;
}
