#include "row_json.h"

#include <libpq-fe.h>

#include <cstdio>
#include <string_view>
#include <vector>

namespace gateway {

namespace {

// The built-in types' OIDs.
constexpr unsigned kBool = 16;
constexpr unsigned kInt8 = 20;
constexpr unsigned kInt2 = 21;
constexpr unsigned kInt4 = 23;
constexpr unsigned kText = 25;
constexpr unsigned kJson = 114;
constexpr unsigned kFloat4 = 700;
constexpr unsigned kFloat8 = 701;
constexpr unsigned kBpchar = 1042;
constexpr unsigned kVarchar = 1043;
constexpr unsigned kDate = 1082;
constexpr unsigned kTimestamp = 1114;
constexpr unsigned kTimestampTz = 1184;
constexpr unsigned kNumeric = 1700;
constexpr unsigned kUuid = 2950;
constexpr unsigned kJsonb = 3802;

// How PostgreSQL's JSON functions write a value of each type.
enum class Kind { Boolean, Number, Text, Date, Timestamp, TimestampTz, Json, Unknown };

Kind kindOf(unsigned oid)
{
    switch (oid) {
    case kBool:
        return Kind::Boolean;
    case kInt2:
    case kInt4:
    case kInt8:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Kind::Number;
    case kText:
    case kBpchar:
    case kVarchar:
    case kUuid:
        return Kind::Text;
    case kDate:
        return Kind::Date;
    case kTimestamp:
        return Kind::Timestamp;
    case kTimestampTz:
        return Kind::TimestampTz;
    case kJson:
    case kJsonb:
        return Kind::Json;
    default:
        return Kind::Unknown;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A JSON string as PostgreSQL's escape_json writes it: the two-character escapes for quote,
// backslash, backspace, form feed, new line, carriage return and tab, \u00xx for the other
// control characters, and everything else (DEL and all of Unicode included) as it is.
void appendQuoted(std::string &out, std::string_view text)
{
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

// Whether a number's text is a JSON number, which PostgreSQL writes as it is; any other text of a
// number ("NaN", "Infinity", "-Infinity") it writes as a string.
bool isJsonNumber(std::string_view t)
{
    std::size_t i = 0;
    const std::size_t n = t.size();
    auto digits = [&] {
        const std::size_t start = i;
        while (i < n && isDigit(t[i]))
            ++i;
        return i > start;
    };
    if (i < n && t[i] == '-')
        ++i;
    if (i < n && t[i] == '0')
        ++i;
    else if (!(i < n && isDigit(t[i])) || !digits())
        return false;
    if (i < n && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

bool isInfinity(std::string_view t)
{
    return t == "infinity" || t == "-infinity";
}

// The ISO output style's date: the year (four digits or more), month and day. The JSON functions
// write dates in the same form, and so a date's text goes out as it is.
bool isIsoDate(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    return i >= 4 && t.size() == i + 6 && t[i] == '-' && isDigit(t[i + 1]) && isDigit(t[i + 2]) &&
           t[i + 3] == '-' && isDigit(t[i + 4]) && isDigit(t[i + 5]);
}

// A date, or a time stamp as the JSON functions write it: the ISO style's text with a "T" between
// the date and the time and, with a zone, the zone's minutes even when they are zero
// ("2026-01-02 03:04:05.5-03" becomes "2026-01-02T03:04:05.5-03:00"). Dates before the common era
// keep their " BC" at the end in both.
bool appendDateTime(std::string &out, std::string_view t, Kind kind)
{
    if (isInfinity(t)) {
        out += '"';
        out += t;
        out += '"';
        return true;
    }
    std::string_view era;
    if (t.size() > 3 && t.substr(t.size() - 3) == " BC") {
        era = t.substr(t.size() - 3);
        t.remove_suffix(3);
    }
    if (kind == Kind::Date) {
        if (!isIsoDate(t))
            return false;
        out += '"';
        out += t;
        out += era;
        out += '"';
        return true;
    }
    const std::size_t space = t.find(' ');
    if (space == std::string_view::npos || !isIsoDate(t.substr(0, space)) || space + 3 >= t.size() ||
        !isDigit(t[space + 1]))
        return false;
    const std::string_view time = t.substr(space + 1);
    out += '"';
    out += t.substr(0, space);
    out += 'T';
    out += time;
    if (kind == Kind::TimestampTz) {
        const std::size_t sign = time.find_first_of("+-");
        if (sign == std::string_view::npos)
            return false;
        if (time.find(':', sign) == std::string_view::npos)
            out += ":00";
    }
    out += era;
    out += '"';
    return true;
}

bool appendValue(std::string &out, std::string_view text, Kind kind)
{
    switch (kind) {
    case Kind::Boolean:
        if (text != "t" && text != "f")
            return false;
        out += text == "t" ? "true" : "false";
        return true;
    case Kind::Number:
        if (isJsonNumber(text))
            out += text;
        else
            appendQuoted(out, text);
        return true;
    case Kind::Text:
        appendQuoted(out, text);
        return true;
    case Kind::Date:
    case Kind::Timestamp:
    case Kind::TimestampTz:
        return appendDateTime(out, text, kind);
    case Kind::Json:
        out += text;
        return true;
    case Kind::Unknown:
        break;
    }
    return false;
}

} // namespace

bool rowJsonWritable(unsigned typeOid)
{
    return kindOf(typeOid) != Kind::Unknown;
}

std::optional<std::string> rowsAsJson(const PGresult *result)
{
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    if (rows == 0)
        return std::string("[]");
    // What goes before each value: "{" or "," and the column's name as the key.
    std::vector<std::string> keys(static_cast<std::size_t>(columns));
    std::vector<Kind> kinds(static_cast<std::size_t>(columns));
    std::size_t keysSize = 0;
    for (int c = 0; c < columns; ++c) {
        const auto k = static_cast<std::size_t>(c);
        kinds[k] = kindOf(PQftype(result, c));
        if (kinds[k] == Kind::Unknown || PQfformat(result, c) != 0)
            return std::nullopt;
        keys[k].push_back(c == 0 ? '{' : ',');
        appendQuoted(keys[k], PQfname(result, c));
        keys[k] += ':';
        keysSize += keys[k].size();
    }
    std::size_t valuesSize = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            valuesSize += static_cast<std::size_t>(PQgetlength(result, r, c));

    std::string out;
    // Room for the keys, the values, a few quotes and escapes per value, and the separators.
    out.reserve(valuesSize +
                static_cast<std::size_t>(rows) * (keysSize + 4 * static_cast<std::size_t>(columns) + 8));
    out += '[';
    for (int r = 0; r < rows; ++r) {
        // json_agg puts ", " and, between records, a new line and a blank.
        if (r > 0)
            out += ", \n ";
        for (int c = 0; c < columns; ++c) {
            const auto k = static_cast<std::size_t>(c);
            out += keys[k];
            if (PQgetisnull(result, r, c)) {
                out += "null";
                continue;
            }
            const std::string_view text(PQgetvalue(result, r, c),
                                        static_cast<std::size_t>(PQgetlength(result, r, c)));
            if (!appendValue(out, text, kinds[k]))
                return std::nullopt;
        }
        out += columns == 0 ? "{}" : "}";
    }
    out += ']';
    return out;
}

} // namespace gateway
