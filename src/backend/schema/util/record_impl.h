/*
 * Turns a record's field list into its conversion, comparison and description code. Each macro
 * applied to the list emits one step per field, and that step calls an overloaded helper chosen by
 * the field's stored type or tag. Nested records and lists of them recurse through the record's
 * own members, so a whole tree is written or read by one call. Writers skip unset fields, while
 * equality and hashing go through the getters and so see defaults. Readers go in field order and
 * stop at the first field that fails, passing the failure up through every enclosing record.
 */
#pragma once

// The generated half of a record: included by the records' .cpp files only.

#include "backend/schema/util/record_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace record::impl {

// The text the persisted form gives each kind.
QString persistedText(const QString &value);
QString persistedText(qint64 value);
QString persistedText(double value);
QString persistedText(bool value);
// Takes nested records. The plain overloads win only for their exact types; an int, for instance,
// would pick this template and fail to compile, having no serialize().
template <class R> QString persistedText(const R &value)
{
    return value.serialize();
}
QString persistedListText(const QStringList &elementTexts);
// More specialized than the template above, so a list lands here and not there. Each element is
// turned into text first, and persistedListText then makes one text of them all.
template <class R> QString persistedText(const QList<R> &value)
{
    QStringList texts;
    texts.reserve(value.size());
    for (const R &element : value)
        texts.append(element.serialize());
    return persistedListText(texts);
}

// The backend JSON form of each kind.
inline OrderedJson mapValue(const QString &value)
{
    return OrderedJson(value);
}
inline OrderedJson mapValue(qint64 value)
{
    return OrderedJson(value);
}
inline OrderedJson mapValue(double value)
{
    return OrderedJson(value);
}
inline OrderedJson mapValue(bool value)
{
    return OrderedJson(value);
}
// Recurses into the nested record, whose own unset fields are left out in turn.
template <class R> OrderedJson mapValue(const R &value)
{
    return value.toMap();
}
// An empty list gives an empty array, so a set but empty field is still written and stays distinct
// from an unset one.
template <class R> OrderedJson mapValue(const QList<R> &value)
{
    OrderedJson list = OrderedJson::array();
    for (const R &element : value)
        list.append(element.toMap());
    return list;
}

// Tests whether the field is set, not whether it differs from its default: a qint64 set to 0 is
// written as 0, an unset one adds no key. The mapValue overloads must be declared above this
// point, because for a type such as qint64 the call inside a template sees only earlier
// declarations.
template <class T> void putMap(OrderedJson &out, const char *key, const std::optional<T> &value)
{
    if (value)
        out.insert(QLatin1String(key), mapValue(*value));
}

// Follows the same rule as putMap for unset fields, and needs the persistedText overloads declared
// above it for the same reason.
template <class T> void putPersisted(OrderedJson &out, const char *key, const std::optional<T> &value)
{
    if (value)
        out.insert(QLatin1String(key), persistedText(*value));
}

// Reading a backend row. Each returns false (with `error` set) when the value is of a kind the
// field never takes; missing and null values leave the field unset.
bool readBackend(const QJsonValue &value, const char *key, std::optional<QString> &out, QString *error);
bool readBackend(const QJsonValue &value, const char *key, std::optional<qint64> &out, QString *error);
bool readBackend(const QJsonValue &value, const char *key, std::optional<double> &out, QString *error);
bool readBackend(const QJsonValue &value, const char *key, std::optional<bool> &out, QString *error);
// Scalars prefer the plain overloads and lists the more specialized template below, which leaves
// nested records here. A missing key or null is not an object either, so it takes the early return
// that counts as success.
template <class R>
bool readBackend(const QJsonValue &value, const char *, std::optional<R> &out, QString *error)
{
    // A nested record of any other kind than an object stays unset.
    if (!value.isObject())
        return true;
    // A nested record that fails to read leaves the field unset and returns false, so the
    // enclosing row fails too.
    out = R::fromMapWithError(value.toObject(), error);
    return out.has_value();
}
// An array such as [{...}, 5, {...}] gives two records, since the 5 is skipped, but an object that
// fails to read fails the whole row. An empty array sets the field to an empty list.
template <class R>
bool readBackend(const QJsonValue &value, const char *, std::optional<QList<R>> &out, QString *error)
{
    // Not a list: unset. Elements that are not objects are skipped.
    if (!value.isArray())
        return true;
    QList<R> list;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        std::optional<R> item = R::fromMapWithError(element.toObject(), error);
        if (!item)
            return false;
        list.append(std::move(*item));
    }
    // The field is assigned only after the last element has been read, so a failure midway leaves
    // no partial list in it.
    out = std::move(list);
    return true;
}

