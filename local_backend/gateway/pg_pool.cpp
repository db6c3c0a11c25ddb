#include "pg_pool.h"

#include <libpq-fe.h>

namespace gateway {

void PgResultDeleter::operator()(PGresult *r) const
{
    PQclear(r);
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

PgResult PgConnection::exec(const std::string &sql, const PgParams &params, PgError &error)
{
    std::vector<const char *> values;
    values.reserve(params.size());
    for (const auto &p : params)
        values.push_back(p ? p->c_str() : nullptr);
    PgResult result(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    auto field = [&](int code) -> std::optional<std::string> {
        const char *v = result ? PQresultErrorField(result.get(), code) : nullptr;
        if (!v)
            return std::nullopt;
        return std::string(v);
    };
    error.sqlState = field(PG_DIAG_SQLSTATE).value_or("08006");
    error.message = field(PG_DIAG_MESSAGE_PRIMARY).value_or(PQerrorMessage(m_conn));
    error.detail = field(PG_DIAG_MESSAGE_DETAIL);
    error.hint = field(PG_DIAG_MESSAGE_HINT);
    return nullptr;
}

bool PgConnection::beginWith(const std::string &sql, const PgParams &params, PgError &error)
{
    std::vector<const char *> values;
    values.reserve(params.size());
    for (const auto &p : params)
        values.push_back(p ? p->c_str() : nullptr);
    if (PQenterPipelineMode(m_conn) != 1)
        return execSimple("BEGIN") && exec(sql, params, error) != nullptr;
    bool sent = PQsendQueryParams(m_conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                PQsendQueryParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0) == 1 &&
                PQpipelineSync(m_conn) == 1;
    bool ok = sent;
    // Each statement's result is followed by a null; the sync point ends the batch.
    for (int statement = 0; sent && statement < 2; ++statement) {
        PgResult result(PQgetResult(m_conn));
        const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && ok) {
            ok = false;
            const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
            const char *message =
                result ? PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
            error.sqlState = state ? state : "08006";
            error.message = message ? message : PQerrorMessage(m_conn);
        }
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
    }
    if (sent) {
        PgResult sync(PQgetResult(m_conn));
        sent = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(m_conn);
    if (!sent && ok) {
        ok = false;
        error.sqlState = "08006";
        error.message = PQerrorMessage(m_conn);
    }
    if (!ok)
        execSimple("ROLLBACK");
    return ok;
}

bool PgConnection::pipeline(const std::vector<std::pair<std::string, PgParams>> &statements,
                            std::vector<PgResult> &results, PgError &error)
{
    results.clear();
    if (PQenterPipelineMode(m_conn) != 1) {
        for (const auto &[sql, params] : statements) {
            auto result = exec(sql, params, error);
            if (!result) {
                execSimple("ROLLBACK");
                return false;
            }
            results.push_back(std::move(result));
        }
        return true;
    }
    bool sent = true;
    for (const auto &[sql, params] : statements) {
        std::vector<const char *> values;
        values.reserve(params.size());
        for (const auto &p : params)
            values.push_back(p ? p->c_str() : nullptr);
        sent = sent && PQsendQueryParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                         values.data(), nullptr, nullptr, 0) == 1;
    }
    sent = sent && PQpipelineSync(m_conn) == 1;
    bool ok = sent;
    // Each statement's result is followed by a null; the sync point ends the batch. After a
    // failure the server skips the rest, which then answer "pipeline aborted".
    for (std::size_t i = 0; sent && i < statements.size(); ++i) {
        PgResult result(PQgetResult(m_conn));
        const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if ((status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) && ok) {
            results.push_back(std::move(result));
        } else if (ok) {
            ok = false;
            auto field = [&](int code) -> std::optional<std::string> {
                const char *v = result ? PQresultErrorField(result.get(), code) : nullptr;
                return v ? std::optional<std::string>(v) : std::nullopt;
            };
            error.sqlState = field(PG_DIAG_SQLSTATE).value_or("08006");
            error.message = field(PG_DIAG_MESSAGE_PRIMARY).value_or(PQerrorMessage(m_conn));
            error.detail = field(PG_DIAG_MESSAGE_DETAIL);
            error.hint = field(PG_DIAG_MESSAGE_HINT);
        }
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
    }
    if (sent) {
        PgResult sync(PQgetResult(m_conn));
        sent = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(m_conn);
    if (!sent && ok) {
        ok = false;
        error.sqlState = "08006";
        error.message = PQerrorMessage(m_conn);
    }
    if (!ok && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        execSimple("ROLLBACK");
    return ok;
}

bool PgConnection::execSimple(const std::string &sql)
{
    PgResult r(PQexec(m_conn, sql.c_str()));
    return r && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
}

bool PgConnection::healthy() const
{
    return PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
}

void PgConnection::reset()
{
    PQreset(m_conn);
}

PgPool::PgPool(std::string connInfo, std::size_t size)
    : m_connInfo(std::move(connInfo)), m_size(size == 0 ? 1 : size)
{
}

std::unique_ptr<PgConnection> PgPool::connect()
{
    PGconn *conn = PQconnectdb(m_connInfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        return nullptr;
    }
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    return std::make_unique<PgConnection>(conn);
}

PgPool::Lease PgPool::acquire()
{
    std::unique_lock lock(m_mutex);
    m_available.wait(lock, [this] { return !m_idle.empty() || m_created < m_size; });
    if (!m_idle.empty()) {
        auto conn = std::move(m_idle.back());
        m_idle.pop_back();
        lock.unlock();
        if (!conn->healthy()) {
            conn->execSimple("ROLLBACK");
            if (!conn->healthy())
                conn->reset();
        }
        if (!conn->healthy()) {
            std::lock_guard relock(m_mutex);
            --m_created;
            m_available.notify_one();
            return Lease(*this, nullptr);
        }
        return Lease(*this, std::move(conn));
    }
    ++m_created;
    lock.unlock();
    auto conn = connect();
    if (!conn) {
        std::lock_guard relock(m_mutex);
        --m_created;
        m_available.notify_one();
    }
    return Lease(*this, std::move(conn));
}

void PgPool::giveBack(std::unique_ptr<PgConnection> conn)
{
    if (!conn)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(conn));
    }
    m_available.notify_one();
}

} // namespace gateway
