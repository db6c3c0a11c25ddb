#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

// A stand-in of the test's own in a temporary folder, run with the project's script exactly as
// the run command runs it (durable, seeded, with the gateway tests' SQL), so that its database
// can be killed and started again while no other test uses it. It checks the lock order as the
// tests' stand-ins do, unless told not to (checkLockOrder false), as the run command's: then two
// writers that would meet crosswise wait for each other until the database ends one (a deadlock)
// rather than one failing at once.
class PrivateBackend final
{
public:
    explicit PrivateBackend(bool checkLockOrder = true);
    ~PrivateBackend(); // stops it

    struct Reply {
        int status = -1;
        QByteArray body;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // `scripts/local-backend <command>` for this folder; its output, and whether it succeeded.
    bool script(const QString &command, QString *output = nullptr, bool fresh = false) const;
    QString status(const QString &key) const; // from the status file (API_URL, ANON_KEY, ...)
    QString folder() const { return m_folder; }
    QString databaseFolder() const { return m_folder + QStringLiteral("/pg"); }

    // Every process of the database ends at once, as in a crash: killed, by their ids, found by
    // the folder they work in. Answers the server's id.
    qint64 killDatabase() const;
    // The server's fast shutdown: it ends the sessions under way (57P01) and stops.
    bool stopDatabase() const;

    // A request to the gateway, with the API key.
    Reply send(const QByteArray &method, const QString &path, const QByteArray &body = {},
               const Headers &headers = {}) const;
    QString signIn(const QString &email, const QString &password) const;
    // Rows of a query on the database as its owner, as JSON objects; empty on failure.
    QJsonArray rows(const QString &query) const;
    // Whether a statement whose text holds `text` is under way on the database.
    bool running(const QString &text) const;

private:
    QTemporaryDir m_temporary;
    QString m_folder;
    bool m_checkLockOrder;
};
