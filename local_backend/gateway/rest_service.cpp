#include "rest_service.h"

#include "gateway_context.h"
#include "json_body.h"
#include "refusal_words.h"
#include "row_json.h"
#include "value_errors.h"

#include <functional>
#include <libpq-fe.h>
#include <optional>
#include <set>
#include <string_view>

namespace gateway {

namespace {

using json = nlohmann::json;

struct Preferences {
    bool representation = false;
    bool exactCount = false;
};

Preferences preferences(const HttpRequest &req)
{
    Preferences p;
    for (const auto &[name, value] : req.headers) {
        if (name != "prefer")
            continue;
        std::size_t start = 0;
        while (start <= value.size()) {
            auto end = value.find(',', start);
            if (end == std::string::npos)
                end = value.size();
            std::string token = value.substr(start, end - start);
            start = end + 1;
            token.erase(0, token.find_first_not_of(' '));
            token.erase(token.find_last_not_of(' ') + 1);
            if (token == "return=representation")
                p.representation = true;
            else if (token == "return=minimal")
                p.representation = false;
            else if (token == "count=exact")
                p.exactCount = true;
        }
    }
    return p;
}

int statusFor(const std::string &state, bool withUserToken)
{
    auto starts = [&](const char *prefix) { return state.rfind(prefix, 0) == 0; };
    if (state == "23503" || state == "23505")
        return 409;
    if (state == "42501")
        return withUserToken ? 403 : 401;
    if (state == "42883" || state == "42P01")
        return 404;
    if (state == "25006")
        return 405;
    if (state == "P0001")
        return 400;
    if (state.size() == 5 && starts("PT")) {
        const int code = std::atoi(state.c_str() + 2);
        return code >= 100 && code <= 599 ? code : 500;
    }
    // The database cannot be reached, is shutting down or starting, or is out of resources.
    if (starts("08") || starts("53") || state == "57P01" || state == "57P02" || state == "57P03")
        return 503;
    if (starts("0L") || starts("0P") || starts("28"))
        return 403;
    if (state == "42P17" || state == "53400" || starts("09") || starts("25") || starts("2D") ||
        starts("38") || starts("39") || starts("3B") || starts("40") || starts("54") || starts("55") ||
        starts("57") || starts("58") || starts("F0") || starts("HV") || starts("XX") || starts("P0"))
        return 500;
    return 400;
}

// The answer while the database cannot be reached: the hosted interface's code, in words.
const RestError kUnavailable{503, "PGRST000", kUnreachableWords, std::nullopt, std::nullopt};

json optionalText(const std::optional<std::string> &text)
{
    return text ? json(*text) : json(nullptr);
}

// Runs work inside one transaction carrying the caller's role, claims and headers; a failure is
// answered in the interface's error shape.
bool inTransaction(GatewayContext &ctx, const HttpRequest &req, const Caller &caller, HttpResponse &res,
                   const std::function<bool(PgConnection &, PgError &)> &work)
{
    PgError error;
    switch (ctx.inTransaction(req, caller, work, error)) {
    case GatewayContext::Outcome::Committed:
        return true;
    case GatewayContext::Outcome::Unavailable:
        RestService::sendError(res, kUnavailable);
        return false;
    case GatewayContext::Outcome::Failed:
        if (!error.sqlState.empty())
            RestService::sendError(res, RestService::fromPgError(error, caller.role == "authenticated"));
        return false;
    }
    return false;
}

// The statements in one transaction as the caller, sent with BEGIN, the settings and COMMIT in a
// single round trip; nullopt after a failure, which is answered in the interface's error shape.
// The statements are moved along, not copied: a parameter may be a body of megabytes.
std::optional<std::vector<PgResult>> runStatements(GatewayContext &ctx, const HttpRequest &req,
                                                   const Caller &caller, HttpResponse &res,
                                                   std::vector<Statement> statements)
{
    std::vector<std::pair<std::string, PgParams>> batch;
    for (auto &st : statements)
        batch.emplace_back(std::move(st.sql), std::move(st.params));
    statements.clear();
    std::vector<PgResult> results;
    PgError error;
    switch (ctx.runStatements(req, caller, std::move(batch), results, error)) {
    case GatewayContext::Outcome::Committed:
        return results;
    case GatewayContext::Outcome::Unavailable:
        RestService::sendError(res, kUnavailable);
        return std::nullopt;
    case GatewayContext::Outcome::Failed:
        RestService::sendError(res, RestService::fromPgError(error, caller.role == "authenticated"));
        return std::nullopt;
    }
    return std::nullopt;
}

// A body the database must never see: not JSON, nested too deeply, holding more values than a
// parse may take, or holding a NUL character (which PostgreSQL text cannot store). Answered as the
// hosted interface answers such bodies.
std::optional<RestError> bodyFault(const JsonBody &body)
{
    switch (body.fault) {
    case JsonBody::Fault::None:
        return std::nullopt;
    case JsonBody::Fault::Invalid:
        return RestError{400, "PGRST102", "Empty or invalid json", std::nullopt, std::nullopt};
    case JsonBody::Fault::TooDeep:
        return RestError{400, "PGRST102", "Empty or invalid json",
                         "Arrays and objects may be nested at most " + std::to_string(kMaxJsonDepth) +
                             " deep",
                         std::nullopt};
    case JsonBody::Fault::TooMany:
        return RestError{413, "PGRST413", "Payload too large",
                         "A body may hold at most " + std::to_string(kMaxJsonValues) + " values",
                         std::nullopt};
    case JsonBody::Fault::NulText:
        return RestError{400, "22P05", "unsupported Unicode escape sequence",
                         "\\u0000 cannot be converted to text.", std::nullopt};
    }
    return std::nullopt;
}

// The keys of a JSON object body, or of every object of an array body, in first-seen order.
std::optional<RestError> bodyColumns(const json &body, std::vector<std::string> &columns)
{
    std::set<std::string> seen;
    auto take = [&](const json &object) -> bool {
        if (!object.is_object())
            return false;
        for (const auto &item : object.items())
            if (seen.insert(item.key()).second)
                columns.push_back(item.key());
        return true;
    };
    bool ok = true;
    if (body.is_array()) {
        for (const auto &element : body)
            ok = ok && take(element);
    } else {
        ok = take(body);
    }
    if (!ok)
        return RestError{400, "PGRST102", "All object keys must match", std::nullopt, std::nullopt};
    return std::nullopt;
}

// The values of a column that a list's rows name (their texts), as a JSON array, for the database to
// take the turns they stand for in key order before the list's first row takes a number: the
// tables of new orders (sql/30_triggers.sql, app.list_table_turns) and the sectors of new tables
// (app.list_sector_turns); empty for a single row or rows without the column.
std::string listedKeys(const json &body, const char *column)
{
    if (!body.is_array() || body.size() < 2)
        return {};
    json keys = json::array();
    for (const auto &row : body) {
        const auto key = row.find(column);
        if (key != row.end() && key->is_string())
            keys.push_back(*key);
    }
    return keys.empty() ? std::string() : keys.dump();
}

} // namespace

void RestService::sendError(HttpResponse &res, const RestError &error)
{
    json body = {{"code", error.code},
                 {"details", optionalText(error.details)},
                 {"hint", optionalText(error.hint)},
                 {"message", error.message}};
    res.headers.clear();
    res.json(error.status, body.dump(-1, ' ', false, json::error_handler_t::replace));
}

RestError RestService::fromPgError(const PgError &error, bool withUserToken)
{
    RestError answer{statusFor(error.sqlState, withUserToken), error.sqlState, error.message, error.detail,
                     error.hint};
    // A refused value is the request's fault, said in the words the client shows (54000 would
    // otherwise be a 500 although nothing is wrong with the server).
    if (auto words = valueErrorWords(error.sqlState, error.message, error.detail)) {
        answer.status = 400;
        answer.message = std::move(words->message);
        answer.details = std::move(words->details);
        answer.hint = std::nullopt;
    } else if (auto refusal = refusalWords(error.sqlState, error.message, error.detail)) {
        // Taken, gone, held by another request or out of time: the status and code the hosted
        // interface gives them, in words the client can show.
        answer.message = std::move(refusal->message);
        answer.details = std::move(refusal->details);
        answer.hint = std::nullopt;
    } else if (answer.status == 503) {
        // The database went away under the request: its code, and words in place of libpq's or
        // the server's English.
        answer.message = outageWords(error.sqlState);
        answer.details = std::nullopt;
        answer.hint = std::nullopt;
    }
    return answer;
}

void RestService::handleTable(const std::string &name, const HttpRequest &req, HttpResponse &res)
{
    std::string reason;
    const auto caller = m_context.caller(req, reason);
    if (!caller) {
        res.setHeader("WWW-Authenticate",
                      "Bearer error=\"invalid_token\", error_description=\"" + reason + "\"");
        RestError e{401, "PGRST301", reason, std::nullopt, std::nullopt};
        json body = {{"code", e.code}, {"details", nullptr}, {"hint", nullptr}, {"message", e.message}};
        res.json(401, body.dump());
        return;
    }
    auto parsed = parseRestQuery(req.query);
    if (auto *error = std::get_if<RestError>(&parsed))
        return sendError(res, *error);
    RestQuery query = std::get<RestQuery>(std::move(parsed));

    auto snapshot = m_context.catalogue.current();
    if (!snapshot)
        return sendError(res, kUnavailable);
    auto found = snapshot->relations.find(name);
    if (found == snapshot->relations.end()) {
        snapshot = m_context.catalogue.refreshed();
        if (!snapshot)
            return sendError(res, kUnavailable);
        found = snapshot->relations.find(name);
    }
    if (found == snapshot->relations.end())
        return sendError(res, {404, "42P01", "relation \"public." + name + "\" does not exist", std::nullopt,
                               std::nullopt});
    const RelationInfo &relation = found->second;
    if (auto error = checkColumns(query, relation))
        return sendError(res, *error);

    const Preferences prefer = preferences(req);
    const bool singular = req.header("accept") == "application/vnd.pgrst.object+json";
    if (singular)
        res.setHeader("Content-Type", "application/vnd.pgrst.object+json; charset=utf-8");

    // Answers a list of rows (JSON array text) the way the request asked.
    auto answerList = [&](std::string rows, long long count, int status, const std::string &range,
                          PgError &error) -> bool {
        if (singular && count != 1) {
            error = {};
            sendError(res, {406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                            "The result contains " + std::to_string(count) + " rows", std::nullopt});
            return false;
        }
        // A list of a single row is "[<row>]": the row is the text inside the brackets.
        if (singular && rows.size() >= 2 && rows.front() == '[' && rows.back() == ']')
            rows = rows.substr(1, rows.size() - 2);
        res.json(status, std::move(rows));
        if (singular)
            res.setHeader("Content-Type", "application/vnd.pgrst.object+json; charset=utf-8");
        if (!range.empty())
            res.setHeader("Content-Range", range);
        return true;
    };
    // Answers the aggregate row (JSON array text, row count) the way the request asked.
    auto answerRows = [&](PGresult *result, int status, const std::string &range, PgError &error) -> bool {
        return answerList(
            std::string(PQgetvalue(result, 0, 0), static_cast<std::size_t>(PQgetlength(result, 0, 0))),
            std::atoll(PQgetvalue(result, 0, 1)), status, range, error);
    };

    if (req.method == "GET" || req.method == "HEAD") {
        applyRangeHeader(req.header("range"), query);
        // The rows are written as JSON here when every column is of a type the gateway writes, and
        // aggregated by the database otherwise. Rows that come back of other types than the
        // catalogue said (the schema changed since it was read) are read again, aggregated.
        std::optional<std::vector<PgResult>> results;
        std::string rows;
        long long count = 0;
        for (const bool here : {rowsWrittenByGateway(relation, query), false}) {
            std::vector<Statement> statements;
            statements.push_back(here ? buildSelectRows(relation, query) : buildSelect(relation, query));
            m_context.logStatement(statements.front().sql);
            if (prefer.exactCount)
                statements.push_back(buildCount(relation, query));
            results = runStatements(m_context, req, *caller, res, std::move(statements));
            if (!results)
                return;
            PGresult *result = (*results)[0].get();
            if (!here) {
                rows.assign(PQgetvalue(result, 0, 0), static_cast<std::size_t>(PQgetlength(result, 0, 0)));
                count = std::atoll(PQgetvalue(result, 0, 1));
                break;
            }
            if (auto written = rowsAsJson(result)) {
                rows = std::move(*written);
                count = PQntuples(result);
                break;
            }
        }
        std::string total = "*";
        long long totalCount = -1;
        if (prefer.exactCount) {
            totalCount = std::atoll(PQgetvalue((*results)[1].get(), 0, 0));
            total = std::to_string(totalCount);
        }
        const long long first = query.offset.value_or(0);
        const std::string range =
            count > 0 ? std::to_string(first) + "-" + std::to_string(first + count - 1) + "/" + total
                      : "*/" + total;
        int status = 200;
        if (totalCount >= 0 && first + count < totalCount && !singular)
            status = 206;
        PgError ignored;
        answerList(std::move(rows), count, status, range, ignored);
        return;
    }

    // A change answered as one object is undone when it touched another number of rows, so its
    // statement and the decision share the transaction; any other change goes out in one batch.
    // `before` runs first in the same transaction (a setting the change's triggers read).
    auto runChange = [&](Statement st, const std::function<bool(PGresult *, PgError &)> &answer,
                         std::optional<Statement> before = std::nullopt) {
        m_context.logStatement(st.sql);
        if (singular) {
            inTransaction(m_context, req, *caller, res, [&](PgConnection &conn, PgError &error) {
                if (before && !conn.exec(before->sql, before->params, error))
                    return false;
                auto result = conn.exec(st.sql, st.params, error);
                return result && answer(result.get(), error);
            });
            return;
        }
        std::vector<Statement> statements;
        if (before)
            statements.push_back(std::move(*before));
        statements.push_back(std::move(st));
        const auto results = runStatements(m_context, req, *caller, res, std::move(statements));
        PgError ignored;
        if (results)
            answer(results->back().get(), ignored);
    };

    if (req.method == "DELETE") {
        runChange(buildDelete(relation, prefer.representation, query), [&](PGresult *result, PgError &error) {
            if (prefer.representation)
                return answerRows(result, 200, "*/*", error);
            res.status = 204;
            res.hasBody = false;
            res.setHeader("Content-Range", "*/*");
            return true;
        });
        return;
    }

    if (req.method != "POST" && req.method != "PATCH") {
        res.setHeader("Allow", "GET, POST, PATCH, DELETE");
        return sendError(
            res, {405, "PGRST117", "Unsupported HTTP method: " + req.method, std::nullopt, std::nullopt});
    }
    if (req.body.size() > m_context.config.maxJsonBody)
        return sendError(res, {413, "PGRST413", "Payload too large", std::nullopt, std::nullopt});
    std::vector<std::string> columns;
    bool bodyIsArray = false;
    std::size_t bodyRows = 0;
    std::string tables;
    std::string sectors;
    {
        // The parse tells the columns and rows only, and goes before the body is copied for the
        // database: a large body's handling holds the two no longer than one after the other.
        const JsonBody parsedBody = parseJsonBody(req.body);
        if (auto fault = bodyFault(parsedBody))
            return sendError(res, *fault);
        const json &body = parsedBody.value;
        if (!(body.is_object() || body.is_array()) || (req.method == "PATCH" && !body.is_object()))
            return sendError(res, {400, "PGRST102", "Empty or invalid json", std::nullopt, std::nullopt});
        if (auto error = bodyColumns(body, columns))
            return sendError(res, *error);
        bodyIsArray = body.is_array();
        bodyRows = bodyIsArray ? body.size() : 1;
        tables = listedKeys(body, "table_id");
        sectors = listedKeys(body, "sector_id");
    }
    for (const auto &column : columns)
        if (!relation.hasColumn(column))
            return sendError(
                res, {400, "PGRST204",
                      "Could not find the '" + column + "' column of '" + name + "' in the schema cache",
                      std::nullopt, std::nullopt});

    if (req.method == "POST") {
        if (bodyRows == 0) {
            res.status = 201;
            if (prefer.representation)
                res.json(201, "[]");
            else
                res.hasBody = false;
            return;
        }
        // How many rows the body holds, for the database's bound on the rows of one request
        // (sql/83_request_rows.sql), which it can then check before the first row is written; and
        // the tables and sectors a list names, whose turns it then takes before the list's first
        // number.
        Statement rows{
            "SELECT set_config('request.rows', $1, true), set_config('request.table_ids', $2, true), "
            "set_config('request.sector_ids', $3, true)",
            {std::to_string(bodyRows), std::move(tables), std::move(sectors)}};
        runChange(
            buildInsert(relation, columns, bodyIsArray, req.body, prefer.representation, query),
            [&](PGresult *result, PgError &error) {
                if (prefer.representation)
                    return answerRows(result, 201, "*/*", error);
                res.status = 201;
                res.hasBody = false;
                res.setHeader("Content-Range", "*/*");
                return true;
            },
            std::move(rows));
        return;
    }

    // PATCH
    if (columns.empty()) {
        if (prefer.representation)
            res.json(200, "[]");
        else {
            res.status = 204;
            res.hasBody = false;
        }
        return;
    }
    runChange(buildUpdate(relation, columns, req.body, prefer.representation, query),
              [&](PGresult *result, PgError &error) {
                  const long long changed = prefer.representation ? std::atoll(PQgetvalue(result, 0, 1))
                                                                  : std::atoll(PQcmdTuples(result));
                  const std::string range = changed > 0 ? "0-" + std::to_string(changed - 1) + "/*" : "*/*";
                  if (prefer.representation)
                      return answerRows(result, 200, range, error);
                  res.status = 204;
                  res.hasBody = false;
                  res.setHeader("Content-Range", range);
                  return true;
              });
}

void RestService::handleCall(const std::string &name, const HttpRequest &req, HttpResponse &res)
{
    std::string reason;
    const auto caller = m_context.caller(req, reason);
    if (!caller) {
        res.setHeader("WWW-Authenticate",
                      "Bearer error=\"invalid_token\", error_description=\"" + reason + "\"");
        json body = {{"code", "PGRST301"}, {"details", nullptr}, {"hint", nullptr}, {"message", reason}};
        res.json(401, body.dump());
        return;
    }
    if (req.method != "POST")
        return sendError(
            res, {405, "PGRST117", "Unsupported HTTP method: " + req.method, std::nullopt, std::nullopt});
    if (req.body.size() > m_context.config.maxJsonBody)
        return sendError(res, {413, "PGRST413", "Payload too large", std::nullopt, std::nullopt});
    static const std::string kNoArguments = "{}";
    const std::string &text = req.body.empty() ? kNoArguments : req.body;
    std::vector<std::string> keys;
    {
        // Only the argument names are needed: the parse goes before the body is copied for the
        // database.
        const JsonBody parsed = parseJsonBody(text);
        if (auto fault = bodyFault(parsed))
            return sendError(res, *fault);
        const json &body = parsed.value;
        if (!body.is_object())
            return sendError(res, {400, "PGRST102", "Empty or invalid json", std::nullopt, std::nullopt});
        for (const auto &item : body.items())
            keys.push_back(item.key()); // sorted by the JSON library
    }

    auto fits = [&](const FunctionInfo &f) {
        if (f.args.size() == 1 && f.args[0].name.empty() &&
            (f.args[0].type == "json" || f.args[0].type == "jsonb"))
            return true;
        for (const auto &key : keys)
            if (std::none_of(f.args.begin(), f.args.end(),
                             [&](const FunctionArg &a) { return a.name == key; }))
                return false;
        return std::all_of(f.args.begin(), f.args.end(), [&](const FunctionArg &a) {
            return a.hasDefault || std::find(keys.begin(), keys.end(), a.name) != keys.end();
        });
    };
    auto candidates = [&](const CatalogueSnapshot &snapshot) {
        std::vector<const FunctionInfo *> matches;
        const auto [begin, end] = snapshot.functions.equal_range(name);
        for (auto it = begin; it != end; ++it)
            if (fits(it->second))
                matches.push_back(&it->second);
        return matches;
    };
    auto snapshot = m_context.catalogue.current();
    if (!snapshot)
        return sendError(res, kUnavailable);
    auto matches = candidates(*snapshot);
    if (matches.empty()) {
        snapshot = m_context.catalogue.refreshed();
        if (!snapshot)
            return sendError(res, kUnavailable);
        matches = candidates(*snapshot);
    }
    if (matches.empty()) {
        std::string list;
        for (const auto &key : keys)
            list += (list.empty() ? "" : ", ") + key;
        const std::string signature =
            keys.empty() ? "public." + name + " without parameters" : "public." + name + "(" + list + ")";
        return sendError(
            res,
            {404, "PGRST202", "Could not find the function " + signature + " in the schema cache",
             "Searched for the function " + signature + ", but no matches were found in the schema cache.",
             std::nullopt});
    }
    if (matches.size() > 1)
        return sendError(
            res, {300, "PGRST203",
                  "Could not choose the best candidate function between overloads of public." + name,
                  std::nullopt, "Try renaming the parameters or the function itself in the database"});
    const FunctionInfo &function = *matches.front();
    std::vector<Statement> statements;
    statements.push_back(buildCall(function, keys, text));
    m_context.logStatement(statements.front().sql);
    const auto results = runStatements(m_context, req, *caller, res, std::move(statements));
    if (!results)
        return;
    PGresult *result = (*results)[0].get();
    if (function.returns == FunctionInfo::Returns::Void) {
        res.status = 204;
        res.hasBody = false;
        return;
    }
    const bool empty = PQntuples(result) == 0 || PQgetisnull(result, 0, 0);
    res.json(200, empty ? "null" : PQgetvalue(result, 0, 0));
}

} // namespace gateway
