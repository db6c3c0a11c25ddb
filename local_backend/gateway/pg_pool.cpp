#include "pg_pool.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <string_view>
#include <thread>

namespace gateway {

namespace {

// Statements prepared per connection at most; texts seen after that go unnamed. The gateway's
// statements come from a few shapes per table and function, so this is rarely reached.
constexpr std::size_t kMaxPrepared = 512;
// Connections opened at the same time when the pool opens ahead.
constexpr std::size_t kOpeners = 8;

// A connection that sent or received a message this large is closed once given back rather than
// kept (see PgConnection::bulky).
constexpr std::size_t kBulky = 1024 * 1024;

std::vector<const char *> valuesOf(const PgParams &params)
{
    std::vector<const char *> values;
    values.reserve(params.size());
    for (const auto &p : params)
        values.push_back(p ? p->c_str() : nullptr);
    return values;
}

std::size_t bytesOf(const PgParams &params)
{
    std::size_t bytes = 0;
    for (const auto &p : params)
        bytes += p ? p->size() : 0;
    return bytes;
}

// The largest row of a result: libpq's input buffer grows to hold a row whole.
std::size_t largestRowOf(const PGresult *result)
{
    std::size_t largest = 0;
    const int rows = result ? PQntuples(result) : 0;
    const int columns = result ? PQnfields(result) : 0;
    for (int row = 0; row < rows; ++row) {
        std::size_t bytes = 0;
        for (int column = 0; column < columns; ++column)
            bytes += static_cast<std::size_t>(PQgetlength(result, row, column));
        largest = std::max(largest, bytes);
    }
    return largest;
}

void fillError(PgError &error, const PGresult *result, PGconn *conn)
{
    auto field = [&](int code) -> std::optional<std::string> {
        const char *v = result ? PQresultErrorField(result, code) : nullptr;
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    error.sqlState = field(PG_DIAG_SQLSTATE).value_or("08006");
    error.message = field(PG_DIAG_MESSAGE_PRIMARY).value_or(PQerrorMessage(conn));
    error.detail = field(PG_DIAG_MESSAGE_DETAIL);
    error.hint = field(PG_DIAG_MESSAGE_HINT);
}

// The server's own word that it ended the session (shutting down, after another process crashed,
// not taking connections, the session idle too long): sent before it read anything more, and
// flushed after every result it had written, so when it is the first answer to a batch, the batch
// was not begun.
bool endedBeforehand(const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state)
        return false;
    const std::string_view code(state);
    return code == "57P01" || code == "57P02" || code == "57P03" || code == "57P05";
}

bool succeeded(const PGresult *result)
{
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

bool PgError::resultShapeChanged() const
{
    return sqlState == "0A000" && message == "cached plan must not change result type";
}

bool PgError::outage() const
{
    // 08: connection exceptions; 57P01 to 57P03: the server shuts down, crashed or cannot take
    // connections yet; 53300: no connection slot left.
    return sqlState.rfind("08", 0) == 0 || sqlState == "57P01" || sqlState == "57P02" ||
           sqlState == "57P03" || sqlState == "53300";
}

void PgResultDeleter::operator()(PGresult *r) const
{
    PQclear(r);
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

bool PgConnection::bulky() const
{
    return m_largest >= kBulky;
}

PgResult PgConnection::exec(const std::string &sql, const PgParams &params, PgError &error)
{
    const auto values = valuesOf(params);
    m_largest = std::max(m_largest, bytesOf(params));
    PgResult result(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
    m_largest = std::max(m_largest, largestRowOf(result.get()));
    if (succeeded(result.get()))
        return result;
    fillError(error, result.get(), m_conn);
    return nullptr;
}

bool PgConnection::begin(PgError &error)
{
    std::vector<PgResult> results;
    return pipeline({{kBegin, {}}}, results, error);
}

bool PgConnection::beginWith(const std::string &sql, const PgParams &params, PgError &error)
{
    std::vector<PgResult> results;
    return pipeline({{kBegin, {}}, {sql, params}}, results, error);
}

bool PgConnection::pipeline(const std::vector<std::pair<std::string, PgParams>> &statements,
                            std::vector<PgResult> &results, PgError &error)
{
    // The connection was checked before it was lent (PgPool::acquire), but the server may end the
    // session in the moment between: then its goodbye is the first thing that comes back, before
    // the result of the batch's first statement, and nothing of the batch was done. Only then,
    // and only when no transaction of the request was open here, is the batch sent once more on
    // a new connection; a connection lost after the batch went out may have done it, and that
    // request fails.
    const bool idle = PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    bool untouched = false;
    if (sendBatch(statements, results, error, untouched))
        return true;
    if (!idle || !untouched)
        return false;
    reset();
    error = PgError{};
    if (!connected()) {
        error.sqlState = "08001";
        error.message = PQerrorMessage(m_conn);
        return false;
    }
    return sendBatch(statements, results, error, untouched);
}

bool PgConnection::sendBatch(const std::vector<std::pair<std::string, PgParams>> &statements,
                             std::vector<PgResult> &results, PgError &error, bool &untouched)
{
    results.clear();
    untouched = false;
    if (PQenterPipelineMode(m_conn) != 1) {
        for (const auto &[sql, params] : statements) {
            auto result = exec(sql, params, error);
            if (!result) {
                if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
                    execSimple("ROLLBACK");
                return false;
            }
            results.push_back(std::move(result));
        }
        return true;
    }
    // What comes back, in order: for each statement the result of its preparation (when it is
    // prepared now) and then its own result.
    struct Expected {
        std::size_t statement;
        const std::string *newName; // a preparation: the name it gives the statement
    };
    std::vector<Expected> expected;
    std::vector<std::string> newNames(statements.size());
    // The batch waits in libpq's output buffer until it is sent.
    std::size_t batchBytes = 0;
    bool sent = true;
    for (std::size_t i = 0; i < statements.size() && sent; ++i) {
        const auto &[sql, params] = statements[i];
        const auto values = valuesOf(params);
        batchBytes += bytesOf(params);
        const int count = static_cast<int>(values.size());
        auto known = m_prepared.find(sql);
        std::string name;
        if (known != m_prepared.end()) {
            name = known->second;
        } else if (m_prepared.size() < kMaxPrepared) {
            name = newNames[i] = "g" + std::to_string(++m_nextName);
            sent = PQsendPrepare(m_conn, name.c_str(), sql.c_str(), count, nullptr) == 1;
            expected.push_back({i, &newNames[i]});
        }
        sent =
            sent &&
            (name.empty()
                 ? PQsendQueryParams(m_conn, sql.c_str(), count, nullptr, values.data(), nullptr, nullptr, 0)
                 : PQsendQueryPrepared(m_conn, name.c_str(), count, values.data(), nullptr, nullptr, 0)) == 1;
        expected.push_back({i, nullptr});
        // libpq refused the first statement: nothing of the batch left.
        untouched = untouched || (i == 0 && !sent);
    }
    m_largest = std::max(m_largest, batchBytes);
    sent = sent && PQpipelineSync(m_conn) == 1;
    bool ok = sent;
    std::string stale; // a statement prepared here whose result's columns have changed since
    // Each result is followed by a null; the sync point ends the batch. After a failure the server
    // skips the rest, which then answer "pipeline aborted" (and prepare nothing).
    for (std::size_t k = 0; sent && k < expected.size(); ++k) {
        PgResult result(PQgetResult(m_conn));
        m_largest = std::max(m_largest, largestRowOf(result.get()));
        if (succeeded(result.get()) && ok) {
            if (expected[k].newName)
                m_prepared.emplace(statements[expected[k].statement].first, *expected[k].newName);
            else
                results.push_back(std::move(result));
        } else if (ok) {
            ok = false;
            fillError(error, result.get(), m_conn);
            if (!expected[k].newName && error.resultShapeChanged())
                stale = statements[expected[k].statement].first;
            untouched = k == 0 && endedBeforehand(result.get());
        }
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
    }
    if (sent) {
        PgResult sync(PQgetResult(m_conn));
        sent = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(m_conn);
    // Every statement's result came, COMMIT's too when it was sent: the batch was done, also when
    // the connection ended before its end (the server's goodbye in place of the sync point). The
    // pool checks the connection before lending it again.
    if (!sent && ok && results.size() != statements.size()) {
        ok = false;
        error.sqlState = "08006";
        error.message = PQerrorMessage(m_conn);
    }
    if (!ok && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        execSimple("ROLLBACK");
    // A prepared statement keeps the columns its result had when it was prepared; once a table or
    // view it reads changed them, the server refuses to run it, so it is prepared anew next time.
    if (const auto named = stale.empty() ? m_prepared.end() : m_prepared.find(stale);
        named != m_prepared.end()) {
        if (PQstatus(m_conn) == CONNECTION_OK)
            execSimple("DEALLOCATE " + named->second);
        m_prepared.erase(named);
    }
    return ok;
}

bool PgConnection::execSimple(const std::string &sql)
{
    PgResult r(PQexec(m_conn, sql.c_str()));
    return r && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
}

bool PgConnection::usable() const
{
    if (PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return false;
    // Nothing is expected on an idle connection: what arrives is the server saying goodbye (a
    // fatal error as it shuts down or its process is killed) or the end of the stream, which
    // libpq notices only once it reads it.
    pollfd ready{PQsocket(m_conn), POLLIN, 0};
    return ::poll(&ready, 1, 0) == 0;
}

bool PgConnection::connected() const
{
    return PQstatus(m_conn) == CONNECTION_OK;
}

void PgConnection::reset()
{
    // A new session knows none of the old one's statements.
    m_prepared.clear();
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

void PgPool::openAhead(const std::function<void(PgConnection &)> &warmUp)
{
    std::vector<std::thread> openers;
    for (std::size_t t = 0; t < std::min(kOpeners, m_size); ++t) {
        openers.emplace_back([this, &warmUp] {
            for (;;) {
                {
                    std::lock_guard lock(m_mutex);
                    if (m_created >= m_size)
                        return;
                    ++m_created;
                }
                auto conn = connect();
                if (conn && warmUp)
                    warmUp(*conn);
                std::lock_guard lock(m_mutex);
                if (!conn) {
                    --m_created;
                    m_available.notify_one();
                    return;
                }
                m_idle.push_back(std::move(conn));
                m_available.notify_one();
            }
        });
    }
    for (auto &opener : openers)
        opener.join();
}

PgPool::Lease PgPool::acquire()
{
    std::unique_lock lock(m_mutex);
    m_available.wait(lock, [this] { return !m_idle.empty() || m_created < m_size; });
    if (!m_idle.empty()) {
        auto conn = std::move(m_idle.back());
        m_idle.pop_back();
        lock.unlock();
        // Broken (the server went away or restarted) or left unfinished: connected anew.
        if (!conn->usable())
            conn->reset();
        if (!conn->usable()) {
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
    // libpq keeps a connection's buffers as large as the largest message it sent or received,
    // resident for as long as the connection lives: one that carried a body or a row of
    // megabytes is closed (outside the lock), and the next request that finds no idle one opens
    // another, so that the pool holds no body after its request. The new one is not warmed up
    // (that reads every relation ahead); it reads what its requests use.
    const bool bulky = conn->bulky();
    {
        std::lock_guard lock(m_mutex);
        if (bulky)
            --m_created;
        else
            m_idle.push_back(std::move(conn));
    }
    conn.reset();
    m_available.notify_one();
}

} // namespace gateway
