#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <type_traits>

class OrderedJson;

// Formatting and small helpers shared by every screen: numbers and dates as the screens show
// them, reading fields out of backend answers, list building, and the window width classes.

enum class FormatType { decimal, percent };
enum class DecimalType { automatic };

// Numbers in the "en_US" form: "," between thousands, "." before at most three decimals (no
// trailing zeros), halves of the last kept decimal rounded away from zero. `percent` shows the
// value times 100 as a whole number followed by "%". A given currency is put directly before the
// text; the empty currency stands for "$". Money is formatted as decimal, automatic, currency "".
QString formatNumber(std::optional<double> value, FormatType formatType,
                     std::optional<DecimalType> decimalType = std::nullopt,
                     std::optional<QString> currency = std::nullopt);

// Dates and times. `pattern` is "relative" (the time elapsed until `now`, in words), a skeleton
// such as "Hm", or a date pattern (d dd M MM MMM MMMM y yy yyyy H HH h hh m mm s ss a E EEEE,
// 'quoted' literals; other characters literal). The locale is "en_US" when not given; the
// screens pass "es". `now` defaults to the current local time and exists for tests.
QString dateTimeFormat(const QString &pattern, const std::optional<QDateTime> &dateTime,
                       const std::optional<QString> &locale = std::nullopt,
                       const std::optional<QDateTime> &now = std::nullopt);

// The relative form on its own: "hace 5 minutos", "dentro de 2 horas" in "es"; English otherwise.
QString relativeTime(const QDateTime &dateTime, const QDateTime &now, const QString &locale);

// Evaluates a JSONPath expression on a decoded JSON value. Supported: "$", ".name", "['name']",
// "[n]", "[*]" and ".*", chained. No match (or an expression outside that form, which is logged)
// gives none; one match gives the value itself; several give an array of them in document
// order. A single match on a JSON null counts as no match.
std::optional<QJsonValue> getJsonField(const QJsonValue &json, const QString &path);

// The value, or `fallback` when the value is absent or (for text) empty.
template <typename T> T valueOrDefault(const std::optional<T> &value, const T &fallback)
{
    if (!value)
        return fallback;
    if constexpr (std::is_same_v<T, QString>) {
        if (value->isEmpty())
            return fallback;
    }
    return *value;
}
inline QString valueOrDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Whole seconds since the epoch as a local date and time.
QDateTime dateTimeFromSecondsSinceEpoch(qint64 seconds);

// A moment as the backend is sent it (closing times, birth dates, shift times, metric periods):
// converted to UTC and written as the date, a blank, the time with milliseconds and "Z", as in
// "2024-05-01 13:45:10.000Z". Six fraction digits would stand for a moment with microseconds,
// which a QDateTime never holds, so the fraction always has three. An invalid date-time gives
// the empty text.
QString toBackendUtcText(const QDateTime &moment);

// Lists and maps without their absent elements, order kept.
template <typename T> QList<T> withoutNulls(const QList<std::optional<T>> &list)
{
    QList<T> result;
    for (const auto &element : list) {
        if (element)
            result.append(*element);
    }
    return result;
}
QVariantMap withoutNulls(const QVariantMap &map);
OrderedJson withoutNulls(const OrderedJson &object);

// `items` with a divider after each element but the last; with `filterFn`, only after the
// elements whose index it accepts. Each divider is made fresh by `makeDivider` (a control can
// sit in one place only).
template <typename T, typename MakeDivider>
QList<T> divide(const QList<T> &items, MakeDivider makeDivider,
                const std::function<bool(qsizetype)> &filterFn = {})
{
    QList<T> result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        result.append(items.at(i));
        if (i + 1 < items.size() && (!filterFn || filterFn(i)))
            result.append(makeDivider());
    }
    return result;
}

template <typename T> QList<T> around(const QList<T> &list, const T &item)
{
    QList<T> result;
    result.reserve(list.size() + 2);
    result.append(item);
    result.append(list);
    result.append(item);
    return result;
}

template <typename T> QList<T> addToStart(const QList<T> &list, const T &item)
{
    QList<T> result;
    result.reserve(list.size() + 1);
    result.append(item);
    result.append(list);
    return result;
}

template <typename T> QList<T> addToEnd(const QList<T> &list, const T &item)
{
    QList<T> result = list;
    result.append(item);
    return result;
}

template <typename T> QList<QPair<qsizetype, T>> enumerate(const QList<T> &list)
{
    QList<QPair<qsizetype, T>> result;
    result.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        result.append({i, list.at(i)});
    return result;
}

// For each key, the first element that gives it, in list order. Keys need qHash and ==.
template <typename T, typename KeyFn> QList<T> unique(const QList<T> &list, KeyFn key)
{
    using Key = std::decay_t<decltype(key(list.first()))>;
    QSet<Key> seen;
    QList<T> result;
    for (const auto &element : list) {
        const Key k = key(element);
        if (seen.contains(k))
            continue;
        seen.insert(k);
        result.append(element);
    }
    return result;
}

// Width classes of the window, by its logical width.
enum class WidthClass { phone, tablet, tabletLandscape, desktop };
WidthClass widthClassOf(int logicalWidth);
// The narrowest window the pages and dialogs are laid out for, a phone's: the main window allows
// no narrower.
inline constexpr int narrowestWindowWidth = 420;

struct ResponsiveFlags {
    bool phone = true;
    bool tablet = true;
    bool tabletLandscape = true;
    bool desktop = true;
};
// The flag of the width class that `logicalWidth` falls in.
bool responsiveVisibility(int logicalWidth, const ResponsiveFlags &flags);
