/*
 * Builds a place's multi-line text, compares places field by field and hashes them by their point
 * alone.
 */
#include "kit/util/cv_place.h"

QString CvPlace::toString() const
{
    // The two-text arg() fills both marks in one pass, so a "%1" inside an address stays as
    // written.
    const QString line = QStringLiteral("\n        %1: %2,");
    QString text = QStringLiteral("CvPlace(");
    text += line.arg(QStringLiteral("latLng"), latLng.toString());
    text += line.arg(QStringLiteral("name"), name);
    text += line.arg(QStringLiteral("address"), address);
    text += line.arg(QStringLiteral("city"), city);
    text += line.arg(QStringLiteral("state"), state);
    text += line.arg(QStringLiteral("country"), country);
    text += line.arg(QStringLiteral("zipCode"), zipCode);
    text += QStringLiteral("\n      )");
    return text;
}

bool operator==(const CvPlace &a, const CvPlace &b)
{
    return a.latLng == b.latLng && a.name == b.name && a.address == b.address && a.city == b.city &&
           a.state == b.state && a.country == b.country && a.zipCode == b.zipCode;
}

size_t qHash(const CvPlace &place, size_t seed)
{
    // Equal places have equal points, so their hashes agree; places differing only in texts
    // collide and operator== separates them.
    return qHash(place.latLng, seed);
}
