/*
 * Carries the application's HTTP traffic from a described request to an ApiCallResponse. send()
 * settles the role and the token, resolves address and headers, and passes the request to
 * sendBytes for raw bytes or to makeApiCall for the rest; both end in answerOf, which waits for
 * the reply and reads it. Failures come back as values: the helpers throw, and the two sending
 * methods catch that and answer with an ApiFailure. Both the manager and the sign-in can end
 * during a wait, so send() checks them again after each co_await.
 */
#include "backend/api_requests/api_manager.h"

#include "backend/api_requests/api_calls/api_request.h"
#include "backend/app_settings.h"
#include "kit/util/cv_uploaded_file.h"
#include "kit/util/log_categories.h"
#include "kit/util/ordered_json.h"
#include "kit/util/variant_json.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringEncoder>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace {

ApiFailure failureOf(QNetworkReply::NetworkError error)
{
    // Sorts the network library's many errors into the few kinds the application distinguishes.
    // Those not listed end as the general Network failure.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return ApiFailure::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return ApiFailure::HostNotFound;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // how a transfer timeout ends
        return ApiFailure::Timeout;
    case QNetworkReply::RemoteHostClosedError:
        return ApiFailure::ConnectionClosed;
    case QNetworkReply::SslHandshakeFailedError:
        return ApiFailure::Tls;
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolUnknownError:
        return ApiFailure::BadRequest;
    default:
        return ApiFailure::Network;
    }
}

// Unreserved characters of a URI component: letters, digits and -_.!~*'()
const QByteArray kComponentSafe = "-_.!~*'()";

QString encodeComponent(const QString &text)
{
    // The percent-encoded result is pure ASCII, whatever the text held, so reading it as Latin-1
    // loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kComponentSafe));
}

// Form fields: like a URI component, but a blank is "+".
QString encodeFormComponent(const QString &text)
{
    // The replacement can only hit blanks, because a plus sign or percent sign in the text is
    // already encoded by then: "a b+c" becomes a%20b%2Bc and then a+b%2Bc.
    return encodeComponent(text).replace(QStringLiteral("%20"), QStringLiteral("+"));
}

// Gives the index of the first header with that name, or -1. Letter case is ignored, as HTTP
// header names have none; a caller's "content-type" must be found just like "Content-Type".
qsizetype findHeader(const ApiKeyValues &headers, QStringView name)
{
    for (qsizetype i = 0; i < headers.size(); ++i)
        if (headers.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The charset parameter of a Content-Type value, or empty.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Starts at 1 because part 0 is the media type itself. For text/plain; Charset="ISO-8859-1"
    // the loop finds the name in any letter case and returns ISO-8859-1 without its quotes.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        // The size check keeps a single quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QByteArray nonNull(QByteArray value)
{
    // Qt drops a raw header whose value is a null byte array; an empty one is sent.
    return value.isNull() ? QByteArray("") : value;
}

// Later headers replace earlier ones of the same name, since setRawHeader overwrites.
// skipContentType is for multipart bodies, whose Content-Type needs a boundary that only the
// finished multipart object knows.
QNetworkRequest buildRequest(const QUrl &url, const QList<QPair<QString, QString>> &headers,
                             std::chrono::milliseconds timeout, bool skipContentType = false)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    for (const auto &header : headers) {
        if (skipContentType && header.first.compare(u"content-type", Qt::CaseInsensitive) == 0)
            continue;
        request.setRawHeader(header.first.toUtf8(), nonNull(header.second.toUtf8()));
    }
    return request;
}

// Throws instead of returning an empty address, so it has to be called inside the try blocks of
// makeApiCall and sendBytes. The scheme and host are checked separately, because a relative
// address such as /rest/v1 counts as valid for QUrl.
QUrl parseUrl(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw std::runtime_error("invalid address");
    return url;
}

QByteArray verbOf(ApiCallType type)
{
    const QString name = apiCallTypeName(type);
    // Cuts the verb out of the type's name: ApiCallType.PATCH gives PATCH. The names in
    // apiCallTypeName therefore decide what goes over the wire.
    return name.mid(name.lastIndexOf(u'.') + 1).toLatin1();
}

bool isFile(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<CvUploadedFile>())
        return true;
    if (value.metaType() == QMetaType::fromType<QList<CvUploadedFile>>())
        return true;
    if (value.metaType().id() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        // A generic list is judged by its first element alone; filesOf checks the rest. An empty
        // one counts as a normal field and is sent as the text [].
        return !list.isEmpty() && list.first().metaType() == QMetaType::fromType<CvUploadedFile>();
    }
    return false;
}

