#pragma once

#include <string>

typedef struct pg_conn PGconn;

// The database work of one gateway read, done by a client of PostgreSQL itself on a connection
// of its own: a transaction, the request's role and settings (the same six the gateway sets,
// statement time limit included), the JSON-producing read and the commit. Either statement by
// statement, as most clients talk to PostgreSQL, or all four in one round trip, as the gateway
// sends them.
class DirectSession final
{
public:
    // conninfo: the database as the gateway reaches it; claims and headers: the JSON texts the
    // gateway sets for the request.
    DirectSession(const std::string &conninfo, std::string claims, std::string headers, bool pipelined);
    ~DirectSession();
    DirectSession(const DirectSession &) = delete;
    DirectSession &operator=(const DirectSession &) = delete;

    bool read(long id);

private:
    bool oneByOne(const std::string &id);
    bool inOneRoundTrip(const std::string &id);

    PGconn *m_conn;
    std::string m_claims;
    std::string m_headers;
    bool m_pipelined;
};
