#pragma once

#include "kit/util/lat_lng.h"

#include <QMetaType>
#include <QString>

// A place: its point ((0.0, 0.0) when the place has none) and its address texts (empty when
// the place has none).
class CvPlace final
{
public:
    CvPlace() = default;

    // "CvPlace(\n        latLng: LatLng(...),\n        name: ...,\n ... \n      )"
    QString toString() const;

    friend bool operator==(const CvPlace &a, const CvPlace &b);
    friend bool operator!=(const CvPlace &a, const CvPlace &b) { return !(a == b); }

    LatLng latLng;
    QString name;
    QString address;
    QString city;
    QString state;
    QString country;
    QString zipCode;
};

// The hash of the place's point.
size_t qHash(const CvPlace &place, size_t seed = 0);

Q_DECLARE_METATYPE(CvPlace)
