#pragma once

#include "backend/api_requests/api_manager.h"
#include "kit/util/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <concepts>
#include <optional>

class QJsonValue;
class QJsonObject;

// The user role a request acts under, as its `user_role_id` header (and the "created_by" or
// "p_closed_by" of the rows it writes) says. Left as none it is the session's current role,
// filled in by the call path as the access token is; a call that must act under another role,
// or under none, names it (the empty text sends the header empty).
using ActingRole = std::optional<QString>;

// A call's arguments that say it acts under a user role: they carry `userRoleId` as an
// ActingRole. (Some arguments hold a `userRoleId` text that is a row's identifier instead.)
template <class Args>
concept ActsUnderRole = std::same_as<decltype(Args::userRoleId), ActingRole>;

// One backend or outside-service request as a call class describes it: where it goes, the
// label the call layer logs, the method, the headers in the order they are set, and for POST
// and PATCH the body. Call classes build one with the chained setters below and hand it to
// ApiManager::send, which fills in what belongs to the session (the backend's address and key,
// the signed-in user's access token) and returns the call layer's answer unchanged. Nothing
// here reads an answer, retries or reports.
class ApiRequest final
{
public:
    // Where the address is rooted: the full address as given, or a path under one of the
    // backend's interfaces.
    enum class Root { Absolute, Rest, Auth, Storage };

    struct Header {
        enum class Kind {
            Text,        // the value as set
            ApiKey,      // the backend's key
            Bearer,      // "Bearer " + the access token
            BearerIfAny, // as Bearer, left out when there is no token
            Role,        // the acting role: `role` when it names one, else the session's
        };
        QString name;
        QString value;
        Kind kind = Kind::Text;
        ActingRole role = std::nullopt;
    };

    ApiRequest(QString callName, ApiCallType method, QString address, Root root = Root::Absolute);

    // `apikey` with the backend's key.
    ApiRequest &apiKey();
    // `Authorization: Bearer <token>`. The token is the signed-in user's, valid at the moment
    // the request leaves, unless `accessToken` names another one (a session that is not the
    // signed-in one, such as a sign-up's); with no token at all the value is "Bearer " alone.
    ApiRequest &bearer(const QString &accessToken = QString());
    // As bearer, but no header when there is no token.
    ApiRequest &bearerIfSignedIn();
    // `apikey` and `Authorization`, as the two above.
    ApiRequest &standardHeaders(const QString &accessToken = QString());
    // `user_role_id` with the role the request acts under: `named` when the call names one,
    // else the session's current role as the request leaves (ApiManager::actingRole).
    ApiRequest &actingRole(const ActingRole &named = std::nullopt);
    // `user_role_id` with exactly this value, for a call that sends a role other than the acting
    // one (or none: the empty text sends the header present and empty).
    ApiRequest &roleHeader(const QString &userRoleId);
    // `Range` with the first and the last row wanted, joined by "-".
    ApiRequest &range(const QString &first, const QString &last);
    // `prefer: return=representation`: an insert answers with the created rows.
    ApiRequest &preferRepresentation();
    ApiRequest &header(const QString &name, const QString &value);
    // The body object, keys in the order given.
    ApiRequest &body(const OrderedJson &object);
    // Bytes sent as they are; the Content-Type goes in a header.
    ApiRequest &rawBody(QByteArray bytes);

    const QString &callName() const { return m_callName; }
    ApiCallType method() const { return m_method; }
    Root root() const { return m_root; }
    // The address as given: complete for Root::Absolute, a path otherwise.
    const QString &address() const { return m_address; }
    const QList<Header> &headers() const { return m_headers; }
    bool needsToken() const;
    // The token the caller named for Bearer headers; empty for the signed-in user's.
    const QString &requestedToken() const { return m_requestedToken; }
    std::optional<QByteArray> bodyText() const;
    const std::optional<QByteArray> &rawBytes() const { return m_raw; }

    // The full address under the given manager's backend.
    QString resolvedAddress(const ApiManager &api) const;
    // The headers as they go out: keys, tokens and the acting role filled in.
    QList<QPair<QString, QString>> resolvedHeaders(const ApiManager &api, const QString &token) const;
    // Fixes the acting role now, from the given manager's session, so that waiting for a token
    // does not change whom the request acts for. ApiManager::send does it before it waits.
    void settleActingRole(const ApiManager &api);

    // Sends it through the given call layer.
    QCoro::Task<ApiCallResponse> send(ApiManager &api) const;

private:
    QString m_callName;
    ApiCallType m_method;
    QString m_address;
    Root m_root;
    QList<Header> m_headers;
    QString m_requestedToken;
    std::optional<OrderedJson> m_body;
    std::optional<QByteArray> m_raw;
};

// A request to the backend's REST interface (the path under "/rest/v1") with the standard
// headers; an empty token stands for the signed-in user's.
ApiRequest restRequest(const QString &callName, ApiCallType method, const QString &pathAndQuery,
                       const QString &accessToken = QString());

// The same for one call's arguments: the token they carry and, when the call acts under a role
// (ActsUnderRole), `user_role_id` with the acting role: the one the arguments name, else the
// session's. A call that must send another role, or none, builds with the token alone and says
// so with roleHeader.
template <class Args>
ApiRequest restRequest(const QString &callName, ApiCallType method, const QString &pathAndQuery,
                       const Args &args) requires requires
{
    args.supabaseAccessToken;
}
{
    ApiRequest request = restRequest(callName, method, pathAndQuery, args.supabaseAccessToken);
    if constexpr (ActsUnderRole<Args>)
        request.actingRole(args.userRoleId);
    return request;
}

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
