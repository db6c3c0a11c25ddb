/*
 * Turns a point's two coordinates into text through formatReal(), so whole values keep their ".0",
 * and into a hash that folds in latitude, then longitude.
 */
#include "kit/util/lat_lng.h"

#include "kit/util/ordered_json.h"

#include <QHashFunctions>

QString LatLng::serialize() const
{
    return formatReal(latitude) + u',' + formatReal(longitude);
}

QString LatLng::toString() const
{
    return QStringLiteral("LatLng(lat: %1, lng: %2)").arg(formatReal(latitude), formatReal(longitude));
}

size_t qHash(const LatLng &point, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, point.latitude);
    return combine(seed, point.longitude);
}
