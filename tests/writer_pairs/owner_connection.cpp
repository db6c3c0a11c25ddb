/*
 * Holds one libpq connection from constructor to destructor and offers two ways to use it: rows
 * and text fetch data and report failure through m_error, while run reports through the Ending it
 * returns and leaves m_error alone.
 */
#include "owner_connection.h"

#include "database.h"

#include <QJsonObject>

#include <libpq-fe.h>

OwnerConnection::OwnerConnection(int statementTimeoutMs)
{
    m_conn = Database::connect(m_error);
    // Skipped when connecting failed, in which case m_error holds the reason.
    if (isOpen())
        (void)run(QStringLiteral("set statement_timeout = %1").arg(statementTimeoutMs));
}

OwnerConnection::~OwnerConnection()
{
    PQfinish(m_conn);
}

bool OwnerConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

QJsonArray OwnerConnection::rows(const QString &query, const QStringList &params)
{
    return Database::rowsOn(m_conn, query, params, m_error);
}

QString OwnerConnection::text(const QString &query, const QStringList &params)
{
    // Without a row, at(0) is undefined and becomes an empty object, so the answer is an empty
    // string.
    const QJsonObject row = rows(query, params).at(0).toObject();
    return row.isEmpty() ? QString() : row.begin().value().toVariant().toString();
}

OwnerConnection::Ending OwnerConnection::run(const QString &statement, const QStringList &params)
{
    PGresult *result = Database::execute(m_conn, statement.toUtf8(), params);
    const ExecStatusType status = PQresultStatus(result);
    Ending ending;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char *code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char *message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        // A failure that libpq reports itself, such as a lost connection, carries no SQLSTATE. The
        // code for a connection failure stands in, because an empty code would read as success.
        ending.code = code ? QString::fromLatin1(code) : QStringLiteral("08006");
        ending.message = message ? QString::fromUtf8(message) : QString::fromUtf8(PQerrorMessage(m_conn));
    }
    // code and message point into result, so they are copied into ending before it is freed.
    PQclear(result);
    return ending;
}
