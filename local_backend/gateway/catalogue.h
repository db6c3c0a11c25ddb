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
    std::vector<std::string> columns;   // in table order
    std::vector<bool> textColumns = {}; // per column: of a string type (text, varchar, …)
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

    std::shared_ptr<const CatalogueSnapshot> current();
    // Reloads when the last load is older than a second: a name missing from the snapshot may have
    // been created since (schema reset, a test creating tables).
    std::shared_ptr<const CatalogueSnapshot> refreshed();

private:
    std::shared_ptr<const CatalogueSnapshot> load();

    PgPool &m_pool;
    std::mutex m_mutex;
    std::shared_ptr<const CatalogueSnapshot> m_snapshot;
    std::chrono::steady_clock::time_point m_loadedAt;
};

} // namespace gateway