QList<CvUploadedFile> filesOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<CvUploadedFile>())
        return {value.value<CvUploadedFile>()};
    if (value.metaType() == QMetaType::fromType<QList<CvUploadedFile>>())
        return value.value<QList<CvUploadedFile>>();
    QList<CvUploadedFile> files;
    // Reached for generic lists. A list that begins with a file but holds something else later is
    // refused as a whole, which makes the call fail before anything is sent.
    for (const QVariant &element : value.toList()) {
        if (element.metaType() != QMetaType::fromType<CvUploadedFile>())
            throw std::runtime_error("a file list holds something that is not a file");
        files.append(element.value<CvUploadedFile>());
    }
    return files;
}

QString quoteDispositionValue(QString value)
{
    // The pair has to go first. If single characters were replaced before it, one line break would
    // come out as two. A quote in the value becomes %22, so it cannot end the quoted value early.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("%0D%0A"));
    value.replace(u'\r', QStringLiteral("%0D%0A"));
    value.replace(u'\n', QStringLiteral("%0D%0A"));
    value.replace(u'"', QStringLiteral("%22"));
    return u'"' + value + u'"';
}

QHttpMultiPart *buildMultipart(const ApiKeyValues &params)
{
    // Held by a unique_ptr while it is filled, because filesOf may throw halfway. On success
    // ownership passes to the caller as a plain pointer.
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    ApiKeyValues fields;
    ApiKeyValues fileParams;
    // Fields and files are separated here, so all fields precede all files in the body, whatever
    // order the parameters had. Within each group the order is kept.
    for (const auto &param : params)
        (isFile(param.second) ? fileParams : fields).append(param);

    for (const auto &field : ApiManager::toStringMap(fields)) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quoteDispositionValue(field.first).toUtf8());
        part.setBody(field.second.toUtf8());
        multipart->append(part);
    }
    static const QMimeDatabase mimeDatabase;
    for (const auto &param : fileParams) {
        // A list of files becomes several parts with the same field name, one for each file. An
        // empty QList of files adds no part.
        for (const CvUploadedFile &file : filesOf(param.second)) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition",
                              "form-data; name=" + quoteDispositionValue(param.first).toUtf8() +
                                  "; filename=" + quoteDispositionValue(file.name).toUtf8());
            // Goes by the extension alone, as the content is in memory and the name need not exist
            // on disk. With an unknown extension the part gets no Content-Type of its own.
            const QMimeType mime = mimeDatabase.mimeTypeForFile(file.name, QMimeDatabase::MatchExtension);
            if (!mime.isDefault() && mime.name().split(u'/').size() == 2)
                part.setRawHeader("Content-Type", mime.name().toLatin1());
            part.setBody(file.bytes);
            multipart->append(part);
        }
    }
    return multipart.release();
}

} // namespace

QString apiCallTypeName(ApiCallType type)
{
    // The text after the dot is also the HTTP verb, which verbOf cuts out, so these strings are
    // more than log output.
    switch (type) {
    case ApiCallType::GET:
        return QStringLiteral("ApiCallType.GET");
    case ApiCallType::POST:
        return QStringLiteral("ApiCallType.POST");
    case ApiCallType::DELETE:
        return QStringLiteral("ApiCallType.DELETE");
    case ApiCallType::PUT:
        return QStringLiteral("ApiCallType.PUT");
    case ApiCallType::PATCH:
        return QStringLiteral("ApiCallType.PATCH");
    }
    return {};
}

