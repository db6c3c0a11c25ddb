#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// A file the user picked: its name, its content (empty while nothing is picked), the picture's
// height and width when known, and the blur-hash placeholder of a picture.
class CvUploadedFile final
{
public:
    CvUploadedFile() = default;
    CvUploadedFile(QString name, QByteArray bytes, std::optional<double> height = std::nullopt,
                   std::optional<double> width = std::nullopt, std::optional<QString> blurHash = std::nullopt)
        : name(std::move(name)), bytes(std::move(bytes)), height(height), width(width),
          blurHash(std::move(blurHash))
    {
    }

    // {"name":..,"bytes":[0..255,..],"height":..,"width":..,"blurHash":..}; unset values null.
    QString serialize() const;
    // Reads serialize()'s text. Throws std::runtime_error when the text is not such an object
    // (a missing name reads "", missing bytes an empty array).
    static CvUploadedFile deserialize(const QString &text);

    // "CvUploadedFile(name: a.png, bytes: 3, height: 1.0, width: null, blurHash: null,)"
    QString toString() const;

    friend bool operator==(const CvUploadedFile &a, const CvUploadedFile &b);
    friend bool operator!=(const CvUploadedFile &a, const CvUploadedFile &b) { return !(a == b); }

    QString name;
    QByteArray bytes;
    std::optional<double> height;
    std::optional<double> width;
    std::optional<QString> blurHash;
};

size_t qHash(const CvUploadedFile &file, size_t seed = 0);

Q_DECLARE_METATYPE(CvUploadedFile)