// For a missing key, QJsonObject::value returns an undefined value and not an error, so the
// readBackend overloads have to handle undefined as well as null.
template <class T>
bool readBackendKey(const QJsonObject &map, const char *key, std::optional<T> &out, QString *error)
{
    return readBackend(map.value(QLatin1String(key)), key, out, error);
}

// Restoring the persisted form.
bool restore(const QJsonValue &value, const char *key, std::optional<QString> &out, QString *error);
bool restore(const QJsonValue &value, const char *key, std::optional<qint64> &out, QString *error);
bool restore(const QJsonValue &value, const char *key, std::optional<double> &out, QString *error);
bool restore(const QJsonValue &value, const char *key, std::optional<bool> &out, QString *error);

// None lets the restore go on with the field unset, Failed ends it, and Object means that the
// output object can be read.
enum class Decoded { None, Object, Failed };
// A nested value: an object as it is; a text decoded to an object (JSON null counts as an empty
// object); other texts print the deserializing message and give None; other kinds fail.
Decoded decodeNested(const QJsonValue &value, const char *key, QJsonObject &object, QString *error);
// A list value: an array as it is, or a text holding one; anything else gives false.
bool decodeList(const QJsonValue &value, QJsonArray &array);
void setListElementError(const char *key, QString *error);

// Text that does not decode to an object costs only this field, whereas a value of a wrong kind,
// or a nested record that cannot be restored, fails the enclosing record.
template <class R>
bool restore(const QJsonValue &value, const char *key, std::optional<R> &out, QString *error)
{
    QJsonObject object;
    switch (decodeNested(value, key, object, error)) {
    case Decoded::None:
        return true;
    case Decoded::Failed:
        return false;
    case Decoded::Object:
        break;
    }
    out = R::fromSerializableMapWithError(object, error);
    return out.has_value();
}
// Stricter than readBackend about elements: [{...}, 7] fails here, where the backend reader would
// skip the 7. A value that is no list at all still counts as success and leaves the field unset.
template <class R>
bool restore(const QJsonValue &value, const char *key, std::optional<QList<R>> &out, QString *error)
{
    QJsonArray array;
    if (!decodeList(value, array))
        return true;
    QList<R> list;
    // None is a failure here as well, although it is harmless for a single nested field: dropping
    // an element would quietly shorten the stored list.
    for (const QJsonValue &element : array) {
        QJsonObject object;
        if (decodeNested(element, key, object, error) != Decoded::Object) {
            // Every element of a stored list must give a record.
            setListElementError(key, error);
            return false;
        }
        std::optional<R> item = R::fromSerializableMapWithError(object, error);
        if (!item)
            return false;
        list.append(std::move(*item));
    }
    out = std::move(list);
    return true;
}

// A missing key reaches restore as an undefined value, as in readBackendKey.
template <class T>
bool restoreKey(const QJsonObject &map, const char *key, std::optional<T> &out, QString *error)
{
    return restore(map.value(QLatin1String(key)), key, out, error);
}