QString bodyTypeName(std::optional<BodyType> type)
{
    // No body type is a legitimate case, a request without a body, and has its own word.
    if (!type)
        return QStringLiteral("null");
    switch (*type) {
    case BodyType::JSON:
        return QStringLiteral("BodyType.JSON");
    case BodyType::TEXT:
        return QStringLiteral("BodyType.TEXT");
    case BodyType::X_WWW_FORM_URL_ENCODED:
        return QStringLiteral("BodyType.X_WWW_FORM_URL_ENCODED");
    case BodyType::MULTIPART:
        return QStringLiteral("BodyType.MULTIPART");
    }
    return {};
}

// The network manager is a child object and is destroyed together with this one, along with the
// replies that belong to it. answerOf has to reckon with that.
ApiManager::ApiManager(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_settings(std::make_unique<AppSettings>())
{
}

// Defined here, where AppSettings is a complete type, as the unique_ptr needs it to delete the
// settings.
ApiManager::~ApiManager() = default;

void ApiManager::setBackend(QString baseUrl, QString apiKey)
{
    // The base address is expected without a slash at its end: the functions below append paths
    // that begin with one, such as /rest/v1.
    m_baseUrl = std::move(baseUrl);
    m_apiKey = std::move(apiKey);
}

QString ApiManager::restBaseUrl() const
{
    return m_baseUrl + QStringLiteral("/rest/v1");
}

QString ApiManager::authBaseUrl() const
{
    return m_baseUrl + QStringLiteral("/auth/v1");
}

QString ApiManager::storageBaseUrl() const
{
    return m_baseUrl + QStringLiteral("/storage/v1");
}

void ApiManager::setSettings(const AppSettings &settings)
{
    *m_settings = settings;
}

const AppSettings &ApiManager::settings() const
{
    return *m_settings;
}

QString ApiManager::actingRole(const std::optional<QString> &named) const
{
    // A named role wins even when it is an empty string; only a missing one falls back to the role
    // source. Without a source the result is an empty string.
    if (named)
        return *named;
    return m_roleSource ? m_roleSource() : QString();
}

QCoro::Task<ApiCallResponse> ApiManager::send(ApiRequest request)
{
    // A copy, so that the comparison keeps using the same source even if another is set while this
    // request waits.
    const SignInSource signIn = m_signInSource;
    // Remembers the sign-in at the start. ended() compares it with the current one, so signing out
    // and in again during a wait is noticed as well. With no source set, ended() stays false and
    // the request is not dropped for this reason.
    const quint64 madeUnder = signIn ? signIn() : 0;
    const auto ended = [&signIn, madeUnder] { return signIn && signIn() != madeUnder; };
    const auto dropped = [&request](const char *what) {
        qCInfo(lcApi).nospace().noquote() << request.callName() << " " << verbOf(request.method()).constData()
                                          << ": " << what << ", the sign-in it was made under has ended";
        return ApiCallResponse::failed(ApiFailure::SignInEnded);
    };
    // The role is the one in effect when the call was made, whatever happens while the token
    // is renewed.
    request.settleActingRole(*this);
    // The manager goes with its session (the module stops), and with it what `ended` asks.
    const QPointer<ApiManager> self(this);
    QString token = request.requestedToken();
    if (request.needsToken() && m_tokenSource) {
        // A copy: the source may be replaced while this request waits for its token.
        const TokenSource source = m_tokenSource;
        token = co_await source(token);
    }
    // The wait for the token may have outlasted the manager or the sign-in. self is tested first,
    // so that ended() is not asked once the manager is gone. After this check the members may be
    // used again until the next co_await.
    if (!self || ended())
        co_return dropped("not sent");
    // Address and headers are resolved only now, since the headers need the token just obtained
    // and both need the manager alive.
    const QString address = request.resolvedAddress(*this);
    ApiKeyValues headers;
    for (const auto &[name, value] : request.resolvedHeaders(*this, token))
        headers.append({name, QVariant(value)});
    ApiCallResponse answer;
    // Raw bytes take precedence over a text body. They go through sendBytes, which leaves payload
    // and headers as they are, whereas makeApiCall may add a character set.
    if (request.rawBytes()) {
        answer = co_await sendBytes(address, request.callName(), request.method(), std::move(headers),
                                    *request.rawBytes());
    } else if (const std::optional<QByteArray> body = request.bodyText()) {
        answer = co_await makeApiCall(address, request.callName(), request.method(), std::move(headers),
                                      ApiKeyValues(), QString::fromUtf8(*body), BodyType::JSON);
    } else {
        answer = co_await makeApiCall(address, request.callName(), request.method(), std::move(headers));
    }
    // The same check once more, because the network wait is usually the longer one. An answer
    // meant for the previous user must not reach the screens of the next.
    if (!self || ended())
        co_return dropped("answer dropped");
    co_return answer;
}

// The one place that decides how a value looks as text in headers, query strings and form fields.
// A missing value becomes the word null, not an empty text.
QString ApiManager::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return formatReal(value.toDouble());
    case QMetaType::QVariantList: {
        QStringList texts;
        // Calls itself for nested values, so a list of true, a missing value and the text a reads
        // [true, null, a]. Texts inside get no quotes, so the result is not JSON.
        for (const QVariant &element : value.toList())
            texts.append(valueText(element));
        return u'[' + texts.join(QStringLiteral(", ")) + u']';
    }
    case QMetaType::QStringList:
        return u'[' + value.toStringList().join(QStringLiteral(", ")) + u']';
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<CvUploadedFile>())
        return value.value<CvUploadedFile>().toString();
    if (value.metaType() == QMetaType::fromType<OrderedJson>()) {
        const OrderedJson json = value.value<OrderedJson>();
        // A JSON string is given without its quotes; other JSON values are written in compact
        // form.
        return json.isString() ? json.toString() : QString::fromUtf8(json.toCompactJson());
    }
    return value.toString();
}

