/*
 * Gives tests one shared description of the running backend and blocking calls to it. The first
 * use of the instance loads addresses and keys from files, and every request then builds on them.
 * One path goes through Qt's network classes inside a local event loop, the other writes the
 * request text to a socket itself; both report a missing answer as status -1 rather than an error.
 * The account helpers sit on the first path and hand back parsed JSON.
 */
#include "test_backend.h"

#include "support/patience.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace velmora::test {

QMap<QString, QString> readKeyValues(const QString &path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Splits at the first equals sign, so "A=b=c" gives A the value "b=c". Lines without a
        // name before the sign are skipped, and a repeated name keeps its last value.
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

const TestBackend &TestBackend::instance()
{
    // Initialised on the first call and kept for the whole process, so the status file must be
    // complete by then. If it cannot be read, the strings stay empty and isValid() returns false.
    static const TestBackend backend = [] {
        TestBackend b;
        const auto status = readKeyValues(qEnvironmentVariable("VELMORA_BINARY_DIR") +
                                          QStringLiteral("/local_backend/test-backend.env"));
        b.apiUrl = status.value(QStringLiteral("API_URL"));
        b.anonKey = status.value(QStringLiteral("ANON_KEY"));
        b.taskTrackerToken = status.value(QStringLiteral("TASK_TRACKER_TOKEN"));
        b.notificationKey = status.value(QStringLiteral("NOTIFICATION_KEY"));
        b.dataDir = status.value(QStringLiteral("DATA_DIR"));
        // Needs dataDir from the line above, because the secrets file lies in that directory.
        b.jwtSecret =
            readKeyValues(b.dataDir + QStringLiteral("/secrets.env")).value(QStringLiteral("JWT_SECRET"));
        return b;
    }();
    return backend;
}

BackendReply TestBackend::send(const QByteArray &method, const QString &path, const QByteArray &body,
                               const HeaderPairs &headers, bool withApiKey) const
{
    // A manager for each call means no cookies or open connections carry over from one request to
    // the next.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl::fromEncoded((apiUrl + path).toUtf8()));
    // A 3xx answer reaches the caller with its own status and headers instead of being followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (withApiKey)
        request.setRawHeader("apikey", anonKey.toUtf8());
    bool typeGiven = false;
    for (const auto &[name, value] : headers) {
        // setRawHeader() replaces an earlier value, so a caller's own "apikey" overrides the
        // default set above, and of two equal names the last one wins.
        request.setRawHeader(name, value);
        typeGiven = typeGiven || name.compare("content-type", Qt::CaseInsensitive) == 0;
    }
    if (!body.isEmpty() && !typeGiven)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Whichever comes first, the answer or the timeout, ends the loop. Meanwhile other events of
    // this thread are handled too.
    timeout.start(velmora::test::kPatience);
    loop.exec();
    BackendReply result;
    // After a timeout the reply is unfinished and the result keeps its status of -1.
    if (reply->isFinished()) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Without an HTTP answer, as with a refused connection, the attribute is unset and
        // converts to 0. An error answer such as 404 keeps its code and body.
        if (result.status == 0)
            result.status = -1;
        result.body = reply->readAll();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            result.headers.insert(name.toLower(), value);
    }
    reply->deleteLater();
    return result;
}

// Writes the request text itself, so the target never passes through QUrl. Unlike send(), it adds
// no Content-Type, and the caller's headers follow the fixed ones as extra lines: a second
// "apikey" is sent beside the first, not in its place.
BackendReply TestBackend::sendRaw(const QByteArray &method, const QByteArray &target, const QByteArray &body,
                                  const HeaderPairs &headers, const QHostAddress &from) const
{
    const QUrl base(apiUrl);
    QTcpSocket socket;
    BackendReply result;
    // The local address has to be bound before connecting; one that cannot be bound ends the call
    // with status -1.
    if (!from.isNull() && !socket.bind(from))
        return result;
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    if (!socket.waitForConnected(velmora::test::kPatience))
        return result;
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: " + base.host().toUtf8() +
                         "\r\nConnection: close\r\napikey: " + anonKey.toUtf8() +
                         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    socket.write(request + "\r\n" + body);
    QByteArray answer;
    // Reads until the server closes, which "Connection: close" asks for; a connection left open
    // costs one full wait after the last data. The second condition collects bytes still buffered
    // when the wait fails because of the close.
    while (socket.waitForReadyRead(velmora::test::kPatience) || socket.bytesAvailable() > 0)
        answer += socket.readAll();
    const int headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return result;
    const QList<QByteArray> lines = answer.left(headEnd).split('\n');
    result.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        // Trimming also removes the carriage return that splitting at line feeds leaves behind. A
        // header sent twice keeps only its last value.
        if (colon > 0)
            result.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                  lines[i].mid(colon + 1).trimmed());
    }
    result.body = answer.mid(headEnd + 4);
    return result;
}

QJsonDocument TestBackend::signUp(const QString &emailPrefix, const QString &password) const
{
    // Unique also between test processes that start in the same millisecond.
    static int counter = 0;
    const QString email = QStringLiteral("%1.%2.%3.%4@example.com")
                              .arg(emailPrefix)
                              .arg(QDateTime::currentMSecsSinceEpoch())
                              .arg(QCoreApplication::applicationPid())
                              .arg(++counter);
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("password"), password}, {QStringLiteral("email"), email}})
            .toJson(QJsonDocument::Compact);
    // The status is dropped here: a refused sign-up returns whatever JSON the error body holds,
    // and a body that is not JSON a null document.
    return send("POST", QStringLiteral("/auth/v1/signup"), body).json();
}

QString TestBackend::signIn(const QString &email, const QString &password) const
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    // Each step tolerates a missing value: no answer or no JSON gives a null document, then an
    // empty object, and at last an empty string.
    return send("POST", QStringLiteral("/auth/v1/token?grant_type=password"), body)
        .json()
        .object()
        .value(QStringLiteral("access_token"))
        .toString();
}

} // namespace velmora::test
