#pragma once

#include <QByteArray>
#include <QJsonValue>

#include <optional>

class OrderedJson;

// Why a call got no answer. The status stays -1 for all of them, as callers and dialogs expect;
// the kind is for the log and for the few places that tell a person what went wrong.
enum class ApiFailure {
    None,              // an answer arrived (of any status)
    BadRequest,        // the address or the body could not be built
    HostNotFound,      // the name of the host could not be resolved
    ConnectionRefused, // nothing listens at the address
    ConnectionClosed,  // the connection broke before the whole answer arrived
    Timeout,           // no data moved for the transfer timeout
    Tls,               // the secure connection could not be made
    Network,           // any other transport failure
    SignInEnded,       // the sign-in it was made under ended (a sign-out) before it left or
                       // before its answer was taken in: nothing of it is to be used or shown
};

// "none", "bad-request", "host-not-found", ...: for logs and reports.
const char *apiFailureName(ApiFailure failure);

// The result of one backend call: the answer's body decoded as JSON and the HTTP status.
// `jsonBody` is undefined (QJsonValue::Undefined) when the body was empty or not JSON, or when
// no answer arrived; a body that is the JSON literal null gives a null value. `statusCode` is
// -1 when the request failed before an answer arrived, and `failure` then says why. The body's
// text is kept as it came, so that what a person reads of it (error dialogs, reports) keeps the
// backend's order of keys and its number forms.
class ApiCallResponse final
{
public:
    ApiCallResponse() = default;
    ApiCallResponse(QJsonValue jsonBody, int statusCode)
        : jsonBody(std::move(jsonBody)), statusCode(statusCode),
          failure(statusCode == -1 ? ApiFailure::Network : ApiFailure::None)
    {
    }

    bool succeeded() const { return statusCode >= 200 && statusCode <= 299; }
    bool hasJsonBody() const { return !jsonBody.isUndefined(); }

    // The body as the backend wrote it: keys in its order, numbers in its form; none when the
    // body is not JSON.
    std::optional<OrderedJson> orderedBody() const;

    // An answer: its body text is decoded in the character set that `contentType` names (UTF-8
    // when it names none, Latin-1 for bytes that are not UTF-8 or a set we do not know), then
    // read as JSON. Error statuses are decoded the same way, so callers can read the backend's
    // error code.
    static ApiCallResponse fromHttpResponse(int statusCode, const QByteArray &body,
                                            const QByteArray &contentType);
    // No answer arrived.
    static ApiCallResponse failed(ApiFailure why)
    {
        ApiCallResponse response;
        response.failure = why;
        return response;
    }

    QJsonValue jsonBody = QJsonValue(QJsonValue::Undefined);
    int statusCode = -1;
    ApiFailure failure = ApiFailure::Network;
    // The body decoded to text and written back as UTF-8 JSON when it was JSON; empty otherwise.
    QByteArray bodyText;
};