QString ApiManager::asQueryParams(const ApiKeyValues &params)
{
    QStringList pairs;
    // Names and values are both encoded, so a & or = inside a value cannot split the pair: q with
    // the value a&b becomes q=a%26b.
    for (const auto &param : params)
        pairs.append(encodeComponent(param.first) + u'=' + encodeComponent(valueText(param.second)));
    return pairs.join(u'&');
}

QList<QPair<QString, QString>> ApiManager::toStringMap(const ApiKeyValues &values)
{
    // A list of pairs, despite the method's name: order and repeated names survive, which form
    // fields may depend on.
    QList<QPair<QString, QString>> texts;
    texts.reserve(values.size());
    for (const auto &value : values)
        texts.append({value.first, valueText(value.second)});
    return texts;
}

std::optional<QString> ApiManager::createBody(ApiKeyValues &headers, const ApiKeyValues &params,
                                              const std::optional<QString> &body,
                                              std::optional<BodyType> bodyType)
{
    // Without a type no Content-Type is added either, and the request goes out with an empty
    // payload.
    if (!bodyType)
        return std::nullopt;
    QString contentType;
    std::optional<QString> text;
    switch (*bodyType) {
    case BodyType::JSON:
    case BodyType::TEXT: {
        contentType =
            *bodyType == BodyType::JSON ? QStringLiteral("application/json") : QStringLiteral("text/plain");
        // A ready body wins over the parameters, which are then ignored. Otherwise the parameters
        // are written as one JSON object, for the TEXT type too; only the Content-Type differs.
        if (body) {
            text = *body;
        } else {
            OrderedJson object = OrderedJson::object();
            for (const auto &param : params)
                object.insert(param.first, jsonFromVariant(param.second));
            text = QString::fromUtf8(object.toCompactJson());
        }
        break;
    }
    case BodyType::X_WWW_FORM_URL_ENCODED: {
        contentType = QStringLiteral("application/x-www-form-urlencoded");
        QStringList pairs;
        // Form fields follow the order of the parameters. A ready body is not used for this type.
        for (const auto &field : toStringMap(params))
            pairs.append(encodeFormComponent(field.first) + u'=' + encodeFormComponent(field.second));
        text = pairs.join(u'&');
        break;
    }
    // The text stays unset here, because makeApiCall builds the parts itself with buildMultipart.
    case BodyType::MULTIPART:
        contentType = QStringLiteral("multipart/form-data");
        break;
    }
    // A Content-Type given by the caller is kept. Either way the headers contain one afterwards,
    // and makeApiCall counts on that when it looks up the character set.
    if (findHeader(headers, u"content-type") < 0)
        headers.append({QStringLiteral("Content-Type"), contentType});
    return text;
}

