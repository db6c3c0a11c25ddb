/*
 * Holds JSON values as a tagged tree, edits them, and converts them to and from text and
 * QJsonValue. Reading runs one templated recursive parser whose builder decides whether the result
 * is an OrderedJson tree or a QJsonValue, so both results follow the same grammar. Writing walks
 * the tree with write(), which leaves reals to formatReal() and strings to jsonQuote(). Copies of
 * an array or object share one list through a shared_ptr, and the editing methods detach from it
 * before they change anything. The kind tag says which field holds the value, so accessors test it
 * first and give a fallback or an empty list for other kinds.
 */
#include "ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>

OrderedJson::OrderedJson(bool value) : m_kind(Kind::Bool), m_bool(value) {}
OrderedJson::OrderedJson(int value) : m_kind(Kind::Integer), m_integer(value) {}
OrderedJson::OrderedJson(qint64 value) : m_kind(Kind::Integer), m_integer(value) {}
OrderedJson::OrderedJson(double value) : m_kind(Kind::Real), m_real(value) {}
OrderedJson::OrderedJson(const QString &value) : m_kind(Kind::String), m_string(value) {}
// Without this overload a string literal would pick the bool constructor, because the built-in
// pointer-to-bool conversion ranks above the user-defined one to QString.
OrderedJson::OrderedJson(const char *utf8) : m_kind(Kind::String), m_string(QString::fromUtf8(utf8)) {}
OrderedJson::OrderedJson(const Elements &elements)
    : m_kind(Kind::Array), m_elements(std::make_shared<Elements>(elements))
{
}
OrderedJson::OrderedJson(const Members &members)
    : m_kind(Kind::Object), m_members(std::make_shared<Members>(members))
{
}
// Takes over the caller's list instead of copying it; the parser hands its finished arrays in this
// way, and its finished objects through the overload below.
OrderedJson::OrderedJson(Elements &&elements)
    : m_kind(Kind::Array), m_elements(std::make_shared<Elements>(std::move(elements)))
{
}
OrderedJson::OrderedJson(Members &&members)
    : m_kind(Kind::Object), m_members(std::make_shared<Members>(std::move(members)))
{
}

OrderedJson OrderedJson::array(const Elements &elements)
{
    return OrderedJson(elements);
}
OrderedJson OrderedJson::object(const Members &members)
{
    return OrderedJson(members);
}

// A real counts as an integer only when it has no fraction: 3.0 gives 3, while 3.5 gives the
// fallback. Strings and booleans are not converted and give the fallback too.
qint64 OrderedJson::toInteger(qint64 fallback) const
{
    if (m_kind == Kind::Integer)
        return m_integer;
    if (m_kind == Kind::Real && std::isfinite(m_real) && std::trunc(m_real) == m_real)
        return static_cast<qint64>(m_real);
    return fallback;
}

double OrderedJson::toReal(double fallback) const
{
    if (m_kind == Kind::Real)
        return m_real;
    // Integers above 2^53 in magnitude may be rounded here, since a double cannot hold each of
    // them exactly.
    if (m_kind == Kind::Integer)
        return static_cast<double>(m_integer);
    return fallback;
}

namespace {
// One shared empty list lets members() return a reference whatever the kind, with no temporary
// that would dangle; emptyElements() does the same for elements().
const OrderedJson::Members &emptyMembers()
{
    static const OrderedJson::Members empty;
    return empty;
}
const OrderedJson::Elements &emptyElements()
{
    static const OrderedJson::Elements empty;
    return empty;
}
} // namespace

OrderedJson &OrderedJson::insert(const QString &key, const OrderedJson &value)
{
    // A value of another kind is discarded and becomes an empty object, so inserting into a
    // default-constructed null starts an object.
    if (m_kind != Kind::Object) {
        *this = object();
    }
    // Another OrderedJson may hold the same list after a copy. Detaching first keeps this change
    // out of that copy; without it both would see the new member.
    if (m_members.use_count() > 1)
        m_members = std::make_shared<Members>(*m_members);
    for (auto &member : *m_members) {
        // Replacing in place keeps the member's position: inserting a=3 into {a:1, b:2} gives
        // {a:3, b:2}, not {b:2, a:3}.
        if (member.first == key) {
            member.second = value;
            return *this;
        }
    }
    m_members->append({key, value});
    return *this;
}

