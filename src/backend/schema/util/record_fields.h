#pragma once

#include "kit/util/base_struct.h"

#include <QList>
#include <QString>

#include <optional>

class QJsonObject;
class QJsonValue;

// The shared shape of every record. A record lists its fields once, in order, as
//
//     F(Tag, member, Member, "key")
//
// and VELMORA_RECORD turns the list into the aggregate `Fields` (one optional per field, so a
// record is built with designated initializers: OrdersStruct({.orderId = id, .total = 1500.0})),
// the getter `member()` (the stored value or the kind's default), `hasMember()` and
// `setMember()` (none unsets). VELMORA_RECORD_DEFINE in the record's .cpp generates the map
// form, the persisted form, the readers, equality, hash and text form from the same list; no
// record writes any of them by hand.
namespace record {

// Field kinds. The tag names the stored type and the getter's default.
struct Text {
    using Value = QString;
    using Get = QString;
};
struct Int {
    using Value = qint64;
    using Get = qint64;
};
struct Real {
    using Value = double;
    using Get = double;
};
struct Bool {
    using Value = bool;
    using Get = bool;
};
// A flag that reads true while it is unset.
struct BoolTrue {
    using Value = bool;
    using Get = bool;
};
template <class R> struct One {
    using Value = R;
    using Get = R;
};
template <class R> struct Many {
    using Value = QList<R>;
    using Get = const QList<R> &;
};

enum class Kind { Text, Int, Real, Bool, One, Many };

// What a record tells about one of its fields.
struct FieldInfo {
    const char *key;
    QString member; // the member name, in the record's own spelling
    Kind kind;
    const char *type; // "text", "integer", "real", "boolean", or the nested record's type name
};

inline QString get(const Text &, const std::optional<QString> &v)
{
    return v ? *v : QString();
}
inline qint64 get(const Int &, const std::optional<qint64> &v)
{
    return v ? *v : 0;
}
inline double get(const Real &, const std::optional<double> &v)
{
    return v ? *v : 0.0;
}
inline bool get(const Bool &, const std::optional<bool> &v)
{
    return v ? *v : false;
}
inline bool get(const BoolTrue &, const std::optional<bool> &v)
{
    return v ? *v : true;
}
template <class R> R get(const One<R> &, const std::optional<R> &v)
{
    return v ? *v : R();
}
template <class R> const QList<R> &get(const Many<R> &, const std::optional<QList<R>> &v)
{
    static const QList<R> empty;
    return v ? *v : empty;
}

} // namespace record

#define VELMORA_RECORD_STORAGE_(Tag, member, Member, key) std::optional<record::Tag::Value> member = {};

#define VELMORA_RECORD_ACCESS_(Tag, member, Member, key)                                                     \
    record::Tag::Get member() const                                                                          \
    {                                                                                                        \
        return record::get(record::Tag(), m_f.member);                                                       \
    }                                                                                                        \
    bool has##Member() const                                                                                 \
    {                                                                                                        \
        return m_f.member.has_value();                                                                       \
    }                                                                                                        \
    void set##Member(std::optional<record::Tag::Value> value)                                                \
    {                                                                                                        \
        m_f.member = std::move(value);                                                                       \
    }

// The members every record has. `FIELDS` is the record's field list macro.
#define VELMORA_RECORD(Name, FIELDS)                                                                         \
public:                                                                                                      \
    static constexpr const char *typeName = #Name;                                                           \
    struct Fields {                                                                                          \
        FIELDS(VELMORA_RECORD_STORAGE_)                                                                      \
    };                                                                                                       \
    Name() = default;                                                                                        \
    explicit Name(Fields fields) : m_f(std::move(fields)) {}                                                 \
    FIELDS(VELMORA_RECORD_ACCESS_)                                                                           \
    /* The backend JSON form: set fields only, in field order. */                                            \
    OrderedJson toMap() const;                                                                               \
    /* The persisted form: each set field as text, in field order. */                                        \
    OrderedJson toSerializableMap() const override;                                                          \
    QString toString() const;                                                                                \
    size_t hash(size_t seed = 0) const;                                                                      \
    bool operator==(const Name &other) const;                                                                \
    friend size_t qHash(const Name &value, size_t seed = 0)                                                  \
    {                                                                                                        \
        return value.hash(seed);                                                                             \
    }                                                                                                        \
    static const QList<record::FieldInfo> &fieldInfo();                                                      \
                                                                                                             \
private:                                                                                                     \
    Fields m_f;                                                                                              \
                                                                                                             \
public:

// fromMap reads one backend row. A value of the wrong kind (a text field given a number, an
// integer field given 3.5, ...) fails the row: no record. A missing key or null leaves the field
// unset; keys the record does not know are ignored. fromMapWithError also says which key failed.
// The one-argument readers serve as record builders (std::function<std::optional<R>(const
// QJsonObject &)>).
#define VELMORA_RECORD_FROM_MAP(Name)                                                                        \
    static std::optional<Name> fromMap(const QJsonObject &map);                                              \
    static std::optional<Name> fromMapWithError(const QJsonObject &map, QString *error);

// maybeFromMap: fromMap of a JSON object; anything else gives none.
#define VELMORA_RECORD_MAYBE_FROM_MAP(Name)                                                                  \
    VELMORA_RECORD_FROM_MAP(Name)                                                                            \
    static std::optional<Name> maybeFromMap(const QJsonValue &value);

// fromSerializableMap restores the persisted form. A stored value of a kind the form never
// holds fails the whole restore (none); unreadable texts leave their field unset.
#define VELMORA_RECORD_FROM_SERIALIZABLE_MAP(Name)                                                           \
    static std::optional<Name> fromSerializableMap(const QJsonObject &map);                                  \
    static std::optional<Name> fromSerializableMapWithError(const QJsonObject &map, QString *error);
