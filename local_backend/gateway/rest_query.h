#pragma once

#include "pg_pool.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gateway {

struct RelationInfo;
struct FunctionInfo;

// One filter: a condition on a column, or an and/or group of filters; either may be negated.
struct FilterNode {
    enum class Kind { Condition, And, Or };
    Kind kind = Kind::Condition;
    bool negated = false;
    std::string column;
    std::string op; // eq neq gt gte lt lte like ilike is in
    std::string value;
    std::vector<std::string> list; // the values of "in"
    std::vector<FilterNode> children;
};

struct SelectItem {
    std::string column; // "*" for every column
    std::string alias;  // empty: the column's own name
};

struct OrderItem {
    std::string column;
    bool descending = false;
    int nulls = 0; // -1 NULLS FIRST, 1 NULLS LAST, 0 default
};

struct RestQuery {
    std::vector<SelectItem> select;  // empty: every column
    std::vector<FilterNode> filters; // all must hold
    std::vector<OrderItem> order;
    std::optional<long long> limit;
    std::optional<long long> offset;
};

// An error answer in the REST interface's shape.
struct RestError {
    int status = 400;
    std::string code;
    std::string message;
    std::optional<std::string> details;
    std::optional<std::string> hint;
};

struct Statement {
    std::string sql;
    PgParams params;
};

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// Parses the query string of a table request strictly; names are not checked here.
std::variant<RestQuery, RestError> parseRestQuery(const QueryParams &params);

// Applies a "Range: first-last" header (anything that is not such a range is ignored).
void applyRangeHeader(const std::string &header, RestQuery &query);

// Every column named in the query must exist in the relation.
std::optional<RestError> checkColumns(const RestQuery &query, const RelationInfo &relation);

std::string quoteIdent(const std::string &name);

// Statements, built only from names found in the catalogue; every value is a bound parameter.
// Reads and representations answer one row: the rows as a JSON array text, and their number.
Statement buildSelect(const RelationInfo &relation, const RestQuery &query);
// The same read's rows themselves, in the same order, for the gateway to write as JSON
// (rowsAsJson); only for a read whose columns are all of types it writes (rowsWrittenByGateway).
Statement buildSelectRows(const RelationInfo &relation, const RestQuery &query);
bool rowsWrittenByGateway(const RelationInfo &relation, const RestQuery &query);
Statement buildCount(const RelationInfo &relation, const RestQuery &query);
Statement buildInsert(const RelationInfo &relation, const std::vector<std::string> &columns, bool bodyIsArray,
                      const std::string &body, bool representation, const RestQuery &query);
Statement buildUpdate(const RelationInfo &relation, const std::vector<std::string> &columns,
                      const std::string &body, bool representation, const RestQuery &query);
Statement buildDelete(const RelationInfo &relation, bool representation, const RestQuery &query);
// The function's answer as one JSON text (none for a function returning void).
Statement buildCall(const FunctionInfo &function, const std::vector<std::string> &argumentNames,
                    const std::string &body);

} // namespace gateway