bool OrderedJson::contains(const QString &key) const
{
    for (const auto &member : members())
        if (member.first == key)
            return true;
    return false;
}

// An absent name and a member that holds null give the same result; contains() tells them apart.
// If a list passed to the constructor repeats a name, the first match is returned.
OrderedJson OrderedJson::value(const QString &key) const
{
    for (const auto &member : members())
        if (member.first == key)
            return member.second;
    return {};
}

void OrderedJson::remove(const QString &key)
{
    // Unlike insert(), this leaves a value of another kind as it is.
    if (m_kind != Kind::Object)
        return;
    if (m_members.use_count() > 1)
        m_members = std::make_shared<Members>(*m_members);
    // Removes each match rather than the first alone, because a list given to the constructor is
    // not checked for repeated names.
    m_members->removeIf([&](const Member &m) { return m.first == key; });
}

QStringList OrderedJson::keys() const
{
    QStringList result;
    for (const auto &member : members())
        result.append(member.first);
    return result;
}

// The reference points into the shared list or the static empty one, so take a copy of the list if
// this value may be changed or destroyed while it is still needed.
const OrderedJson::Members &OrderedJson::members() const
{
    return m_kind == Kind::Object && m_members ? *m_members : emptyMembers();
}

OrderedJson &OrderedJson::append(const OrderedJson &value)
{
    // As with insert(), a value of another kind is dropped and starts again as an empty array.
    if (m_kind != Kind::Array)
        *this = array();
    if (m_elements.use_count() > 1)
        m_elements = std::make_shared<Elements>(*m_elements);
    m_elements->append(value);
    return *this;
}

const OrderedJson::Elements &OrderedJson::elements() const
{
    return m_kind == Kind::Array && m_elements ? *m_elements : emptyElements();
}

// An index below zero or past the end gives null instead of tripping QList's bounds assertion, so
// null alone does not prove that the element exists.
OrderedJson OrderedJson::at(qsizetype index) const
{
    const auto &list = elements();
    return index >= 0 && index < list.size() ? list.at(index) : OrderedJson();
}

qsizetype OrderedJson::size() const
{
    if (m_kind == Kind::Object)
        return members().size();
    if (m_kind == Kind::Array)
        return elements().size();
    return 0;
}

// Kinds must match before contents are compared, so the integer 1 and the real 1.0 are unequal.
// Objects are compared as lists, which makes member order count: {a, b} differs from {b, a}.
bool operator==(const OrderedJson &a, const OrderedJson &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case OrderedJson::Kind::Null:
        return true;
    case OrderedJson::Kind::Bool:
        return a.m_bool == b.m_bool;
    case OrderedJson::Kind::Integer:
        return a.m_integer == b.m_integer;
    case OrderedJson::Kind::Real:
        // NaN is unequal to itself under ==, so without the second test a value holding NaN would
        // differ from its own copy.
        return a.m_real == b.m_real || (std::isnan(a.m_real) && std::isnan(b.m_real));
    case OrderedJson::Kind::String:
        return a.m_string == b.m_string;
    case OrderedJson::Kind::Array:
        return a.elements() == b.elements();
    case OrderedJson::Kind::Object:
        return a.members() == b.members();
    }
    return false;
}

