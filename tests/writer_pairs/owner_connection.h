#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;

// A connection of one writer's own to the stand-in's database as its owner: its reads of what to
// write next, and the owner's own statements, each a transaction of its own. A statement that waits
// longer than the time given is cancelled (57014), so that one never let through shows as such.
class OwnerConnection final
{
public:
    explicit OwnerConnection(int statementTimeoutMs);
    ~OwnerConnection();
    OwnerConnection(const OwnerConnection &) = delete;
    OwnerConnection &operator=(const OwnerConnection &) = delete;

    bool isOpen() const;
    QString error() const { return m_error; }

    // The rows a query answers as JSON objects; params bound as $1, $2, ...; empty, with error()
    // set, when it fails.
    QJsonArray rows(const QString &query, const QStringList &params = {});
    // The first column of the first row as text; empty when there is none.
    QString text(const QString &query, const QStringList &params = {});

    // How a statement ended: done (an empty code), or PostgreSQL's SQLSTATE and message.
    struct Ending {
        QString code;
        QString message;
    };
    Ending run(const QString &statement, const QStringList &params = {});

private:
    PGconn *m_conn = nullptr;
    QString m_error;
};