QCoro::Task<ApiCallResponse> ApiManager::makeApiCall(QString apiUrl, QString callName, ApiCallType callType,
                                                     ApiKeyValues headers, ApiKeyValues params,
                                                     std::optional<QString> body,
                                                     std::optional<BodyType> bodyType)
{
    if (!apiUrl.startsWith(QStringLiteral("http")))
        apiUrl.prepend(QStringLiteral("https://"));

    QNetworkReply *reply = nullptr;
    // Everything up to handing the request to the network lies inside this try. A bad address, a
    // mixed file list or a text that cannot be encoded thus ends as BadRequest, with a log line
    // that names the call but not its address.
    try {
        QNetworkAccessManager *nam = network();
        // These two verbs are sent without a body: parameters go into the query string, and body
        // and bodyType are not used.
        if (callType == ApiCallType::GET || callType == ApiCallType::DELETE) {
            if (!params.isEmpty()) {
                const QUrl current = parseUrl(apiUrl);
                // Parameters are appended to a query that is already there: ?a=1 is continued with
                // &b=2, while an address without a query starts one with a question mark.
                apiUrl += (current.hasQuery() && !current.query().isEmpty()) ? u'&' : u'?';
                apiUrl += asQueryParams(params);
            }
            const QNetworkRequest request =
                buildRequest(parseUrl(apiUrl), toStringMap(headers), m_transferTimeout);
            reply = callType == ApiCallType::GET ? nam->get(request) : nam->deleteResource(request);
        } else {
            // Has to run before the headers are turned into text below, since it may add the
            // Content-Type to them.
            const std::optional<QString> text = createBody(headers, params, body, bodyType);
            const QUrl url = parseUrl(apiUrl);
            if (bodyType == BodyType::MULTIPART) {
                QHttpMultiPart *multipart = buildMultipart(params);
                // The caller's Content-Type is left out and set anew with the boundary; without
                // the matching boundary the server could not separate the parts.
                QNetworkRequest request = buildRequest(url, toStringMap(headers), m_transferTimeout, true);
                request.setRawHeader("Content-Type",
                                     "multipart/form-data; boundary=" + multipart->boundary());
                reply = nam->sendCustomRequest(request, verbOf(callType), multipart);
                // The body is read while the request is under way, so it must live as long as the
                // reply. As the reply's child it is also freed with it.
                multipart->setParent(reply);
            } else {
                QByteArray payload;
                if (text) {
                    // A text body goes out in the character set its Content-Type names,
                    // UTF-8 when it names none, and the Content-Type then says so.
                    const qsizetype index = findHeader(headers, u"content-type");
                    // The index is valid here: createBody returns a text only after making sure
                    // that there is a Content-Type.
                    QString contentType = ApiManager::valueText(headers[index].second);
                    QByteArray charset = charsetOf(contentType.toUtf8());
                    // For example, application/json becomes application/json; charset=utf-8. A
                    // character set that the caller named is kept and decides the encoding below.
                    if (charset.isEmpty()) {
                        charset = "utf-8";
                        contentType += QStringLiteral("; charset=utf-8");
                        headers[index].second = contentType;
                    }
                    QStringEncoder encoder(charset.constData());
                    if (!encoder.isValid())
                        throw std::runtime_error("unsupported character set");
                    payload = encoder.encode(*text);
                    // Checked after the assignment, because the encoder does its work only when
                    // its result is converted to bytes. It catches characters the chosen set does
                    // not have, which would otherwise arrive altered.
                    if (encoder.hasError())
                        throw std::runtime_error("body cannot be encoded");
                }
                const QNetworkRequest request = buildRequest(url, toStringMap(headers), m_transferTimeout);
                reply = nam->sendCustomRequest(request, verbOf(callType), payload);
            }
        }
    } catch (const std::exception &e) {
        if (reply)
            reply->deleteLater();
        qCWarning(lcApi).nospace().noquote()
            << callName << " " << verbOf(callType).constData() << ": not sent (" << e.what() << ")";
        co_return ApiCallResponse::failed(ApiFailure::BadRequest);
    }
    // Waiting happens outside the try, so the catch above covers only the preparation. From here
    // on the reply is in the care of answerOf.
    co_return co_await answerOf(reply, std::move(callName), callType);
}