// Hashing the getter values.
inline size_t combine(size_t seed, size_t hash)
{
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
inline size_t hashOf(const QString &value)
{
    return qHash(value);
}
inline size_t hashOf(qint64 value)
{
    return qHash(value);
}
// Equality compares doubles with ==, under which 0.0 and -0.0 are equal, so equal records hash
// alike only if both give one hash here.
size_t hashOf(double value);
inline size_t hashOf(bool value)
{
    return value ? 1 : 2;
}
// The nested hash starts from its default seed of 0 and is mixed into the outer seed by the caller
// through combine.
template <class R> size_t hashOf(const R &value)
{
    return value.hash();
}
// Starting from the length means that an empty list hashes to 0, while a list of two records
// starts from 2 and mixes in each element in order.
template <class R> size_t hashOf(const QList<R> &value)
{
    size_t seed = size_t(value.size());
    for (const R &element : value)
        seed = combine(seed, element.hash());
    return seed;
}

// The record's text form: TypeName({key: value, ...}).
QString recordText(const char *typeName, const OrderedJson &map);

// Field descriptions.
QString memberName(const char *spelling);
// The kindOf and typeOf overloads are picked by the tag's type alone; the tag object passed in
// carries no data.
inline Kind kindOf(const Text &)
{
    return Kind::Text;
}
inline Kind kindOf(const Int &)
{
    return Kind::Int;
}
inline Kind kindOf(const Real &)
{
    return Kind::Real;
}
inline Kind kindOf(const Bool &)
{
    return Kind::Bool;
}
// Reported as a plain Bool, so a field description does not show that the flag reads true while
// unset.
inline Kind kindOf(const BoolTrue &)
{
    return Kind::Bool;
}
template <class R> Kind kindOf(const One<R> &)
{
    return Kind::One;
}
template <class R> Kind kindOf(const Many<R> &)
{
    return Kind::Many;
}
inline const char *typeOf(const Text &)
{
    return "text";
}
inline const char *typeOf(const Int &)
{
    return "integer";
}
inline const char *typeOf(const Real &)
{
    return "real";
}
inline const char *typeOf(const Bool &)
{
    return "boolean";
}
inline const char *typeOf(const BoolTrue &)
{
    return "boolean";
}
template <class R> const char *typeOf(const One<R> &)
{
    return R::typeName;
}
// Gives the element's type name, with no mark of the list. A One and a Many of the same record
// therefore differ only in their kind.
template <class R> const char *typeOf(const Many<R> &)
{
    return R::typeName;
}

} // namespace record::impl

// The per-field macros rely on names from the function they expand in: out and m_f here, other,
// seed, map, result and error further down. Renaming one of those locals breaks them.
#define VELMORA_RECORD_TO_MAP_(Tag, member, Member, key) record::impl::putMap(out, key, m_f.member);
#define VELMORA_RECORD_TO_PERSISTED_(Tag, member, Member, key)                                               \
    record::impl::putPersisted(out, key, m_f.member);
// Begins with && so that the expansions chain onto the "return true" in operator==. It compares
// getter values, so an unset Int equals one set to 0 and an unset BoolTrue equals true. Two equal
// records can thus still differ in toMap() and toString().
#define VELMORA_RECORD_EQUAL_(Tag, member, Member, key)                                                      \
    &&record::get(record::Tag(), m_f.member) == record::get(record::Tag(), other.m_f.member)
// Hashes the same getter values that equality compares. Hashing the optional itself would give an
// unset field and one set to its default different hashes, though the records are equal.
#define VELMORA_RECORD_HASH_(Tag, member, Member, key)                                                       \
    seed = record::impl::combine(seed, record::impl::hashOf(record::get(record::Tag(), m_f.member)));
