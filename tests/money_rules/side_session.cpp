/*
 * Drives one libpq connection without blocking: start() sends a text, done() polls and finish()
 * drains the results, keeping the first failure. Who waits for whom is asked through
 * Database::instance(), since this connection may itself be busy or blocked.
 */
#include "side_session.h"
#include "support/patience.h"

#include "database.h"

#include <QTest>

#include <libpq-fe.h>

SideSession::SideSession()
{
    m_conn = Database::connect(m_error);
}

SideSession::~SideSession()
{
    PQfinish(m_conn);
}

bool SideSession::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

int SideSession::pid() const
{
    return m_conn ? PQbackendPID(m_conn) : 0;
}

bool SideSession::holdsUpSomeone() const
{
    return holdsUp(1);
}

bool SideSession::holdsUp(int sessions) const
{
    // If A waits for this session and B for A, the count is 2. Plain union drops repeated pids, so
    // the recursion ends even when waits form a circle.
    return Database::instance()
               .value(QStringLiteral(
                          "with recursive behind(pid) as ("
                          " select pid from pg_stat_activity where $1::int = any(pg_blocking_pids(pid))"
                          " union"
                          " select a.pid from pg_stat_activity a join behind b"
                          "   on b.pid = any(pg_blocking_pids(a.pid))) "
                          "select count(*)::int from behind"),
                      {QString::number(pid())})
               .toInt() >= sessions;
}

bool SideSession::isWaiting() const
{
    return Database::instance()
        .value(QStringLiteral("select cardinality(pg_blocking_pids($1::int)) > 0"), {QString::number(pid())})
        .toBool();
}

bool SideSession::exec(const QString &statements)
{
    return start(statements) && finish();
}

bool SideSession::start(const QString &statements)
{
    // libpq takes no new query until the earlier results are drained. If that earlier text failed,
    // the new one isn't sent and its error stays.
    if (m_running && !finish())
        return false;
    if (!PQsendQuery(m_conn, statements.toUtf8().constData())) {
        m_error = QString::fromUtf8(PQerrorMessage(m_conn));
        return false;
    }
    m_running = true;
    m_error.clear();
    m_errorCode.clear();
    return true;
}

bool SideSession::done()
{
    if (!m_running)
        return true;
    PQconsumeInput(m_conn);
    return !PQisBusy(m_conn);
}

bool SideSession::finish()
{
    // A repeated call tells the same outcome, since m_error is kept until the next start().
    if (!m_running)
        return m_error.isEmpty();
    m_running = false;
    bool ok = true;
    // Every statement of the text answers a result; the first failure is the one to tell.
    while (PGresult *result = PQgetResult(m_conn)) {
        const ExecStatusType status = PQresultStatus(result);
        // The loop goes on after a failure: stopping before the null result would leave the
        // connection busy.
        if (ok && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            ok = false;
            m_error = QString::fromUtf8(PQresultErrorMessage(result));
            m_errorCode = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        }
        PQclear(result);
    }
    return ok;
}

bool SideSession::doneOrWaiting()
{
    return QTest::qWaitFor([&] { return done() || isWaiting(); }, velmora::test::kPatience);
}

bool SideSession::holdCount(const QString &cashCountId)
{
    // PQsendQuery takes no parameters, so the id is written into the text. Without a commit the
    // lock outlives the call.
    return exec(
        QStringLiteral("begin; select 1 from \"CASH_COUNTS\" where cash_count_id = '%1' for no key update")
            .arg(cashCountId));
}
