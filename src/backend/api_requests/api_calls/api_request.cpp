#include "api_request.h"

#include "environment_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <cmath>

ApiRequest::ApiRequest(QString callName, ApiCallType method, QString address)
    : m_callName(std::move(callName)), m_method(method), m_address(std::move(address))
{
}

ApiRequest &ApiRequest::apiKey()
{
    return header(QStringLiteral("apikey"), BackendEnvironment::current().apiKey);
}

ApiRequest &ApiRequest::standardHeaders(const QString &accessToken)
{
    apiKey();
    return header(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken);
}

ApiRequest &ApiRequest::roleHeader(const QString &userRoleId)
{
    return header(QStringLiteral("user_role_id"), userRoleId);
}

ApiRequest &ApiRequest::range(const QString &first, const QString &last)
{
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
    m_headers.append({name, value.isNull() ? QStringLiteral("") : value});
    return *this;
}

ApiRequest &ApiRequest::body(const OrderedJson &object)
{
    m_body = object;
    return *this;
}

std::optional<QByteArray> ApiRequest::bodyText() const
{
    if (!m_body)
        return std::nullopt;
    return m_body->toIndentedJson(2);
}

namespace {
QCoro::Task<ApiCallResponse> sendRequest(QString address, QString callName, ApiCallType method,
                                         QList<ApiRequest::Header> headerList, std::optional<QByteArray> body)
{
    ApiKeyValues headers;
    headers.reserve(headerList.size());
    for (const auto &[name, value] : headerList)
        headers.append({name, QVariant(value)});
    if (body) {
        co_return co_await ApiManager::instance().makeApiCall(std::move(address), std::move(callName), method,
                                                              std::move(headers), ApiKeyValues(),
                                                              QString::fromUtf8(*body), BodyType::JSON);
    }
    co_return co_await ApiManager::instance().makeApiCall(std::move(address), std::move(callName), method,
                                                          std::move(headers));
}
} // namespace

QCoro::Task<ApiCallResponse> ApiRequest::send() const
{
    // Everything the request needs is copied into the coroutine before it first suspends, so
    // a temporary ApiRequest may be sent and dropped at once.
    return sendRequest(m_address, m_callName, m_method, m_headers, bodyText());
}

ApiRequest restRequest(const QString &callName, ApiCallType method, const QString &pathAndQuery,
                       const QString &accessToken)
{
    ApiRequest request(callName, method, BackendEnvironment::restBaseUrl() + pathAndQuery);
    request.standardHeaders(accessToken);
    return request;
}

namespace BackendEnvironment {
namespace {
Source &source()
{
    static Source s;
    return s;
}
} // namespace

Values current()
{
    if (const Source &s = source())
        return s();
    const CvDevEnvironmentValues &environment = CvDevEnvironmentValues::instance();
    return {environment.supabaseBaseURL(), environment.supabaseApiKey()};
}

void setSource(Source newSource)
{
    source() = std::move(newSource);
}

QString restBaseUrl()
{
    return current().baseUrl + QStringLiteral("/rest/v1");
}

QString authBaseUrl()
{
    return current().baseUrl + QStringLiteral("/auth/v1");
}
} // namespace BackendEnvironment

namespace ApiValue {
QString query(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString orTerm(const QString &value)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('"');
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
    return value ? OrderedJson(*value) : OrderedJson();
}

OrderedJson number(std::optional<double> value)
{
    // JSON has no words for NaN or infinity; such a value goes out as null like an absent one.
    return value && std::isfinite(*value) ? OrderedJson(*value) : OrderedJson();
}

OrderedJson yesNo(std::optional<bool> value)
{
    return value ? OrderedJson(*value) : OrderedJson();
}

OrderedJson textOrNullWord(const std::optional<QString> &value)
{
    return OrderedJson(value ? *value : QStringLiteral("null"));
}

namespace {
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
    for (const auto &element : *value)
        if (!encodable(element))
            return OrderedJson::array();
    return OrderedJson::array(*value);
}

QString integerText(std::optional<qint64> value)
{
    return value ? QString::number(*value) : QString();
}
} // namespace ApiValue

namespace ApiAnswer {
std::optional<QJsonObject> firstRow(const QJsonValue &body)
{
    if (!body.isArray())
        return std::nullopt;
    const QJsonArray rows = body.toArray();
    if (rows.isEmpty() || !rows.first().isObject())
        return std::nullopt;
    return rows.first().toObject();
}
} // namespace ApiAnswer
