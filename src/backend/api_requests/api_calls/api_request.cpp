/*
 * Builds up a request through chained setters, then turns it into the address, headers and body
 * that go out. Values that belong to the session are not stored while building: their headers are
 * kept as a kind with an empty value, and resolvedHeaders fills them in from the ApiManager and
 * the token it is given. The acting role can be fixed earlier with settleActingRole. The helpers
 * at the end encode values for addresses and bodies and take the first row out of an answer.
 */
#include "api_request.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <cmath>

ApiRequest::ApiRequest(QString callName, ApiCallType method, QString address, Root root)
    : m_callName(std::move(callName)), m_method(method), m_address(std::move(address)), m_root(root)
{
}

ApiRequest &ApiRequest::apiKey()
{
    m_headers.append({QStringLiteral("apikey"), QString(), Header::Kind::ApiKey});
    return *this;
}

ApiRequest &ApiRequest::bearer(const QString &accessToken)
{
    // One token is kept for the whole request, not one per header, so a second bearer() call
    // replaces the first one's token and still appends another Authorization entry.
    m_requestedToken = accessToken;
    m_headers.append({QStringLiteral("Authorization"), QString(), Header::Kind::Bearer});
    return *this;
}

ApiRequest &ApiRequest::bearerIfSignedIn()
{
    m_headers.append({QStringLiteral("Authorization"), QString(), Header::Kind::BearerIfAny});
    return *this;
}

ApiRequest &ApiRequest::standardHeaders(const QString &accessToken)
{
    apiKey();
    return bearer(accessToken);
}

ApiRequest &ApiRequest::actingRole(const ActingRole &named)
{
    m_headers.append({QStringLiteral("user_role_id"), QString(), Header::Kind::Role, named});
    return *this;
}

void ApiRequest::settleActingRole(const ApiManager &api)
{
    // Each Role entry becomes a Text entry in its place, so the header order holds, a second call
    // changes nothing, and resolvedHeaders no longer asks the session for the role.
    for (Header &h : m_headers) {
        if (h.kind != Header::Kind::Role)
            continue;
        const QString role = api.actingRole(h.role);
        h = {h.name, role.isNull() ? QStringLiteral("") : role, Header::Kind::Text};
    }
}

ApiRequest &ApiRequest::roleHeader(const QString &userRoleId)
{
    return header(QStringLiteral("user_role_id"), userRoleId);
}

ApiRequest &ApiRequest::range(const QString &first, const QString &last)
{
    // The texts are joined unchecked: "0" and "49" give "0-49", and an empty last gives "0-".
    return header(QStringLiteral("Range"), first + QLatin1Char('-') + last);
}

ApiRequest &ApiRequest::preferRepresentation()
{
    return header(QStringLiteral("prefer"), QStringLiteral("return=representation"));
}

ApiRequest &ApiRequest::header(const QString &name, const QString &value)
{
    // An empty value is kept as a present, empty header: never a null text, which the HTTP
    // client would take as "remove this header".
    m_headers.append({name, value.isNull() ? QStringLiteral("") : value, Header::Kind::Text});
    return *this;
}

ApiRequest &ApiRequest::body(const OrderedJson &object)
{
    m_body = object;
    // A request has one body at most: body() and rawBody() each clear the other, so the last one
    // called wins.
    m_raw.reset();
    return *this;
}

ApiRequest &ApiRequest::rawBody(QByteArray bytes)
{
    m_raw = std::move(bytes);
    m_body.reset();
    return *this;
}

bool ApiRequest::needsToken() const
{
    // True for BearerIfAny as well, although that header may be left out in the end, and true even
    // when the caller named its own token.
    for (const Header &h : m_headers)
        if (h.kind == Header::Kind::Bearer || h.kind == Header::Kind::BearerIfAny)
            return true;
    return false;
}

std::optional<QByteArray> ApiRequest::bodyText() const
{
    // Raw bytes do not count here; they are read through rawBytes().
    if (!m_body)
        return std::nullopt;
    return m_body->toIndentedJson(2);
}

QString ApiRequest::resolvedAddress(const ApiManager &api) const
{
    // Base and path are joined as they stand, with no slash added between them.
    switch (m_root) {
    case Root::Absolute:
        return m_address;
    case Root::Rest:
        return api.restBaseUrl() + m_address;
    case Root::Auth:
        return api.authBaseUrl() + m_address;
    case Root::Storage:
        return api.storageBaseUrl() + m_address;
    }
    return m_address;
}

