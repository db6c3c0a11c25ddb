/*
 * Reads the relations and functions of the public schema from PostgreSQL's system catalogues and
 * keeps the result as a shared, immutable snapshot. A lookup returns the cached snapshot, or goes
 * through the rate-limited reload when none exists yet. The reload runs both queries on one pooled
 * connection, builds a new snapshot and swaps it in whole, so readers holding the old one are
 * undisturbed. One mutex guards the snapshot and its load time, while a second serialises loads.
 */
#include "catalogue.h"

#include "pg_pool.h"

#include <algorithm>
#include <cstdlib>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

namespace gateway {

namespace {

// The loader reads these columns by position. Dropped columns keep their pg_attribute row and
// system columns have negative numbers, so both are filtered out; ordering by attnum gives table
// order.
const char *kRelationsSql = R"(
SELECT c.relname, a.attname, t.typcategory,
       CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END
FROM pg_class c
JOIN pg_namespace n ON n.oid = c.relnamespace
JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
JOIN pg_type t ON t.oid = a.atttypid
WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p', 'f')
ORDER BY c.relname, a.attnum)";

// proallargtypes is null when a function has input arguments only, hence the fallback to
// proargtypes, which counts from 0 while i counts from 1.
const char *kFunctionsSql = R"(
SELECT p.proname,
       p.pronargdefaults,
       p.proretset,
       p.prorettype = 'void'::regtype,
       (rt.typtype = 'c' OR p.prorettype = 'record'::regtype),
       coalesce((SELECT json_agg(json_build_object(
                    'name', coalesce(p.proargnames[i], ''),
                    'type', format_type(coalesce(p.proallargtypes[i], p.proargtypes[i - 1]), NULL),
                    'mode', coalesce(p.proargmodes[i], 'i')) ORDER BY i)
                 FROM generate_series(1, coalesce(array_length(p.proallargtypes, 1), p.pronargs)) AS i),
                '[]')::text
FROM pg_proc p
JOIN pg_namespace n ON n.oid = p.pronamespace
JOIN pg_type rt ON rt.oid = p.prorettype
WHERE n.nspname = 'public' AND p.prokind = 'f')";

} // namespace

bool RelationInfo::hasColumn(const std::string &column) const
{
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// The position found in columns indexes textColumns, so the two vectors must stay the same length;
// an unknown column gives false.
bool RelationInfo::isTextColumn(const std::string &column) const
{
    const auto at = std::find(columns.begin(), columns.end(), column);
    return at != columns.end() && textColumns[static_cast<std::size_t>(at - columns.begin())];
}

std::shared_ptr<const CatalogueSnapshot> Catalogue::current()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_snapshot)
            return m_snapshot;
    }
    return refreshed();
}

std::shared_ptr<const CatalogueSnapshot> Catalogue::refreshed()
{
    const auto recent = [this] {
        std::lock_guard lock(m_mutex);
        return m_snapshot && std::chrono::steady_clock::now() - m_loadedAt < std::chrono::seconds(1)
                   ? m_snapshot
                   : nullptr;
    };
    if (auto snapshot = recent())
        return snapshot;
    // Taken before m_mutex and held across the queries, so current() can still hand out the old
    // snapshot during a slow load.
    std::lock_guard loading(m_loading);
    // A load that finished while this one waited answers for it too.
    if (auto snapshot = recent())
        return snapshot;
    auto fresh = load();
    // A failed load leaves the previous snapshot and its time untouched, so current() still serves
    // it.
    if (!fresh)
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_snapshot = fresh;
    m_loadedAt = std::chrono::steady_clock::now();
    return m_snapshot;
}

std::shared_ptr<const CatalogueSnapshot> Catalogue::load()
{
    auto lease = m_pool.acquire();
    if (!lease)
        return nullptr;
    auto snapshot = std::make_shared<CatalogueSnapshot>();
    PgError error;
    auto rel = lease->exec(kRelationsSql, {}, error);
    auto fn = rel ? lease->exec(kFunctionsSql, {}, error) : nullptr;
    if (!rel || !fn)
        return nullptr;
    for (int row = 0; row < PQntuples(rel.get()); ++row) {
        const std::string table = PQgetvalue(rel.get(), row, 0);
        auto &info = snapshot->relations[table];
        info.name = table;
        info.columns.emplace_back(PQgetvalue(rel.get(), row, 1));
        info.textColumns.push_back(PQgetvalue(rel.get(), row, 2)[0] == 'S');
        info.columnTypes.push_back(
            static_cast<unsigned>(std::strtoul(PQgetvalue(rel.get(), row, 3), nullptr, 10)));
    }
    for (int row = 0; row < PQntuples(fn.get()); ++row) {
        FunctionInfo info;
        info.name = PQgetvalue(fn.get(), row, 0);
        const int defaults = std::atoi(PQgetvalue(fn.get(), row, 1));
        const bool returnsSet = PQgetvalue(fn.get(), row, 2)[0] == 't';
        const bool returnsVoid = PQgetvalue(fn.get(), row, 3)[0] == 't';
        const bool composite = PQgetvalue(fn.get(), row, 4)[0] == 't';
        // The order decides: a function returning a set of composite rows counts as Set, not
        // Composite.
        info.returns = returnsSet    ? FunctionInfo::Returns::Set
                       : returnsVoid ? FunctionInfo::Returns::Void
                       : composite   ? FunctionInfo::Returns::Composite
                                     : FunctionInfo::Returns::Scalar;
        // Parsing without exceptions yields a discarded value on bad JSON, which is no array, so
        // the function is kept without arguments.
        const auto args = nlohmann::json::parse(PQgetvalue(fn.get(), row, 5), nullptr, false);
        if (args.is_array()) {
            for (const auto &a : args) {
                const std::string mode = a.value("mode", "i");
                if (mode == "i" || mode == "b" || mode == "v")
                    info.args.push_back({a.value("name", ""), a.value("type", ""), false});
            }
        }
        // PostgreSQL's defaults belong to the last input arguments: with three arguments and two
        // defaults, indexes 2 and 1 are marked.
        for (int k = 0; k < defaults && k < static_cast<int>(info.args.size()); ++k)
            info.args[info.args.size() - 1 - k].hasDefault = true;
        // Overloads share a name, so each gets its own entry in the multimap.
        snapshot->functions.emplace(info.name, std::move(info));
    }
    return snapshot;
}

} // namespace gateway
