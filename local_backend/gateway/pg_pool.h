#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
    // results receives one result per statement, when all succeeded.
    bool pipeline(const std::vector<std::pair<std::string, PgParams>> &statements,
                  std::vector<PgResult> &results, PgError &error);
    bool healthy() const;
    void reset();

private:
    PGconn *m_conn;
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
