/*
 * Turns a picked file into JSON text and back, with its content as a list of byte numbers, and
 * gives it a log-style text, equality and a hash. Reading checks each member's type before taking
 * it and throws std::runtime_error at the first mismatch, so a caller never gets a half-filled
 * file. Unset optionals are written as JSON null and read back as unset.
 */
#include "kit/util/cv_uploaded_file.h"

#include "kit/util/ordered_json.h"

#include <QHashFunctions>

#include <stdexcept>

namespace {

OrderedJson optionalReal(const std::optional<double> &value)
{
    return value ? OrderedJson(*value) : OrderedJson();
}

QString optionalRealText(const std::optional<double> &value)
{
    return value ? formatReal(*value) : QStringLiteral("null");
}

// A null value means unset, while a value of another type throws with the key in the message.
std::optional<double> readOptionalReal(const OrderedJson &object, const QString &key)
{
    const OrderedJson value = object.value(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isReal())
        throw std::runtime_error(QStringLiteral("\"%1\" is not a real number").arg(key).toStdString());
    return value.toReal();
}

} // namespace

QString CvUploadedFile::serialize() const
{
    OrderedJson byteValues = OrderedJson::array();
    // Going through unsigned char keeps the number in 0..255: where char is signed, the byte 0xFF
    // would otherwise be written as -1, which deserialize() refuses.
    for (const char byte : bytes)
        byteValues.append(static_cast<int>(static_cast<unsigned char>(byte)));
    const OrderedJson object = OrderedJson::object({
        {QStringLiteral("name"), name},
        {QStringLiteral("bytes"), byteValues},
        {QStringLiteral("height"), optionalReal(height)},
        {QStringLiteral("width"), optionalReal(width)},
        {QStringLiteral("blurHash"), blurHash ? OrderedJson(*blurHash) : OrderedJson()},
    });
    return QString::fromUtf8(object.toCompactJson());
}

CvUploadedFile CvUploadedFile::deserialize(const QString &text)
{
    QString error;
    const auto parsed = OrderedJson::parse(text.toUtf8(), &error);
    if (!parsed)
        throw std::runtime_error(("FormatException: " + error).toStdString());
    if (!parsed->isObject())
        throw std::runtime_error("an uploaded file must be a JSON object");

    CvUploadedFile file;
    const OrderedJson name = parsed->value(QStringLiteral("name"));
    if (!name.isNull() && !name.isString())
        throw std::runtime_error("\"name\" is not a text");
    file.name = name.toString();

    const OrderedJson byteValues = parsed->value(QStringLiteral("bytes"));
    if (!byteValues.isNull()) {
        if (!byteValues.isArray())
            throw std::runtime_error("\"bytes\" is not a list");
        file.bytes.reserve(byteValues.size());
        for (const OrderedJson &byte : byteValues.elements()) {
            // The range is checked before the cast, which would otherwise silently fold 256 into
            // 0. An accepted 255 becomes the byte 0xFF again.
            if (!byte.isInteger() || byte.toInteger() < 0 || byte.toInteger() > 255)
                throw std::runtime_error("\"bytes\" holds a value that is not a byte");
            file.bytes.append(static_cast<char>(byte.toInteger()));
        }
    }
    file.height = readOptionalReal(*parsed, QStringLiteral("height"));
    file.width = readOptionalReal(*parsed, QStringLiteral("width"));
    const OrderedJson blurHash = parsed->value(QStringLiteral("blurHash"));
    if (!blurHash.isNull()) {
        if (!blurHash.isString())
            throw std::runtime_error("\"blurHash\" is not a text");
        file.blurHash = blurHash.toString();
    }
    return file;
}

QString CvUploadedFile::toString() const
{
    // Only the size of the content is printed. All five texts are filled in one pass, so a file
    // named "%2.png" is not expanded.
    return QStringLiteral("CvUploadedFile(name: %1, bytes: %2, height: %3, width: %4, blurHash: %5,)")
        .arg(name, QString::number(bytes.size()), optionalRealText(height), optionalRealText(width),
             blurHash ? *blurHash : QStringLiteral("null"));
}

bool operator==(const CvUploadedFile &a, const CvUploadedFile &b)
{
    return a.name == b.name && a.bytes == b.bytes && a.height == b.height && a.width == b.width &&
           a.blurHash == b.blurHash;
}

size_t qHash(const CvUploadedFile &file, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, file.name);
    seed = combine(seed, file.bytes);
    // An unset height hashes like 0.0, although operator== tells them apart; that costs a
    // collision but keeps equal files on equal hashes. A field added here must also be compared
    // there.
    seed = combine(seed, file.height.value_or(0.0));
    seed = combine(seed, file.width.value_or(0.0));
    seed = combine(seed, file.blurHash.value_or(QString()));
    return seed;
}
