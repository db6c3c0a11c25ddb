#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// The fixture's database as its owner: for what no client request may do (a client with a
// loyalty balance to spend) and for reading back what the requests wrote, past the rows the
// caller may see. Every request under test goes through the gateway.
class Database final
{
public:
    // Connected once, from the status file the fixture writes.
    static Database &instance();
    // How to reach the fixture's database as its owner (libpq's connection string); empty when
    // the status file has none.
    static QString conninfo();
    // A connection of its own to that database, quiet about notices; null with `error` set when
    // there is none. The caller finishes it (PQfinish).
    static PGconn *connect(QString &error);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // A statement with its parameters bound as $1, $2, ... on a connection; the caller clears the
    // result (PQclear).
    static PGresult *execute(PGconn *conn, const QByteArray &sql, const QStringList &params);
    // rows() on a connection of the caller's, with what failed in `error`.
    static QJsonArray rowsOn(PGconn *conn, const QString &query, const QStringList &params, QString &error);

    bool isOpen() const;
    // The rows a query answers, as JSON objects (numbers as JSON numbers); params are bound
    // as $1, $2, ... An empty array, with error() set, when the query fails.
    QJsonArray rows(const QString &query, const QStringList &params = {});
    // The first column of the first row; undefined when there is none.
    QJsonValue value(const QString &query, const QStringList &params = {});
    // Runs statements that answer no rows (a DO block, several statements); false, with error()
    // set, when one fails.
    bool exec(const QString &statements);
    QString error() const { return m_error; }

private:
    Database();

    PGconn *m_conn = nullptr;
    QString m_error;
};
