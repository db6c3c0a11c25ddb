/*
 * Holds a JSON value whose object members keep the order they were inserted in, and converts it to
 * and from text and Qt's own JSON types. Text goes through Parser, which builds the tree with
 * insert and append; write recurses over that tree to produce text again. Arrays and objects sit
 * behind shared pointers, and the methods that change them copy the list first when it is shared,
 * so a change stays within the value it was made on. Whole numbers and reals are separate kinds
 * from parsing through to writing.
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
// Without an int overload, a plain literal such as 5 would convert equally well to bool, qint64
// and double, and the call would be ambiguous.
OrderedJson::OrderedJson(int value) : m_kind(Kind::Integer), m_integer(value) {}
OrderedJson::OrderedJson(qint64 value) : m_kind(Kind::Integer), m_integer(value) {}
OrderedJson::OrderedJson(double value) : m_kind(Kind::Real), m_real(value) {}
OrderedJson::OrderedJson(const QString &value) : m_kind(Kind::String), m_string(value) {}
// A string literal would otherwise pick the bool constructor, because pointer to bool is a
// built-in conversion and ranks above the one to QString.
OrderedJson::OrderedJson(const char *utf8) : m_kind(Kind::String), m_string(QString::fromUtf8(utf8)) {}
// The list is copied once into shared storage; append makes a copy of its own when the use count
// shows another holder.
OrderedJson::OrderedJson(const Elements &elements)
    : m_kind(Kind::Array), m_elements(std::make_shared<Elements>(elements))
{
}
OrderedJson::OrderedJson(const Members &members)
    : m_kind(Kind::Object), m_members(std::make_shared<Members>(members))
{
}

// Called without elements it gives an empty array, which is a different kind from the default null
// value and is written as [].
OrderedJson OrderedJson::array(const Elements &elements)
{
    return OrderedJson(elements);
}
OrderedJson OrderedJson::object(const Members &members)
{
    return OrderedJson(members);
}

qint64 OrderedJson::toInteger(qint64 fallback) const
{
    if (m_kind == Kind::Integer)
        return m_integer;
    if (m_kind == Kind::Real && std::isfinite(m_real) && std::trunc(m_real) == m_real)
        return static_cast<qint64>(m_real);
    return fallback;
}

// Integers are widened to double, so one beyond 2^53 in size may be rounded.
double OrderedJson::toReal(double fallback) const
{
    if (m_kind == Kind::Real)
        return m_real;
    if (m_kind == Kind::Integer)
        return static_cast<double>(m_integer);
    return fallback;
}

namespace {
// members() returns a reference, so the list for values that are not objects has to outlive the
// call; a static one does.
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

// A value of another kind is discarded and becomes an empty object first. A key that exists keeps
// its place and only its value changes; a new key goes to the end. The search is linear, so
// filling a large object takes quadratic time.
OrderedJson &OrderedJson::insert(const QString &key, const OrderedJson &value)
{
    if (m_kind != Kind::Object) {
        *this = object();
    }
    // Detach before writing: another value may hold the same list, and it would otherwise see the
    // change.
    if (m_members.use_count() > 1)
        m_members = std::make_shared<Members>(*m_members);
    for (auto &member : *m_members) {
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

// A missing key and a key stored as null give the same result here; contains() tells them apart.
OrderedJson OrderedJson::value(const QString &key) const
{
    for (const auto &member : members())
        if (member.first == key)
            return member.second;
    return {};
}

// Unlike insert and append, this leaves a value of another kind as it is.
void OrderedJson::remove(const QString &key)
{
    if (m_kind != Kind::Object)
        return;
    if (m_members.use_count() > 1)
        m_members = std::make_shared<Members>(*m_members);
    // Removes each member with the key, which matters for lists passed to the constructor, where
    // duplicates are not filtered out.
    m_members->removeIf([&](const Member &m) { return m.first == key; });
}

QStringList OrderedJson::keys() const
{
    QStringList result;
    for (const auto &member : members())
        result.append(member.first);
    return result;
}

// Callers can loop over the result without checking the kind, since anything but an object gives
// the empty list. The reference points into shared storage, so do not hold it across a change to
// this value.
const OrderedJson::Members &OrderedJson::members() const
{
    return m_kind == Kind::Object && m_members ? *m_members : emptyMembers();
}

// Works like insert: a value of another kind is replaced by an empty array, and a shared list is
// copied before it grows.
OrderedJson &OrderedJson::append(const OrderedJson &value)
{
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

// An index outside the list, negative ones included, gives the default value instead of tripping
// the bounds assertion of QList.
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

// Kinds must match before contents are compared, so the integer 1 and the real 1.0 differ. Objects
// compare as lists, so the same members in another order are unequal too.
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
        // NaN is unequal to itself under ==; the extra test lets a value holding NaN equal its own
        // copy.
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

// Each finite result contains a point or an exponent, so parseNumber reads it back as a real and
// not as an integer: 5.0 is written 5.0, not 5.
QString formatReal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form: d[.ddd]e±X.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // to_chars writes no terminating zero, so the end has to come from result.ptr.
    const std::string sci(buffer, result.ptr);
    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string mantissa = sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    // The exponent text carries its sign, as in +02, which stoi accepts. For 123.45 the scientific
    // form is 1.2345e+02, giving the digits 12345 and the exponent 2.
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    const int k = static_cast<int>(digits.size());
    // For 123.45, k is 5 and n is 3: n is where the decimal point falls, counted from the first
    // digit.
    const int n = exponent + 1; // value = 0.digits × 10^n

    std::string out = negative ? "-" : "";
    // Whole numbers are padded with zeros up to the point: 1500 has the digits 15 and n = 4, so
    // two zeros and .0 follow, giving 1500.0. The limit of 21 means 1e20 is still written out in
    // full.
    if (k <= n && n <= 21) {
        out += digits + std::string(n - k, '0') + ".0";
    } else if (0 < n && n <= 21) {
        // Here k is greater than n, so digits are left over for the fraction: 12345 with n = 3
        // splits into 123.45.
        out += digits.substr(0, n) + "." + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        // Small values get -n zeros after the point: 0.00123 has the digits 123 and n = -2, giving
        // 0.00123. The smallest power of ten written this way is 0.000001, with n = -5.
        out += "0." + std::string(-n, '0') + digits;
    } else {
        // Everything else takes an exponent without padding: 1e21 has n = 22 and becomes 1e+21,
        // and 1e-7 has n = -6 and becomes 1e-7. A single digit gets no point.
        out += digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += "e";
        out += (n - 1) >= 0 ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromStdString(out);
}

// Works on the UTF-8 bytes. Every byte of a multi-byte character is 0x80 or above, so none can be
// mistaken for a quote, a backslash or a control character, and such text passes through
// unescaped.
QByteArray jsonQuote(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char ch : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; the cast prevents that.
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

// Appends to out and recurses with level + 1 for children. The level is the depth of the value
// itself, so its closing bracket lines up with the line that opened it.
void OrderedJson::write(QByteArray &out, int indent, int level) const
{
    // With an indent of zero or less this does nothing, which is how one routine serves both the
    // compact and the indented form. With an indent of 2, a child at depth 3 starts after six
    // spaces.
    const auto newline = [&](int depth) {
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
        // An empty container skips this break and stays on one line as [] or {}.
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
// A recursive descent parser over a byte array, used for one document. The parse methods share
// m_pos and leave it just after what they read; a method that returns nothing has recorded an
// error first, directly or through a method it called. The text is held by reference and must
// outlive the parser.
class Parser
{
public:
    explicit Parser(const QByteArray &text) : m_text(text) {}

    std::optional<OrderedJson> document(QString *error)
    {
        skipBlanks();
        auto value = parseValue(0);
        skipBlanks();
        // Without this check, input such as 1 2 would be accepted as 1.
        if (value && m_pos != m_text.size())
            fail("unexpected text after the value");
        // The recorded error decides, not value: with trailing text a value was read and must
        // still be refused.
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return value;
    }

private:
    // Only the first failure is kept, since that one is nearest the cause. The offset counts
    // bytes, and is where reading had got to, which can be just past the offending text.
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at offset %2").arg(why).arg(m_pos);
    }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    // Compares only the length of the word and moves on only when it matches. What follows is left
    // to the caller: in truex the x is refused as unexpected text.
    bool consume(const char *word)
    {
        const qsizetype len = static_cast<qsizetype>(std::strlen(word));
        if (m_text.mid(m_pos, len) == word) {
            m_pos += len;
            return true;
        }
        return false;
    }

    std::optional<OrderedJson> parseValue(int depth)
    {
        // Caps the recursion so that deeply nested input gives an error and does not exhaust the
        // stack. The outermost value is at depth 0, so depth 512 is still read and 513 fails.
        if (depth > 512) {
            fail(QStringLiteral("nesting too deep"));
            return std::nullopt;
        }
        skipBlanks();
        if (m_pos >= m_text.size()) {
            fail(QStringLiteral("unexpected end"));
            return std::nullopt;
        }
        const char c = m_text[m_pos];
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"') {
            auto s = parseString();
            return s ? std::optional<OrderedJson>(OrderedJson(*s)) : std::nullopt;
        }
        if (consume("true"))
            return OrderedJson(true);
        if (consume("false"))
            return OrderedJson(false);
        if (consume("null"))
            return OrderedJson(nullptr);
        if (c == '-' || (c >= '0' && c <= '9'))
            return parseNumber();
        fail(QStringLiteral("unexpected character"));
        return std::nullopt;
    }

    // Expects m_pos on the opening brace; parseValue has checked it.
    std::optional<OrderedJson> parseObject(int depth)
    {
        ++m_pos;
        OrderedJson result = OrderedJson::object();
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return result;
        }
        for (;;) {
            skipBlanks();
            // A name is required after each comma as well, so a trailing comma as in {"a":1,}
            // fails here.
            if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
                fail(QStringLiteral("expected a member name"));
                return std::nullopt;
            }
            auto key = parseString();
            if (!key)
                return std::nullopt;
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                fail(QStringLiteral("expected ':'"));
                return std::nullopt;
            }
            ++m_pos;
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated name overwrites the earlier value in its first position:
            // {"a":1,"b":2,"a":3} gives a = 3, then b = 2.
            result.insert(*key, *value);
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return result;
            }
            fail(QStringLiteral("expected ',' or '}'"));
            return std::nullopt;
        }
    }

    std::optional<OrderedJson> parseArray(int depth)
    {
        ++m_pos;
        OrderedJson result = OrderedJson::array();
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return result;
        }
        for (;;) {
            // After a comma another value must follow: in [1,] parseValue meets the bracket and
            // reports an unexpected character.
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            result.append(*value);
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return result;
            }
            fail(QStringLiteral("expected ',' or ']'"));
            return std::nullopt;
        }
    }

    // Plain bytes and simple escapes collect in utf8 and are decoded as one run, because decoding
    // byte by byte would break multi-byte characters.
    std::optional<QString> parseString()
    {
        ++m_pos; // opening quote
        QByteArray utf8;
        QString result;
        const auto flush = [&] {
            result += QString::fromUtf8(utf8);
            utf8.clear();
        };
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                flush();
                return result;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail(QStringLiteral("control character in a string"));
                return std::nullopt;
            }
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as an unterminated
            // string.
            if (m_pos >= m_text.size())
                break;
            const char e = m_text[m_pos++];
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
                const ushort unit = m_text.mid(m_pos, 4).toUShort(&ok, 16);
                // Near the end of the text mid() returns fewer than four bytes, which may still
                // convert, so the length is tested too.
                if (!ok || m_text.mid(m_pos, 4).size() != 4) {
                    fail(QStringLiteral("bad \\u escape"));
                    return std::nullopt;
                }
                m_pos += 4;
                // Bytes collected so far must go in before the escaped character, or the order
                // would change. Each escape adds one UTF-16 unit, so a surrogate pair written as
                // two escapes joins up in the QString.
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

    // Takes the longest run of number characters and leaves the conversions to judge it: 1-2 is
    // gathered as one token and then refused as a bad number.
    std::optional<OrderedJson> parseNumber()
    {
        const qsizetype start = m_pos;
        bool real = false;
        if (m_text[m_pos] == '-')
            ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c >= '0' && c <= '9') {
                ++m_pos;
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
                real = true;
                ++m_pos;
            } else {
                break;
            }
        }
        const QByteArray token = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (!real) {
            // A whole number too large for 64 bits fails here and falls through to double:
            // 9223372036854775808 becomes a real, at the cost of exact digits.
            const qint64 integer = token.toLongLong(&ok);
            if (ok)
                return OrderedJson(integer);
        }
        const double value = token.toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("bad number"));
            return std::nullopt;
        }
        return OrderedJson(value);
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
    QString m_error;
};
} // namespace

std::optional<OrderedJson> OrderedJson::parse(const QByteArray &text, QString *error)
{
    return Parser(text).document(error);
}

// Undefined becomes null as well. QJsonObject keeps its keys sorted, so members arrive in key
// order and not in the order of the original text.
OrderedJson OrderedJson::fromQJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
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

// The member order is lost here, because QJsonObject sorts by key; use the text forms where order
// matters.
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
        for (const auto &member : members())
            result.insert(member.first, member.second.toQJsonValue());
        return result;
    }
    }
    return {};
}
