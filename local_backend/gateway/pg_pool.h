#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace gateway {

// A failed statement, with the fields the error answers carry.
struct PgError {
    std::string sqlState;
    std::string message;
    std::optional<std::string> detail;
    std::optional<std::string> hint;

    // The database cannot be reached or is going away (the connection failed, the server shuts
    // down or is starting, it has no connection slot left): an outage, not a fault of the request.
    bool outage() const;
    // A statement prepared earlier read a table or view whose columns have changed since.
    bool resultShapeChanged() const;
};

using PgParams = std::vector<std::optional<std::string>>; // text values; nullopt is SQL NULL

struct PgResultDeleter {
    void operator()(PGresult *r) const;
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// One pooled connection, lent to a single request at a time.
class PgConnection final
{
public:
    // How every request's transaction begins: READ COMMITTED, whatever default the database or the
    // login role was given, as the hosted interface begins its own. The SQL's rules rely on it:
    // after waiting for a lock, a statement reads what the holder committed.
    static constexpr const char *kBegin = "BEGIN ISOLATION LEVEL READ COMMITTED";

    explicit PgConnection(PGconn *conn) : m_conn(conn) {}
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Runs one statement with text parameters (types inferred by the server). On failure returns
    // nullptr and fills error.
    PgResult exec(const std::string &sql, const PgParams &params, PgError &error);
    bool execSimple(const std::string &sql); // BEGIN, COMMIT, ROLLBACK
    // BEGIN and a first statement in one round trip; on failure the transaction is rolled back.
    bool beginWith(const std::string &sql, const PgParams &params, PgError &error);
    // Several statements sent at once and answered in one round trip, in order. On the first
    // failure the rest are skipped, error is filled, and an open transaction is rolled back.
    // results receives one result per statement, when all succeeded. Each statement text is
    // prepared on the connection the first time it is sent and executed by name afterwards, so
    // that the server parses and plans it once per connection rather than once per request. A
    // batch sent outside a transaction that the server ended the session before beginning is sent
    // once more on the connection made anew.
    bool pipeline(const std::vector<std::pair<std::string, PgParams>> &statements,
                  std::vector<PgResult> &results, PgError &error);
    // BEGIN alone, as pipeline sends it.
    bool begin(PgError &error);
    // Connected, not inside a transaction, and with nothing to read: an idle connection that has
    // something to read has been told it is ending (the server shut down or was killed).
    bool usable() const;
    bool connected() const;
    void reset();
    // Whether a batch of statements sent or a row received since the connection opened held a MiB
    // or more: libpq's buffers are then at least that large, and stay so.
    bool bulky() const;

private:
    // One sending of the batch; untouched: it failed before the server began it.
    bool sendBatch(const std::vector<std::pair<std::string, PgParams>> &statements,
                   std::vector<PgResult> &results, PgError &error, bool &untouched);

    PGconn *m_conn;
    std::size_t m_largest = 0; // the largest batch sent or row received, in bytes
    std::unordered_map<std::string, std::string> m_prepared; // statement text -> its name here
    std::size_t m_nextName = 0;
};

class PgPool final
{
public:
    PgPool(std::string connInfo, std::size_t size);
    PgPool(const PgPool &) = delete;
    PgPool &operator=(const PgPool &) = delete;

    class Lease final
    {
    public:
        Lease(PgPool &pool, std::unique_ptr<PgConnection> conn) : m_pool(pool), m_conn(std::move(conn)) {}
        ~Lease() { m_pool.giveBack(std::move(m_conn)); }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        PgConnection *operator->() const { return m_conn.get(); }
        PgConnection &operator*() const { return *m_conn; }
        explicit operator bool() const { return m_conn != nullptr; }

    private:
        PgPool &m_pool;
        std::unique_ptr<PgConnection> m_conn;
    };

    // Opens the pool's connections before the first requests need them, several at a time, and
    // runs warmUp on each, so that a burst of requests right after the start finds them ready
    // instead of each waiting for a new connection, or for a new server process to read the
    // catalogue entries of its first statements. Gives up at the first connection that fails (the
    // database may not be up yet): the rest are then opened on demand.
    void openAhead(const std::function<void(PgConnection &)> &warmUp);

    // Blocks until a connection is free; an empty lease when the database cannot be reached.
    Lease acquire();

private:
    void giveBack(std::unique_ptr<PgConnection> conn);
    std::unique_ptr<PgConnection> connect();

    std::string m_connInfo;
    std::size_t m_size;
    std::size_t m_created = 0;
    std::mutex m_mutex;
    std::condition_variable m_available;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
};

} // namespace gateway