// Takes the shortest round-trip digits from std::to_chars, strips them of sign, point and
// exponent, then lays them out again by where the decimal point falls. Going through scientific
// form gives one uniform input to split, whatever the magnitude.
QString formatReal(double value)
{
    // NaN and the infinities have to return before the splitting below, which relies on an 'e' in
    // the text and a number after it.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: d[.ddd]e±X.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    const std::string sci(buffer, result.ptr);
    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string mantissa = sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // k is the number of digits and n the position of the decimal point counted from their left.
    // For 1500 the text is 1.5e+03, so digits is "15", k is 2 and n is 4.
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // value = 0.digits × 10^n

    std::string out = negative ? "-" : "";
    // Whole value: zeros fill the gap up to the point, so 1500 gives "15" + "00" + ".0". Above n =
    // 21 the exponent form takes over, which makes 1e21 (n = 22) come out as 1e+21.
    if (k <= n && n <= 21) {
        out += digits + std::string(n - k, '0') + ".0";
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits, since k > n here: 34.6 has digits "346" and n = 2,
        // which splits into "34" and "6".
        out += digits.substr(0, n) + "." + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        // Small value: -n zeros go between the point and the digits. 0.05 has digits "5" and n =
        // -1, giving "0." + "0" + "5". The lower limit lets 1e-6 (n = -5) stay plain, while 1.5e-7
        // (n = -6) goes to the exponent form.
        out += "0." + std::string(-n, '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += "e";
        // The scientific exponent is n - 1, because that form keeps one digit before the point
        // where n counts from before the first digit. The sign is written separately, hence the
        // absolute value.
        out += (n - 1) >= 0 ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromStdString(out);
}

// Works on UTF-8 bytes, which is enough because the characters to escape are all ASCII and no byte
// of a multi-byte sequence falls in that range.
QByteArray jsonQuote(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char ch : utf8) {
        // Where char is signed, bytes of multi-byte characters are negative and would pass the c <
        // 0x20 test below; as unsigned they are 0x80 or more and are copied through.
        const auto c = static_cast<unsigned char>(ch);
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
        default:
            if (c < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                out += hex;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

// Appends this value to out and recurses into children with level + 1. The level is the depth of
// the value itself, so its closing bracket lines up with the line that opened it. With indent 2,
// {"a":1} becomes an opening brace, a line with two blanks and "a": 1, then the closing brace at
// column 0.
void OrderedJson::write(QByteArray &out, int indent, int level) const
{
    const auto newline = [&](int depth) {
        // An indent of zero or less means the compact form, so the same walk serves both writers.
        if (indent <= 0)
            return;
        out += '\n';
        out += QByteArray(depth * indent, ' ');
    };
    switch (m_kind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += m_bool ? "true" : "false";
        break;
    case Kind::Integer:
        out += QByteArray::number(m_integer);
        break;
    case Kind::Real:
        out += formatReal(m_real).toLatin1();
        break;
    case Kind::String:
        out += jsonQuote(m_string);
        break;
    case Kind::Array: {
        const auto &list = elements();
        out += '[';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i)
                out += ',';
            newline(level + 1);
            list.at(i).write(out, indent, level + 1);
        }
        // An empty list gets no line break, so it stays [] or {} in the indented form as well.
        if (!list.isEmpty())
            newline(level);
        out += ']';
        break;
    }
    case Kind::Object: {
        const auto &list = members();
        out += '{';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i)
                out += ',';
            newline(level + 1);
            out += jsonQuote(list.at(i).first);
            out += indent > 0 ? ": " : ":";
            list.at(i).second.write(out, indent, level + 1);
        }
        if (!list.isEmpty())
            newline(level);
        out += '}';
        break;
    }
    }
}

QByteArray OrderedJson::toCompactJson() const
{
    QByteArray out;
    write(out, 0, 0);
    return out;
}

QByteArray OrderedJson::toIndentedJson(int indent) const
{
    QByteArray out;
    write(out, indent, 0);
    return out;
}

namespace {
// Builds the parsed values as OrderedJson: members keep their order, and a repeated member name
// replaces the earlier value in its place, as insert() does.
struct OrderedBuilder {
    using Value = OrderedJson;
    using Object = OrderedJson::Members;
    using Array = OrderedJson::Elements;

    static Value null() { return OrderedJson(nullptr); }
    static Value boolean(bool value) { return OrderedJson(value); }
    static Value integer(qint64 value) { return OrderedJson(value); }
    static Value real(double value) { return OrderedJson(value); }
    static Value string(QString &&value) { return OrderedJson(value); }
    // Searches the members read so far, so {"a":1,"b":2,"a":3} ends as a = 3 followed by b = 2.
    // The moved-in list skips OrderedJson::insert(), which is why the rule has to be applied here.
    static void insert(Object &object, QString &&key, Value &&value)
    {
        for (auto &member : object) {
            if (member.first == key) {
                member.second = std::move(value);
                return;
            }
        }
        object.emplace_back(std::move(key), std::move(value));
    }
    static void append(Array &array, Value &&value) { array.append(std::move(value)); }
    static Value object(Object &&object) { return OrderedJson(std::move(object)); }
    static Value array(Array &&array) { return OrderedJson(std::move(array)); }
};

// Builds the parsed values straight as QJsonValue, the same values toQJsonValue() gives for the
// OrderedJson the other builder makes (a repeated name keeps its last value there too).
struct QJsonBuilder {
    using Value = QJsonValue;
    using Object = QJsonObject;
    using Array = QJsonArray;

