#pragma once

#include <QMetaType>
#include <QString>

// A geographic point; both coordinates are always set.
class LatLng final
{
public:
    constexpr LatLng() = default;
    constexpr LatLng(double latitude, double longitude) : latitude(latitude), longitude(longitude) {}

    // "lat,lng", each in the numeric text form of reals ("-34.6,-58.4", "0.0,0.0").
    QString serialize() const;
    // "LatLng(lat: -34.6, lng: -58.4)"
    QString toString() const;

    friend bool operator==(const LatLng &a, const LatLng &b)
    {
        return a.latitude == b.latitude && a.longitude == b.longitude;
    }
    friend bool operator!=(const LatLng &a, const LatLng &b) { return !(a == b); }

    double latitude = 0.0;
    double longitude = 0.0;
};

size_t qHash(const LatLng &point, size_t seed = 0);

Q_DECLARE_METATYPE(LatLng)
