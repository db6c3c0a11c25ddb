#include "owner_connection.h"

#include "database.h"

#include <QJsonDocument>

#include <libpq-fe.h>

#include <vector>

namespace {

// The statement with its parameters, on the connection; the caller clears the result.
PGresult *execute(PGconn *conn, const QByteArray &sql, const QStringList &params)
{
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    values.reserve(std::size_t(params.size()));
    for (const QString &p : params)
        values.push_back(p.toUtf8());
    for (const QByteArray &v : values)
        pointers.push_back(v.constData());
    return PQexecParams(conn, sql.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                        nullptr, 0);
}

} // namespace

OwnerConnection::OwnerConnection(int statementTimeoutMs)
{
    m_conn = Database::connect(m_error);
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
    const QByteArray sql =
        "WITH _r AS (" + query.toUtf8() + ") SELECT coalesce(json_agg(_r), '[]')::text FROM _r";
    PGresult *result = execute(m_conn, sql, params);
    QJsonArray answer;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
        answer = QJsonDocument::fromJson(PQgetvalue(result, 0, 0)).array();
        m_error.clear();
    } else {
        m_error = QString::fromUtf8(PQerrorMessage(m_conn));
    }
    PQclear(result);
    return answer;
}

QString OwnerConnection::text(const QString &query, const QStringList &params)
{
    PGresult *result = execute(m_conn, query.toUtf8(), params);
    QString value;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    m_error =
        PQresultStatus(result) == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQerrorMessage(m_conn));
    PQclear(result);
    return value;
}

OwnerConnection::Ending OwnerConnection::run(const QString &statement, const QStringList &params)
{
    PGresult *result = execute(m_conn, statement.toUtf8(), params);
    const ExecStatusType status = PQresultStatus(result);
    Ending ending;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char *code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char *message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        ending.code = code ? QString::fromLatin1(code) : QStringLiteral("08006");
        ending.message = message ? QString::fromUtf8(message) : QString::fromUtf8(PQerrorMessage(m_conn));
    }
    PQclear(result);
    return ending;
}
