/*
 * Reads one indexed row inside a transaction that first sets the role and request settings, over a
 * blocking libpq connection the session owns. read() chooses between two paths that send the same
 * statements: one waits for each answer, the other queues all four and then collects the answers
 * in order.
 */
#include "direct_session.h"

#include <libpq-fe.h>

namespace {

// The final true in each set_config limits the setting to the current transaction, so this must
// run after BEGIN and before the read. The role lapses when the transaction ends.
const char *kSettings = "SELECT set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
                        "set_config('request.headers', $3, true), set_config('request.method', $4, true), "
                        "set_config('request.path', $5, true), set_config('statement_timeout', $6, true), "
                        "set_config('datestyle', 'ISO', true), set_config('app.public_url', $7, true)";
// The gateway reads the rows of a table of plain types and writes their JSON itself.
const char *kRead = "SELECT _t.* FROM \"public\".\"bench_items\" AS _t WHERE _t.\"id\" = $1";

// Takes ownership of the result, so the status is read before PQclear frees it. Null counts as a
// fatal error.
bool succeeded(PGresult *r)
{
    const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    PQclear(r);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

// A failed connection is not reported here; it shows up as false from read().
DirectSession::DirectSession(const std::string &conninfo, std::string claims, std::string headers,
                             bool pipelined)
    : m_conn(PQconnectdb(conninfo.c_str())), m_claims(std::move(claims)), m_headers(std::move(headers)),
      m_pipelined(pipelined)
{
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
}

DirectSession::~DirectSession()
{
    PQfinish(m_conn);
}

bool DirectSession::read(long id)
{
    const std::string text = std::to_string(id);
    return m_pipelined ? inOneRoundTrip(text) : oneByOne(text);
}

bool DirectSession::oneByOne(const std::string &id)
{
    // The order must match $1 to $7 in kSettings: "anon" is the role, "3s" the sixth,
    // statement_timeout.
    const char *settings[] = {
        "anon", m_claims.c_str(),        m_headers.c_str(), "GET", "/rest/v1/bench_items",
        "3s",   "http://127.0.0.1:54321"};
    const char *key[] = {id.c_str()};
    bool ok = succeeded(PQexecParams(m_conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0));
    ok = ok && succeeded(PQexecParams(m_conn, kSettings, 7, nullptr, settings, nullptr, nullptr, 0));
    PGresult *rows = ok ? PQexecParams(m_conn, kRead, 1, nullptr, key, nullptr, nullptr, 0) : nullptr;
    ok = ok && rows && PQresultStatus(rows) == PGRES_TUPLES_OK && PQntuples(rows) == 1;
    PQclear(rows);
    // The closing statement is sent before ok is tested, so a failed step still gets its ROLLBACK.
    return succeeded(
               PQexecParams(m_conn, ok ? "COMMIT" : "ROLLBACK", 0, nullptr, nullptr, nullptr, nullptr, 0)) &&
           ok;
}

bool DirectSession::inOneRoundTrip(const std::string &id)
{
    const char *settings[] = {
        "anon", m_claims.c_str(),        m_headers.c_str(), "GET", "/rest/v1/bench_items",
        "3s",   "http://127.0.0.1:54321"};
    const char *key[] = {id.c_str()};
    if (PQenterPipelineMode(m_conn) != 1)
        return false;
    bool ok = PQsendQueryParams(m_conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
              PQsendQueryParams(m_conn, kSettings, 7, nullptr, settings, nullptr, nullptr, 0) == 1 &&
              PQsendQueryParams(m_conn, kRead, 1, nullptr, key, nullptr, nullptr, 0) == 1 &&
              PQsendQueryParams(m_conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
              PQpipelineSync(m_conn) == 1;
    for (int statement = 0; ok && statement < 4; ++statement) {
        PGresult *r = PQgetResult(m_conn);
        ok = r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
        PQclear(r);
        // A null marks the end of one statement's results and must be consumed before the next
        // statement's can be fetched.
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
    }
    // The sync point yields a result of its own after the fourth statement's null.
    PGresult *sync = PQgetResult(m_conn);
    ok = ok && sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    PQexitPipelineMode(m_conn);
    return ok;
}
