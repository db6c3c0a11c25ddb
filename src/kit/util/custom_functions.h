#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OrderedJson;

// Small stateless helpers that the screens call: the Spanish texts of the backend's constraint
// errors, number and date parsing, list and text utilities, and a few operations on rows of
// decoded JSON.

// The Spanish text of the first known constraint named in the body's "message" (or, for a
// backend that words the message itself, its "details" or "hint"); none when no known one is named.
std::optional<QString> constraintText(const OrderedJson &body);
// The same; when none is named (or there is no message) the body itself as compact JSON text,
// which begins with "{".
QString errorMessagesSupabase(const OrderedJson &body);
QString errorMessagesSupabase(const QJsonObject &body);

// The sum, added first to last; 0 for an empty list. Amounts of whole cents are added exactly.
double addition(const QList<double> &values);

// Reads a backend date, time or time stamp ("2024-03-05", "2024-03-05T14:07:09.123456+00:00",
// "2024-03-05 14:07:09Z", "14:07:09", ...) as a local date and time. A text with a zone is
// converted from that zone; one without is taken as local already; a time of day alone falls on
// 1 January 1970. Absent, empty or unreadable text gives none.
std::optional<QDateTime> stringToDateTimeLocal(const std::optional<QString> &text);

// The texts joined with "," and no blanks.
QString stringListToString(const QStringList &texts);

// Case-sensitive; an empty part is always contained.
bool containsSubstring(const QString &text, const QString &part);

// A decimal number with a point (optional sign and exponent, blanks around allowed); anything
// else, a decimal comma included, gives 0.
double parseStringToDouble(const QString &text);

// A decimal integer (optional sign, blanks around allowed) or a "0x" hexadecimal one; anything
// else, a decimal point included, gives 0.
qint64 parseStringToInt(const QString &text);

// Removes from `list`, in place, every row whose "payment_method_id" equals that of some row of
// `existing`, and returns the list.
QJsonArray &filterOutExistingElements(QJsonArray &list, const QJsonArray &existing);

// Base64 (standard alphabet, padded) of the text's UTF-8 bytes.
QString base64EncodedText(const QString &text);

// The rows whose "sub_order_id" was not seen before, in order (absent counts as one value).
QJsonArray getDistinctJson(const QJsonArray &rows);

// The value as JSON text indented by two blanks a level, key order kept.
QString beautifyJSON(const OrderedJson &value);
QString beautifyJSON(const QJsonValue &value);

// For each row of `first` with a matching "role_id" in `second`, copies the row's members into
// the first such `second` row (first's values win) and adds that row to the result. The rows of
// `second` are changed in place; a row matched twice appears twice, in its final form.
QJsonArray mergeListsByMatchingColumnValues(const QJsonArray &first, QJsonArray &second);
