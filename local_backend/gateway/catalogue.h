#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gateway {

class PgPool;

struct RelationInfo {
    std::string name;
    std::vector<std::string> columns;       // in table order
    std::vector<bool> textColumns = {};     // per column: of a string type (text, varchar, …)
    std::vector<unsigned> columnTypes = {}; // per column: its type's OID (a domain's: its base type's)
    bool hasColumn(const std::string &column) const;
    bool isTextColumn(const std::string &column) const;
};

struct FunctionArg {
    std::string name;
    std::string type; // as format_type() spells it, ready for a column definition list
    bool hasDefault = false;
};

struct FunctionInfo {
    enum class Returns { Void, Scalar, Composite, Set };
    std::string name;
    std::vector<FunctionArg> args; // input arguments only
    Returns returns = Returns::Scalar;
};

// What the public schema exposes: tables and views with their columns, functions with their
// argument names. Names from a request are only ever used after being found here.
struct CatalogueSnapshot {
    std::map<std::string, RelationInfo> relations;
    std::multimap<std::string, FunctionInfo> functions;
};

class Catalogue final
{
public:
    explicit Catalogue(PgPool &pool) : m_pool(pool) {}

    // The catalogue as last read; read now when it never was. nullptr when it never was and the
    // database cannot be reached: the caller answers that the service is unavailable, since it
    // cannot tell an unknown name from one it has not seen yet.
    std::shared_ptr<const CatalogueSnapshot> current();
    // Reloads when the last load is older than a second: a name missing from the snapshot may have
    // been created since (schema reset, a test creating tables). One load at a time: requests that
    // ask meanwhile take its result. nullptr when the reload fails (the database cannot be reached).
    std::shared_ptr<const CatalogueSnapshot> refreshed();

private:
    std::shared_ptr<const CatalogueSnapshot> load();

    PgPool &m_pool;
    std::mutex m_mutex;   // the snapshot and its time
    std::mutex m_loading; // held by the one load under way
    std::shared_ptr<const CatalogueSnapshot> m_snapshot;
    std::chrono::steady_clock::time_point m_loadedAt;
};

} // namespace gateway
