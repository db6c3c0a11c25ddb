#pragma once

#include "backend/api_requests/api_call_response.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class ApiRequest;
class QNetworkAccessManager;
class QNetworkReply;

enum class ApiCallType { GET, POST, DELETE, PUT, PATCH };
enum class BodyType { JSON, TEXT, X_WWW_FORM_URL_ENCODED, MULTIPART };

// "ApiCallType.GET", "BodyType.JSON"; "null" for no body type.
QString apiCallTypeName(ApiCallType type);
QString bodyTypeName(std::optional<BodyType> type);

// Headers and parameters: keys in the caller's order, values of any kind. A value becomes text
// only where it is sent (see toStringMap); an invalid QVariant reads "null". A header whose
// value is the empty text is sent with an empty value. A parameter may hold a CvUploadedFile or
// a QVariantList of them for multipart bodies.
using ApiKeyValues = QList<QPair<QString, QVariant>>;

// The one HTTP call layer. Every backend, file-store, task-tracker and notification request
// goes through it, and it never throws: an answer of any status comes back with its status and
// its body read as JSON, and anything that fails before an answer is status -1 with the kind
// of failure. No cache, no retries; each request ends after the transfer timeout without
// progress. Every request is logged under the category "velmora.api" with its name, method,
// status, failure kind and time; never a header value or a body.
//
// One manager belongs to each session: it knows where the backend lives (base address and
// key), the other services' settings, and where a signed-in user's access token comes from.
class ApiManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiManager)

public:
    explicit ApiManager(QObject *parent = nullptr);
    ~ApiManager() override;

    // Where the backend lives. The addresses are read at every call.
    void setBackend(QString baseUrl, QString apiKey);
    const QString &baseUrl() const { return m_baseUrl; }
    const QString &apiKey() const { return m_apiKey; }
    QString restBaseUrl() const;    // baseUrl + "/rest/v1"
    QString authBaseUrl() const;    // baseUrl + "/auth/v1"
    QString storageBaseUrl() const; // baseUrl + "/storage/v1"

    // The task tracker's and the notification service's addresses and identifiers.
    void setSettings(const AppSettings &settings);
    const AppSettings &settings() const;

    // Gives the access token a request of a signed-in user carries. `requested` is the token
    // the caller named (often empty); the source decides whether it is the session's and then
    // hands back a valid one, renewed first when it has expired. Without a source the
    // requested token is sent as it is.
    using TokenSource = std::function<QCoro::Task<QString>(QString requested)>;
    void setTokenSource(TokenSource source) { m_tokenSource = std::move(source); }

    // Gives the session's current user role, which a request acts under when its caller names
    // none. Without a source such a request acts under no role (its header goes out empty).
    using RoleSource = std::function<QString()>;
    void setRoleSource(RoleSource source) { m_roleSource = std::move(source); }
    // The role a request acts under: the one named, or else the source's.
    QString actingRole(const std::optional<QString> &named) const;

    // Gives the number of the sign-in in effect (CvAppState::signInGeneration). A request sent
    // belongs to the sign-in in effect when it was made: once another is in effect (the user
    // signed out), it is not sent if it still waits for its token, and an answer that comes
    // afterwards is dropped; either way it ends as status -1 with ApiFailure::SignInEnded, so that
    // nothing an answer of an ended sign-in brings is stored or shown. Without a source every
    // request belongs to one sign-in.
    using SignInSource = std::function<quint64()>;
    void setSignInSource(SignInSource source) { m_signInSource = std::move(source); }

    // Sends one request of the call catalogue: resolves its addresses, its key and its access
    // token, then goes through makeApiCall; an ended sign-in's request as the sign-in source says.
    QCoro::Task<ApiCallResponse> send(ApiRequest request);

    // `callName` names the operation in the log; it is not sent.
    // `headers` go out exactly as given; for POST, PUT and PATCH a Content-Type matching
    // `bodyType` is added unless some header is already named content-type in any case, and a
    // text body's Content-Type without a charset gets "; charset=utf-8". GET and DELETE send
    // `params` in the query; POST, PUT and PATCH send `body` (or `params` when there is no body
    // text) encoded by `bodyType`. An address that does not start with "http" gets "https://".
    QCoro::Task<ApiCallResponse> makeApiCall(QString apiUrl, QString callName, ApiCallType callType,
                                             ApiKeyValues headers = {}, ApiKeyValues params = {},
                                             std::optional<QString> body = std::nullopt,
                                             std::optional<BodyType> bodyType = std::nullopt);

    // 30 s by default; a request that moves no data for this long ends with status -1.
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_transferTimeout = timeout; }
    std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }

    static constexpr std::chrono::milliseconds defaultTransferTimeout{30000};

    // Told of every request that was sent, once it ends (answered, refused or abandoned while
    // the manager lives): its name and how long it waited for the answer. For figures such as a
    // benchmark's; it changes nothing of the request. None by default.
    using RequestObserver = std::function<void(const QString &callName, std::chrono::nanoseconds waited)>;
    void setRequestObserver(RequestObserver observer) { m_requestObserver = std::move(observer); }

    // The pieces of a request, exposed for the call catalogue and for tests.

    // "k=v&k2=v2", keys and values percent-encoded as URI components.
    static QString asQueryParams(const ApiKeyValues &params);
    // Every value as text ("null" for an invalid value), keys and order unchanged.
    static QList<QPair<QString, QString>> toStringMap(const ApiKeyValues &values);
    // The text a value is sent as: texts as they are, booleans "true"/"false", integers in
    // decimal, reals in the system's numeric text form, lists as "[a, b]", none as "null".
    static QString valueText(const QVariant &value);
    // Adds the Content-Type that `bodyType` calls for to `headers` unless one is present (any
    // case), and returns the body text to send: `body`, or for JSON and TEXT the parameters as
    // a JSON object when there is no body text, or the form-encoded parameters. Multipart and
    // no body type give no text. Throws std::runtime_error when the parameters cannot be
    // written as JSON.
    static std::optional<QString> createBody(ApiKeyValues &headers, const ApiKeyValues &params,
                                             const std::optional<QString> &body,
                                             std::optional<BodyType> bodyType);

    // The network manager every request of this manager goes through (connections are shared).
    QNetworkAccessManager *network() const { return m_network; }

private:
    QCoro::Task<ApiCallResponse> sendBytes(QString apiUrl, QString callName, ApiCallType callType,
                                           ApiKeyValues headers, QByteArray payload);
    QCoro::Task<ApiCallResponse> answerOf(QNetworkReply *reply, QString callName, ApiCallType callType);

    QNetworkAccessManager *m_network;
    QString m_baseUrl;
    QString m_apiKey;
    std::unique_ptr<AppSettings> m_settings;
    TokenSource m_tokenSource;
    RoleSource m_roleSource;
    SignInSource m_signInSource;
    RequestObserver m_requestObserver;
    std::chrono::milliseconds m_transferTimeout = defaultTransferTimeout;
};
