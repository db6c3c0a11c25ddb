/*
 * Renders a paging position as one line of text. toString fills in the two counters and passes the
 * last answer to textOf, which picks a text form by the type held in the QVariant. Objects, arrays
 * and an ApiCallResponse's body go back through textOf as JSON values, so they share one path.
 */
#include "backend/api_requests/api_paging_params.h"

#include "backend/api_requests/api_call_response.h"
#include "kit/util/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    if (value.metaType() == QMetaType::fromType<ApiCallResponse>()) {
        const ApiCallResponse response = value.value<ApiCallResponse>();
        // An undefined body becomes an invalid QVariant, which the first check turns into "null".
        return QStringLiteral("ApiCallResponse(statusCode: %1, jsonBody: %2)")
            .arg(response.statusCode)
            .arg(textOf(response.jsonBody.isUndefined() ? QVariant() : QVariant(response.jsonBody)));
    }
    switch (value.metaType().id()) {
    case QMetaType::QJsonValue: {
        const QJsonValue json = value.toJsonValue();
        // A string body reads as bare text, without JSON quotes.
        if (json.isString())
            return json.toString();
        if (json.isNull() || json.isUndefined())
            return QStringLiteral("null");
        return QString::fromUtf8(OrderedJson::fromQJsonValue(json).toCompactJson());
    }
    case QMetaType::QJsonObject:
        return textOf(QVariant(QJsonValue(value.toJsonObject())));
    case QMetaType::QJsonArray:
        return textOf(QVariant(QJsonValue(value.toJsonArray())));
    case QMetaType::Double:
        return formatReal(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

} // namespace

QString ApiPagingParams::toString() const
{
    // The answer's text goes in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("PagingParams(nextPageNumber: %1, numItems: %2, lastResponse: %3,)")
        .arg(nextPageNumber)
        .arg(numItems)
        .arg(textOf(lastResponse));
}
