#pragma once

#include "backend/api_requests/api_manager.h"
#include "corvane/util/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QJsonValue;
class QJsonObject;

// One backend or outside-service request as a call class describes it: the full address
// (filters already written into it), the label handed to the call layer, the method, the
// headers in the order they are set, and for POST and PATCH the body. Call classes build one
// with the chained setters below and hand it to send(), which returns the call layer's answer
// unchanged. Nothing here reads an answer, retries or reports.
class ApiRequest final
{
public:
    using Header = QPair<QString, QString>;

    ApiRequest(QString callName, ApiCallType method, QString address);

    // `apikey` with the backend's key.
    ApiRequest &apiKey();
    // `apikey` and `Authorization: Bearer <token>`; with no token the value is "Bearer " alone.
    ApiRequest &standardHeaders(const QString &accessToken);
    // `user_role_id`, sent even when the value is empty (the header is then present and empty).
    ApiRequest &roleHeader(const QString &userRoleId);
    // `Range` with the first and the last row wanted, joined by "-".
    ApiRequest &range(const QString &first, const QString &last);
    // `prefer: return=representation`: an insert answers with the created rows.
    ApiRequest &preferRepresentation();
    ApiRequest &header(const QString &name, const QString &value);
    // The body object, keys in the order given.
    ApiRequest &body(const OrderedJson &object);

    const QString &callName() const { return m_callName; }
    ApiCallType method() const { return m_method; }
    const QString &address() const { return m_address; }
    const QList<Header> &headers() const { return m_headers; }
    std::optional<QByteArray> bodyText() const;

    QCoro::Task<ApiCallResponse> send() const;

private:
    QString m_callName;
    ApiCallType m_method;
    QString m_address;
    QList<Header> m_headers;
    std::optional<OrderedJson> m_body;
};

// A request to the backend's REST interface (base address + "/rest/v1" + `pathAndQuery`) with
// the standard headers.
ApiRequest restRequest(const QString &callName, ApiCallType method, const QString &pathAndQuery,
                       const QString &accessToken);

// Where the backend lives: the base address and the API key of the environment values
// (CvDevEnvironmentValues), read at every call. A source set here replaces them (tests point
// the calls at a loopback server this way).
namespace BackendEnvironment {
struct Values {
    QString baseUrl;
    QString apiKey;
};
using Source = std::function<Values()>;

Values current();
// An empty source goes back to the environment values.
void setSource(Source source);

QString restBaseUrl(); // baseUrl + "/rest/v1", exactly as configured
QString authBaseUrl(); // baseUrl + "/auth/v1"
} // namespace BackendEnvironment

// Values written into addresses and bodies.
namespace ApiValue {
// A value in a filter: percent-encoded as a URL query component (UTF-8), so that "&", "#",
// "+", "," or ")" in it never change the rest of the query.
QString query(const QString &value);
// The value of a term inside an "or=(…)" group: wrapped in double quotes with inner quotes and
// backslashes escaped, then percent-encoded, so that commas, points and parentheses in the
// text stay part of the compared value.
QString orTerm(const QString &value);

// Body values. Absent numbers and yes/no values are written as JSON null; a real keeps its
// point (1500.0) and a 64-bit integer stays exact.
OrderedJson number(std::optional<qint64> value);
OrderedJson number(std::optional<double> value);
OrderedJson yesNo(std::optional<bool> value);
// An identifier text that the backend reads as "no identifier" when it is the four letters
// "null": an absent text is written as the JSON string "null".
OrderedJson textOrNullWord(const std::optional<QString> &value);
// A list of record maps: an absent list is written [], and a list holding a value that JSON
// cannot carry (a non-finite number) is written [] as a whole.
OrderedJson list(const std::optional<QList<OrderedJson>> &value);
// Text of an optional whole number for a header: the digits, or nothing when absent.
QString integerText(std::optional<qint64> value);
} // namespace ApiValue

// Response accessors.
namespace ApiAnswer {
// Element 0 of a row list when it is an object; none for an empty list, a body that is not a
// list, or a first element that is not an object.
std::optional<QJsonObject> firstRow(const QJsonValue &body);
} // namespace ApiAnswer