QCoro::Task<ApiCallResponse> ApiManager::sendBytes(QString apiUrl, QString callName, ApiCallType callType,
                                                   ApiKeyValues headers, QByteArray payload)
{
    QNetworkReply *reply = nullptr;
    try {
        // Unlike makeApiCall, this neither completes the address with a scheme nor adds a
        // Content-Type; both must come from the caller. The bytes go out unchanged.
        const QNetworkRequest request =
            buildRequest(parseUrl(apiUrl), toStringMap(headers), m_transferTimeout);
        reply = network()->sendCustomRequest(request, verbOf(callType), payload);
    } catch (const std::exception &e) {
        qCWarning(lcApi).nospace().noquote()
            << callName << " " << verbOf(callType).constData() << ": not sent (" << e.what() << ")";
        co_return ApiCallResponse::failed(ApiFailure::BadRequest);
    }
    co_return co_await answerOf(reply, std::move(callName), callType);
}

QCoro::Task<ApiCallResponse> ApiManager::answerOf(QNetworkReply *sent, QString callName, ApiCallType callType)
{
    QElapsedTimer clock;
    clock.start();
    // The reply belongs to the network manager, which may go first when its session ends; it
    // may also still be inside its own finished signal when this resumes, so it is never
    // deleted on the spot.
    QPointer<QNetworkReply> reply(sent);
    const QPointer<ApiManager> self(this);
    // Schedules the deletion on whichever path the coroutine ends. It refers to the QPointer and
    // not to the raw pointer, so a reply already destroyed with its network manager is skipped.
    struct ReplyGuard {
        QPointer<QNetworkReply> &reply;
        ~ReplyGuard()
        {
            if (reply)
                reply->deleteLater();
        }
    } guard{reply};

    // Resumes when the reply has finished or has been destroyed, so no member and no reply may be
    // touched after this line without checking its pointer.
    co_await reply.data();
    const qint64 elapsed = clock.elapsed();
    // A reply still there means its network manager, and so this manager, are still there; the
    // manager's own guard says so where it is used.
    if (reply && self && m_requestObserver)
        m_requestObserver(callName, std::chrono::nanoseconds(clock.nsecsElapsed()));
    // The network manager was destroyed during the wait. There is no error code left to read, so
    // this is reported as a general network failure.
    if (!reply) {
        qCWarning(lcApi).nospace().noquote()
            << callName << " " << verbOf(callType).constData() << ": abandoned after " << elapsed << " ms";
        co_return ApiCallResponse::failed(ApiFailure::Network);
    }

    const QNetworkReply::NetworkError error = reply->error();
    // The attribute is not set when no HTTP response came in. A status alone is not enough,
    // though: a transfer can time out after the status line has arrived, and then the error
    // decides.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the transport's own (refused, closed, timed out, proxy): no answer.
    if (!status.isValid() || (error != QNetworkReply::NoError && error < 200)) {
        const ApiFailure why = failureOf(error);
        qCWarning(lcApi).nospace().noquote()
            << callName << " " << verbOf(callType).constData() << ": no answer (" << apiFailureName(why)
            << ") after " << elapsed << " ms";
        co_return ApiCallResponse::failed(why);
    }
    qCInfo(lcApi).nospace().noquote() << callName << " " << verbOf(callType).constData() << ": "
                                      << status.toInt() << " in " << elapsed << " ms";
    // HTTP errors take this path as well: a 404 has an error code above 200 in the network
    // library, so it comes back as an answer with its status and body, and the caller judges it.
    co_return ApiCallResponse::fromHttpResponse(status.toInt(), reply->readAll(),
                                                reply->rawHeader("Content-Type"));
}
