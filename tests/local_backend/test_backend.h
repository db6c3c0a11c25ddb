#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// The running stand-in that the test fixture started, and synchronous requests to it.
namespace velmora::test {

struct BackendReply {
    int status = -1;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers; // names lower-cased

    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

using HeaderPairs = QList<QPair<QByteArray, QByteArray>>;

// The lines `name=value` of a file, as the stand-in's status and secrets files hold them, each
// value without the blanks around it; empty when the file cannot be read.
QMap<QString, QString> readKeyValues(const QString &path);

class TestBackend final
{
public:
    // Read once from the status file the fixture writes.
    static const TestBackend &instance();

    bool isValid() const { return !apiUrl.isEmpty() && !anonKey.isEmpty(); }

    // path: everything after the base address, already percent-encoded where needed.
    BackendReply send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                      const HeaderPairs &headers = {}, bool withApiKey = true) const;

    // The request exactly as given, target included: no normalisation of "." or ".." segments.
    // from: the local address to send from (any 127.x.y.z reaches the gateway), when not null.
    BackendReply sendRaw(const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                         const HeaderPairs &headers = {}, const QHostAddress &from = QHostAddress()) const;

    // A fresh account (unique e-mail) and its session answer.
    QJsonDocument signUp(const QString &emailPrefix,
                         const QString &password = QStringLiteral("clave-123")) const;
    // The access token of an existing account (a demo account of the seed); empty on failure.
    QString signIn(const QString &email, const QString &password) const;

    QString apiUrl;
    QString anonKey;
    QString taskTrackerToken;
    QString notificationKey;
    QString dataDir;
    QString jwtSecret; // read from the instance's own secrets file, to forge expired or foreign-role tokens
};

} // namespace velmora::test
