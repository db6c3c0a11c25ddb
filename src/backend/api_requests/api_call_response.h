#pragma once

#include <QByteArray>
#include <QJsonValue>

// The result of one backend call: the answer's body decoded as JSON and the HTTP status.
// `jsonBody` is undefined (QJsonValue::Undefined) when the body was empty or not JSON, or when
// no answer arrived; a body that is the JSON literal null gives a null value. `statusCode` is
// -1 when the request failed before an answer arrived (no connection, refused, broken, timed
// out, an address or body that could not be built).
class ApiCallResponse final
{
public:
    ApiCallResponse() = default;
    ApiCallResponse(QJsonValue jsonBody, int statusCode)
        : jsonBody(std::move(jsonBody)), statusCode(statusCode)
    {
    }

    bool succeeded() const { return statusCode >= 200 && statusCode <= 299; }
    bool hasJsonBody() const { return !jsonBody.isUndefined(); }

    // An answer: its body text is decoded in the character set that `contentType` names (UTF-8
    // when it names none, Latin-1 for bytes that are not UTF-8 or a set we do not know), then
    // read as JSON. Error statuses are decoded the same way, so callers can read the backend's
    // error code.
    static ApiCallResponse fromHttpResponse(int statusCode, const QByteArray &body,
                                            const QByteArray &contentType);
    // No answer arrived.
    static ApiCallResponse failure() { return {}; }

    QJsonValue jsonBody = QJsonValue(QJsonValue::Undefined);
    int statusCode = -1;
};