// The trailing comma separates the entries and is allowed after the last one in a braced list.
// #member passes the member's spelling as text to memberName.
#define VELMORA_RECORD_INFO_(Tag, member, Member, key)                                                       \
    record::FieldInfo{key, record::impl::memberName(#member), record::impl::kindOf(record::Tag()),           \
                      record::impl::typeOf(record::Tag())},
// Returns from the enclosing function at the first bad field, so later fields are not read and the
// half-filled result is dropped.
#define VELMORA_RECORD_READ_(Tag, member, Member, key)                                                       \
    if (!record::impl::readBackendKey(map, key, result.m_f.member, error))                                   \
        return std::nullopt;
#define VELMORA_RECORD_RESTORE_(Tag, member, Member, key)                                                    \
    if (!record::impl::restoreKey(map, key, result.m_f.member, error))                                       \
        return std::nullopt;

// The members every record has, generated from its field list.
#define VELMORA_RECORD_DEFINE(Name, FIELDS)                                                                  \
    OrderedJson Name::toMap() const                                                                          \
    {                                                                                                        \
        OrderedJson out = OrderedJson::object();                                                             \
        FIELDS(VELMORA_RECORD_TO_MAP_)                                                                       \
        return out;                                                                                          \
    }                                                                                                        \
    OrderedJson Name::toSerializableMap() const                                                              \
    {                                                                                                        \
        OrderedJson out = OrderedJson::object();                                                             \
        FIELDS(VELMORA_RECORD_TO_PERSISTED_)                                                                 \
        return out;                                                                                          \
    }                                                                                                        \
    QString Name::toString() const                                                                           \
    {                                                                                                        \
        return record::impl::recordText(typeName, toMap());                                                  \
    }                                                                                                        \
    bool Name::operator==(const Name &other) const                                                           \
    {                                                                                                        \
        return true FIELDS(VELMORA_RECORD_EQUAL_);                                                           \
    }                                                                                                        \
    size_t Name::hash(size_t seed) const                                                                     \
    {                                                                                                        \
        FIELDS(VELMORA_RECORD_HASH_)                                                                         \
        return seed;                                                                                         \
    }                                                                                                        \
    const QList<record::FieldInfo> &Name::fieldInfo()                                                        \
    {                                                                                                        \
        static const QList<record::FieldInfo> info = {FIELDS(VELMORA_RECORD_INFO_)};                         \
        return info;                                                                                         \
    }

// Every field may be missing, so an empty object gives a record with all fields unset and not
// none. fromMap passes a null error, so code that writes a message must test the pointer first.
#define VELMORA_RECORD_DEFINE_FROM_MAP(Name, FIELDS)                                                         \
    std::optional<Name> Name::fromMapWithError(const QJsonObject &map, QString *error)                       \
    {                                                                                                        \
        Name result;                                                                                         \
        FIELDS(VELMORA_RECORD_READ_)                                                                         \
        return result;                                                                                       \
    }                                                                                                        \
    std::optional<Name> Name::fromMap(const QJsonObject &map)                                                \
    {                                                                                                        \
        return fromMapWithError(map, nullptr);                                                               \
    }

// Already includes VELMORA_RECORD_DEFINE_FROM_MAP, so a record uses one of the two; using both
// would define fromMap twice. Null, undefined, arrays and scalars give none, whereas {} gives an
// empty record.
#define VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(Name, FIELDS)                                                   \
    VELMORA_RECORD_DEFINE_FROM_MAP(Name, FIELDS)                                                             \
    std::optional<Name> Name::maybeFromMap(const QJsonValue &value)                                          \
    {                                                                                                        \
        if (!value.isObject())                                                                               \
            return std::nullopt;                                                                             \
        return fromMap(value.toObject());                                                                    \
    }

// Pairs with toSerializableMap: a key left out there because its field was unset comes back as
// unset here. The error pointer may be null, as with fromMap.
#define VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(Name, FIELDS)                                            \
    std::optional<Name> Name::fromSerializableMapWithError(const QJsonObject &map, QString *error)           \
    {                                                                                                        \
        Name result;                                                                                         \
        FIELDS(VELMORA_RECORD_RESTORE_)                                                                      \
        return result;                                                                                       \
    }                                                                                                        \
    std::optional<Name> Name::fromSerializableMap(const QJsonObject &map)                                    \
    {                                                                                                        \
        return fromSerializableMapWithError(map, nullptr);                                                   \
    }
