/*
 * Runs SQL against the test fixture's database over libpq and hands the answers back as Qt JSON.
 * The connection string is read from a status file under the directory named by
 * VELMORA_BINARY_DIR, so that file must exist before the first call to instance(), which connects
 * once and keeps the result. Queries pass through rowsOn(), which has the server build the JSON,
 * while exec() sends its text unwrapped. Both overwrite the shared error text, so read it before
 * the next call.
 */
#include "database.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <libpq-fe.h>
#include <vector>

namespace {

QString statusValue(const QString &key)
{
    QFile file(qEnvironmentVariable("VELMORA_BINARY_DIR") +
               QStringLiteral("/local_backend/test-backend.env"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        // Splitting at the first '=' keeps later ones in the value: "DB_CONNINFO=host=x" gives eq
        // 11 and the value "host=x".
        if (eq > 0 && QString::fromUtf8(line.left(eq)) == key)
            return QString::fromUtf8(line.mid(eq + 1));
    }
    return {};
}

} // namespace

Database &Database::instance()
{
    static Database database;
    return database;
}

QString Database::conninfo()
{
    return statusValue(QStringLiteral("DB_CONNINFO"));
}

PGconn *Database::connect(QString &error)
{
    const QString info = conninfo();
    if (info.isEmpty()) {
        error = QStringLiteral("no DB_CONNINFO in the fixture's status file");
        return nullptr;
    }
    PGconn *conn = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        error = QString::fromUtf8(PQerrorMessage(conn));
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    return conn;
}

Database::Database()
{
    m_conn = connect(m_error);
}

Database::~Database()
{
    PQfinish(m_conn);
}

bool Database::isOpen() const
{
    // PQconnectdb returns an object even when connecting fails, so a non-null pointer alone proves
    // nothing.
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

PGresult *Database::execute(PGconn *conn, const QByteArray &sql, const QStringList &params)
{
    // These arrays own the UTF-8 bytes that the pointers refer to, so they must outlive the
    // PQexecParams call.
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    values.reserve(static_cast<std::size_t>(params.size()));
    for (const QString &p : params)
        values.push_back(p.toUtf8());
    for (const QByteArray &v : values)
        pointers.push_back(v.constData());
    return PQexecParams(conn, sql.constData(), static_cast<int>(pointers.size()), nullptr, pointers.data(),
                        nullptr, nullptr, 0);
}

QJsonArray Database::rowsOn(PGconn *conn, const QString &query, const QStringList &params, QString &error)
{
    // A common table expression takes writes with RETURNING as well as reads.
    const QByteArray sql =
        "WITH _r AS (" + query.toUtf8() + ") SELECT coalesce(json_agg(_r), '[]')::text FROM _r";
    // json_agg gives NULL over zero rows; the coalesce turns that into '[]', so an empty answer is
    // still one row and not an error.
    PGresult *result = execute(conn, sql, params);
    QJsonArray answer;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
        answer = QJsonDocument::fromJson(PQgetvalue(result, 0, 0)).array();
        error.clear();
    } else {
        error = QString::fromUtf8(PQerrorMessage(conn));
    }
    PQclear(result);
    return answer;
}

QJsonArray Database::rows(const QString &query, const QStringList &params)
{
    return rowsOn(m_conn, query, params, m_error);
}

QJsonValue Database::value(const QString &query, const QStringList &params)
{
    const QJsonObject row = rows(query, params).at(0).toObject();
    return row.isEmpty() ? QJsonValue(QJsonValue::Undefined) : row.begin().value();
}

bool Database::exec(const QString &statements)
{
    // PQexec accepts several statements separated by semicolons, which PQexecParams does not, but
    // it takes no parameters.
    PGresult *result = PQexec(m_conn, statements.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    m_error = ok ? QString() : QString::fromUtf8(PQerrorMessage(m_conn));
    PQclear(result);
    return ok;
}