    static Value null() { return QJsonValue(QJsonValue::Null); }
    static Value boolean(bool value) { return QJsonValue(value); }
    static Value integer(qint64 value) { return QJsonValue(value); }
    static Value real(double value) { return QJsonValue(value); }
    static Value string(QString &&value) { return QJsonValue(std::move(value)); }
    static void insert(Object &object, QString &&key, Value &&value) { object.insert(key, value); }
    static void append(Array &array, Value &&value) { array.append(value); }
    static Value object(Object &&object) { return QJsonValue(std::move(object)); }
    static Value array(Array &&array) { return QJsonValue(std::move(array)); }
};

// One grammar for both builders, so both read exactly the same texts. The text is read through
// a raw pointer and strings without escapes are decoded in one piece: answers of many megabytes
// go through here.
template <class Builder> class Parser
{
public:
    using Value = typename Builder::Value;

    // Keeps a reference and a raw pointer to the text instead of a copy, so the byte array must
    // outlive the parser and stay unchanged. parse() and parseToQJsonValue() use a temporary
    // parser within a single expression.
    explicit Parser(const QByteArray &text) : m_text(text), m_data(text.constData()), m_size(text.size()) {}

    // Accepts exactly one value with optional blanks around it. On success *error is left
    // untouched, so callers should test the returned optional and not the error text.
    std::optional<Value> document(QString *error)
    {
        skipBlanks();
        auto value = parseValue(0);
        skipBlanks();
        // Checked only when a value was read; after a failure the position is somewhere inside the
        // text and says nothing about trailing input.
        if (value && m_pos != m_size)
            fail(QStringLiteral("unexpected text after the value"));
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return value;
    }

private:
    void fail(const QString &why)
    {
        // Keeps the first failure only, with the byte offset reached at that moment, so a later
        // call cannot hide the original cause.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at offset %2").arg(why).arg(m_pos);
    }
    void skipBlanks()
    {
        while (m_pos < m_size && (m_data[m_pos] == ' ' || m_data[m_pos] == '\n' || m_data[m_pos] == '\r' ||
                                  m_data[m_pos] == '\t'))
            ++m_pos;
    }
    // Moves past the word only when all of it matches; otherwise the position stays put and the
    // next word can be tried at the same place.
    bool consume(const char *word)
    {
        const qsizetype len = static_cast<qsizetype>(std::strlen(word));
        if (m_size - m_pos >= len && std::memcmp(m_data + m_pos, word, len) == 0) {
            m_pos += len;
            return true;
        }
        return false;
    }

    // Picks the reader from the first character. The readers for strings, objects and arrays
    // expect m_pos on their opening character and leave it just past the closing one. An empty
    // optional always comes with an error recorded through fail().
    std::optional<Value> parseValue(int depth)
    {
        // Bounds the recursion through parseObject() and parseArray(), which would otherwise use
        // stack in proportion to the nesting. The outermost value has depth 0, so depth 512 is
        // still read and 513 is refused.
        if (depth > 512) {
            fail(QStringLiteral("nesting too deep"));
            return std::nullopt;
        }
        skipBlanks();
        if (m_pos >= m_size) {
            fail(QStringLiteral("unexpected end"));
            return std::nullopt;
        }
        const char c = m_data[m_pos];
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"') {
            auto s = parseString();
            return s ? std::optional<Value>(Builder::string(std::move(*s))) : std::nullopt;
        }
        if (consume("true"))
            return Builder::boolean(true);
        if (consume("false"))
            return Builder::boolean(false);
        if (consume("null"))
            return Builder::null();
        if (c == '-' || (c >= '0' && c <= '9'))
            return parseNumber();
        fail(QStringLiteral("unexpected character"));
        return std::nullopt;
    }

