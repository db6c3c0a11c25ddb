/*
 * Converts between the text of a location and a path with decoded query pairs. `parse` decodes and
 * `toString` encodes the query again, while `make` and `queryMap` move between a map and the
 * ordered pair list.
 */
#include "kit/nav/cv_location.h"

#include <QUrl>
#include <QUrlQuery>

CvLocation CvLocation::parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    CvLocation location;
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || !path.startsWith(u'/'))
        path.prepend(u'/');
    // "/login/" and "/login" give the same path; the size check keeps the root "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    location.path = path;
    location.query = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    return location;
}

CvLocation CvLocation::make(const QString &path, const QMap<QString, QString> &query)
{
    CvLocation location;
    location.path = path;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        location.query.append({it.key(), it.value()});
    return location;
}

QString CvLocation::toString() const
{
    if (query.isEmpty())
        return path;
    // Encoded before the query object sees them, so that a '&' or '=' inside a value is not read
    // as a separator.
    QUrlQuery encoded;
    for (const auto &[key, value] : query)
        encoded.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(key)),
                             QString::fromUtf8(QUrl::toPercentEncoding(value)));
    return path + u'?' + encoded.toString(QUrl::FullyEncoded);
}

QMap<QString, QString> CvLocation::queryMap() const
{
    // A key that appears twice keeps its last value here, while `query` holds both.
    QMap<QString, QString> map;
    for (const auto &[key, value] : query)
        map.insert(key, value);
    return map;
}

QMap<QString, QString> withoutNulls(const QMap<QString, std::optional<QString>> &parameters)
{
    QMap<QString, QString> present;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        if (it.value())
            present.insert(it.key(), *it.value());
    return present;
}