QList<QPair<QString, QString>> ApiRequest::resolvedHeaders(const ApiManager &api, const QString &token) const
{
    QList<QPair<QString, QString>> out;
    out.reserve(m_headers.size());
    for (const Header &h : m_headers) {
        switch (h.kind) {
        case Header::Kind::Text:
            out.append({h.name, h.value});
            break;
        case Header::Kind::ApiKey:
            // A null key becomes an empty text for the same reason as in header(): the header must
            // stay present.
            out.append({h.name, api.apiKey().isNull() ? QStringLiteral("") : api.apiKey()});
            break;
        case Header::Kind::Bearer:
            out.append({h.name, QStringLiteral("Bearer ") + token});
            break;
        case Header::Kind::BearerIfAny:
            // A null token and an empty one both leave the header out, while Bearer above would
            // still send its prefix.
            if (!token.isEmpty())
                out.append({h.name, QStringLiteral("Bearer ") + token});
            break;
        case Header::Kind::Role: {
            // Reached only for a role that settleActingRole has not fixed; it is then looked up at
            // this moment.
            const QString role = api.actingRole(h.role);
            out.append({h.name, role.isNull() ? QStringLiteral("") : role});
            break;
        }
        }
    }
    return out;
}

QCoro::Task<ApiCallResponse> ApiRequest::send(ApiManager &api) const
{
    // The request is copied into the call before it first suspends, so a temporary may be sent
    // and dropped at once.
    return api.send(*this);
}

ApiRequest restRequest(const QString &callName, ApiCallType method, const QString &pathAndQuery,
                       const QString &accessToken)
{
    // The key and Authorization come first in the header list, ahead of whatever the caller chains
    // on afterwards.
    ApiRequest request(callName, method, pathAndQuery, ApiRequest::Root::Rest);
    request.standardHeaders(accessToken);
    return request;
}

namespace ApiValue {
QString query(const QString &value)
{
    // Percent-encoded output is plain ASCII, so reading it as Latin-1 loses nothing: "a&b" becomes
    // "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString orTerm(const QString &value)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('"');
    // Escaping has to come before percent-encoding, so that the backslashes are encoded along with
    // the text: a"b is first quoted as "a\"b" and then leaves as %22a%5C%22b%22.
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return query(quoted);
}

OrderedJson number(std::optional<qint64> value)
{
    // Presence is tested, not the number, so a 0 is written as 0 and not as null.
    return value ? OrderedJson(*value) : OrderedJson();
}

OrderedJson number(std::optional<double> value)
{
    // JSON has no words for NaN or infinity; such a value goes out as null like an absent one.
    return value && std::isfinite(*value) ? OrderedJson(*value) : OrderedJson();
}

OrderedJson yesNo(std::optional<bool> value)
{
    // The test is on the optional itself: a present false is written as false.
    return value ? OrderedJson(*value) : OrderedJson();
}

OrderedJson textOrNullWord(const std::optional<QString> &value)
{
    // A present but empty text stays an empty JSON string; only an absent one becomes the word.
    return OrderedJson(value ? *value : QStringLiteral("null"));
}

namespace {
// Searches arrays and objects at every depth, so one NaN inside a nested member makes the whole
// outer value fail. Only reals can fail; the kinds under default always pass.
bool encodable(const OrderedJson &value)
{
    switch (value.kind()) {
    case OrderedJson::Kind::Real:
        return std::isfinite(value.toReal());
    case OrderedJson::Kind::Array:
        for (const auto &element : value.elements())
            if (!encodable(element))
                return false;
        return true;
    case OrderedJson::Kind::Object:
        for (const auto &member : value.members())
            if (!encodable(member.second))
                return false;
        return true;
    default:
        return true;
    }
}
} // namespace

OrderedJson list(const std::optional<QList<OrderedJson>> &value)
{
    if (!value)
        return OrderedJson::array();
    // Unlike number(), which swaps a single non-finite value for null, one bad element here drops
    // its good neighbours too: a list of 1.5 and NaN is written as [].
    for (const auto &element : *value)
        if (!encodable(element))
            return OrderedJson::array();
    return OrderedJson::array(*value);
}

QString integerText(std::optional<qint64> value)
{
    // Absent gives a null text, which header() turns into a present, empty value; 0 gives "0".
    return value ? QString::number(*value) : QString();
}
} // namespace ApiValue

namespace ApiAnswer {
std::optional<QJsonObject> firstRow(const QJsonValue &body)
{
    if (!body.isArray())
        return std::nullopt;
    const QJsonArray rows = body.toArray();
    // The empty check must run first, since first() needs an element to return.
    if (rows.isEmpty() || !rows.first().isObject())
        return std::nullopt;
    return rows.first().toObject();
}
} // namespace ApiAnswer