    std::optional<Value> parseObject(int depth)
    {
        ++m_pos;
        typename Builder::Object result;
        skipBlanks();
        if (m_pos < m_size && m_data[m_pos] == '}') {
            ++m_pos;
            return Builder::object(std::move(result));
        }
        for (;;) {
            skipBlanks();
            // After a comma the loop comes back here and requires another name, so {"a":1,} fails
            // rather than ending the object.
            if (m_pos >= m_size || m_data[m_pos] != '"') {
                fail(QStringLiteral("expected a member name"));
                return std::nullopt;
            }
            auto key = parseString();
            if (!key)
                return std::nullopt;
            skipBlanks();
            if (m_pos >= m_size || m_data[m_pos] != ':') {
                fail(QStringLiteral("expected ':'"));
                return std::nullopt;
            }
            ++m_pos;
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            Builder::insert(result, std::move(*key), std::move(*value));
            skipBlanks();
            if (m_pos < m_size && m_data[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_size && m_data[m_pos] == '}') {
                ++m_pos;
                return Builder::object(std::move(result));
            }
            fail(QStringLiteral("expected ',' or '}'"));
            return std::nullopt;
        }
    }

    std::optional<Value> parseArray(int depth)
    {
        ++m_pos;
        typename Builder::Array result;
        skipBlanks();
        if (m_pos < m_size && m_data[m_pos] == ']') {
            ++m_pos;
            return Builder::array(std::move(result));
        }
        for (;;) {
            // A trailing comma is refused here as well: in [1,] parseValue() meets the closing
            // bracket and reports an unexpected character.
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            Builder::append(result, std::move(*value));
            skipBlanks();
            if (m_pos < m_size && m_data[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_size && m_data[m_pos] == ']') {
                ++m_pos;
                return Builder::array(std::move(result));
            }
            fail(QStringLiteral("expected ',' or ']'"));
            return std::nullopt;
        }
    }

    std::optional<QString> parseString()
    {
        ++m_pos; // opening quote
        // Most strings have no escape: they are decoded from the text in one piece.
        const qsizetype start = m_pos;
        for (qsizetype i = start; i < m_size; ++i) {
            const char c = m_data[i];
            if (c == '"') {
                m_pos = i + 1;
                return i == start ? QString() : QString::fromUtf8(m_data + start, i - start);
            }
            // The scan moved only i, so m_pos still stands just after the opening quote and the
            // other method reads the whole string again from its start.
            if (c == '\\')
                return parseEscapedString();
            if (static_cast<unsigned char>(c) < 0x20) {
                // Steps past the bad byte so the reported offset matches the one from
                // parseEscapedString(), which has already advanced when it makes this check.
                m_pos = i + 1;
                fail(QStringLiteral("control character in a string"));
                return std::nullopt;
            }
        }
        m_pos = m_size;
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    // A string with escapes, from just after its opening quote: the bytes between \u escapes are
    // decoded together, each \u escape adds its UTF-16 unit as it is.
    std::optional<QString> parseEscapedString()
    {
        QByteArray utf8;
        QString result;
        const auto flush = [&] {
            result += QString::fromUtf8(utf8);
            utf8.clear();
        };
        while (m_pos < m_size) {
            const char c = m_data[m_pos++];
            if (c == '"') {
                flush();
                return result;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail(QStringLiteral("control character in a string"));
                return std::nullopt;
            }
            if (c != '\\') {
                // Bytes are gathered rather than decoded singly, because a multi-byte UTF-8
                // character only decodes correctly as a whole. A flush happens only at a quote or
                // an escape, so it cannot split a valid character.
                utf8 += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as an unterminated
            // string.
            if (m_pos >= m_size)
                break;
            const char e = m_data[m_pos++];
            switch (e) {
            case '"':
                utf8 += '"';
                break;
            case '\\':
                utf8 += '\\';
                break;
            case '/':
                utf8 += '/';
                break;
            case 'b':
                utf8 += '\b';
                break;
            case 'f':
                utf8 += '\f';
                break;
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case 'u': {
                bool ok = false;
                const QByteArray hex = m_text.mid(m_pos, 4);
                const ushort unit = hex.toUShort(&ok, 16);
                // Near the end of the text mid() returns fewer than four bytes, which could still
                // convert as hex; the size test refuses them.
                if (!ok || hex.size() != 4) {
                    fail(QStringLiteral("bad \\u escape"));
                    return std::nullopt;
                }
                m_pos += 4;
                flush();
                result += QChar(unit);
                break;
            }
            default:
                fail(QStringLiteral("bad escape"));
                return std::nullopt;
            }
        }
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    // Collects the run of characters that can occur in a number and lets Qt's conversion judge it,
    // so 1-2 is taken as one token and then rejected as a bad number. A point, an exponent or an
    // inner sign marks the token as a real: 1500 stays an integer, 1500.0 does not.
    std::optional<Value> parseNumber()
    {
        const qsizetype start = m_pos;
        bool real = false;
        if (m_data[m_pos] == '-')
            ++m_pos;
        while (m_pos < m_size) {
            const char c = m_data[m_pos];
            if (c >= '0' && c <= '9') {
                ++m_pos;
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
                real = true;
                ++m_pos;
            } else {
                break;
            }
        }
        // Refers to the text's own bytes without copying them, so the token must not be kept
        // beyond this call.
        const QByteArray token = QByteArray::fromRawData(m_data + start, m_pos - start);
        bool ok = false;
        if (!real) {
            const qint64 integer = token.toLongLong(&ok);
            if (ok)
                return Builder::integer(integer);
        }
        // Also reached by whole numbers that do not fit 64 bits: 9223372036854775808 is one above
        // the qint64 maximum and is read as a real.
        const double value = token.toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("bad number"));
            return std::nullopt;
        }
        return Builder::real(value);
    }

    const QByteArray &m_text;
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QString m_error;
};
} // namespace

std::optional<OrderedJson> OrderedJson::parse(const QByteArray &text, QString *error)
{
    return Parser<OrderedBuilder>(text).document(error);
}

std::optional<QJsonValue> OrderedJson::parseToQJsonValue(const QByteArray &text, QString *error)
{
    return Parser<QJsonBuilder>(text).document(error);
}

// Copies the tree recursively. Members come in the order in which QJsonObject iterates, sorted by
// key, so the order of an original text cannot be regained this way; parse() is the route that
// keeps it.
OrderedJson OrderedJson::fromQJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
    // Undefined, which QJsonValue gives for a missing member, becomes null here because
    // OrderedJson has no kind for absence.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return OrderedJson(value.toBool());
    case QJsonValue::Double: {
        // QJsonValue keeps integers that came as integer text exactly.
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return OrderedJson(v.toLongLong());
        return OrderedJson(value.toDouble());
    }
    case QJsonValue::String:
        return OrderedJson(value.toString());
    case QJsonValue::Array: {
        OrderedJson result = array();
        for (const auto &element : value.toArray())
            result.append(fromQJsonValue(element));
        return result;
    }
    case QJsonValue::Object: {
        OrderedJson result = object();
        const QJsonObject obj = value.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it)
            result.insert(it.key(), fromQJsonValue(it.value()));
        return result;
    }
    }
    return {};
}

// Integers and reals go through separate constructors, so an integer beyond 2^53 is not rounded
// through a double.
QJsonValue OrderedJson::toQJsonValue() const
{
    switch (m_kind) {
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::Bool:
        return QJsonValue(m_bool);
    case Kind::Integer:
        return QJsonValue(m_integer);
    case Kind::Real:
        return QJsonValue(m_real);
    case Kind::String:
        return QJsonValue(m_string);
    case Kind::Array: {
        QJsonArray result;
        for (const auto &element : elements())
            result.append(element.toQJsonValue());
        return result;
    }
    case Kind::Object: {
        QJsonObject result;
        // Member order is lost in QJsonObject. If a name occurs twice in the list, the later value
        // wins here, whereas value() returns the first.
        for (const auto &member : members())
            result.insert(member.first, member.second.toQJsonValue());
        return result;
    }
    }
    return {};
}
