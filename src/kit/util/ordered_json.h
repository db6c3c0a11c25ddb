#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class QJsonValue;

// A JSON value that keeps the order of object members, tells whole-number integers (kept
// exact to 64 bits) from reals, and writes reals in the numeric text form the system uses
// everywhere (1500 as a real is "1500.0"). Request bodies, persisted record texts and the
// pretty printer are written through it; QJsonObject sorts keys and QJsonDocument drops ".0".
class OrderedJson final
{
public:
    enum class Kind { Null, Bool, Integer, Real, String, Array, Object };
    using Member = QPair<QString, OrderedJson>;
    using Members = QList<Member>;
    using Elements = QList<OrderedJson>;

    OrderedJson() = default;
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value);
    OrderedJson(int value);
    OrderedJson(qint64 value);
    OrderedJson(double value);
    OrderedJson(const QString &value);
    OrderedJson(const char *utf8);
    OrderedJson(const Elements &elements);
    OrderedJson(const Members &members);
    OrderedJson(Elements &&elements);
    OrderedJson(Members &&members);

    static OrderedJson array(const Elements &elements = {});
    static OrderedJson object(const Members &members = {});

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBool() const { return m_kind == Kind::Bool; }
    bool isInteger() const { return m_kind == Kind::Integer; }
    bool isReal() const { return m_kind == Kind::Real; }
    bool isNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Real; }
    bool isString() const { return m_kind == Kind::String; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }

    bool toBool(bool fallback = false) const { return isBool() ? m_bool : fallback; }
    qint64 toInteger(qint64 fallback = 0) const;
    double toReal(double fallback = 0.0) const;
    QString toString(const QString &fallback = {}) const { return isString() ? m_string : fallback; }

    // Objects. insert() replaces a member in place or appends a new one at the end.
    OrderedJson &insert(const QString &key, const OrderedJson &value);
    bool contains(const QString &key) const;
    OrderedJson value(const QString &key) const; // null when absent
    void remove(const QString &key);
    QStringList keys() const;
    const Members &members() const;

    // Arrays.
    OrderedJson &append(const OrderedJson &value);
    const Elements &elements() const;
    OrderedJson at(qsizetype index) const;

    qsizetype size() const; // members or elements; 0 for scalars

    QByteArray toCompactJson() const;
    // The indented form: members one per line, `indent` blanks a level, ": " between key and value.
    QByteArray toIndentedJson(int indent = 2) const;

    // Reads JSON text keeping member order; integers that fit 64 bits stay exact.
    static std::optional<OrderedJson> parse(const QByteArray &text, QString *error = nullptr);
    // Reads the same texts as parse() straight into the value parse()->toQJsonValue() gives,
    // without the ordered tree in between: for answers read only through QJsonValue.
    static std::optional<QJsonValue> parseToQJsonValue(const QByteArray &text, QString *error = nullptr);

    static OrderedJson fromQJsonValue(const QJsonValue &value);
    QJsonValue toQJsonValue() const;

    friend bool operator==(const OrderedJson &a, const OrderedJson &b);
    friend bool operator!=(const OrderedJson &a, const OrderedJson &b) { return !(a == b); }

private:
    void write(QByteArray &out, int indent, int level) const;

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    qint64 m_integer = 0;
    double m_real = 0.0;
    QString m_string;
    std::shared_ptr<Elements> m_elements; // shared until written (copy on write)
    std::shared_ptr<Members> m_members;
};

// The numeric text form of reals: the shortest digits that read back to the same value; plain
// notation from 1e-6 up to below 1e21 with ".0" on whole values; otherwise exponent notation
// with a signed exponent (1e+21, 1.5e-7); NaN, Infinity and -Infinity as words.
QString formatReal(double value);

// A JSON string literal with the escapes JSON requires; other characters stay as UTF-8.
QByteArray jsonQuote(const QString &text);
