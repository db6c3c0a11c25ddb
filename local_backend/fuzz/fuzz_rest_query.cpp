// Fuzz target: the REST query string, from splitting and decoding to the SQL statements. The
// input is a query string; a line after it, if any, is a Range header. Every statement must come
// out with one bound parameter per placeholder: values never become statement text.
#include "catalogue.h"
#include "http_message.h"
#include "rest_query.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

gateway::RelationInfo relation()
{
    // Column types: bigint, text, text, numeric, boolean and an array, which the gateway leaves to
    // the database.
    return gateway::RelationInfo{
        "items", {"id", "name", "code", "price", "active", "a\"b"}, {}, {20, 25, 25, 1700, 16, 1009}};
}

// Placeholders in the statement text, outside quoted identifiers and literals: an alias the
// caller chose may hold "$4" as a name, which the database reads as a name, not a parameter.
std::size_t placeholders(const std::string &sql)
{
    std::size_t count = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0; // a doubled quote closes and reopens: the same as staying inside
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '$' && i + 1 < sql.size() && sql[i + 1] >= '1' && sql[i + 1] <= '9') {
            ++count;
        }
    }
    return count;
}

void check(const gateway::Statement &st)
{
    if (placeholders(st.sql) != st.params.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const auto newline = input.find('\n');
    const std::string query = input.substr(0, newline);
    const std::string range = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    auto parsed = gateway::parseRestQuery(gateway::splitQuery(query));
    auto *rest = std::get_if<gateway::RestQuery>(&parsed);
    if (!rest)
        return 0;
    gateway::applyRangeHeader(range, *rest);
    const auto items = relation();
    if (gateway::checkColumns(*rest, items))
        return 0;
    check(gateway::buildSelect(items, *rest));
    check(gateway::buildSelectRows(items, *rest));
    (void)gateway::rowsWrittenByGateway(items, *rest);
    check(gateway::buildCount(items, *rest));
    check(gateway::buildDelete(items, true, *rest));
    check(gateway::buildUpdate(items, {"name", "price"}, "{}", false, *rest));
    check(gateway::buildInsert(items, {"name"}, true, "[]", true, *rest));
    return 0;
}
