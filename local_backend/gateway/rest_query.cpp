/*
 * Turns a request's query string into SQL in three steps: parseRestQuery reads the parameters into
 * a RestQuery, checkColumns compares its column names with the relation, and a build function
 * writes the Statement. applyRangeHeader belongs between parsing and building, because it rewrites
 * the query's limit and offset. Inside, Cursor walks the text of a filter while the parse
 * functions grow a tree of FilterNode, and SqlBuilder later walks that tree to write the WHERE
 * clause. Filter values, paging numbers and bodies travel as numbered parameters in
 * Statement::params, and relation, column and alias names go through quoteIdent. The builders rely
 * on what the parser has established, such as known operators and groups that are not empty.
 */
#include "rest_query.h"

#include "catalogue.h"
#include "row_json.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace gateway {

namespace {

// SqlBuilder::condition must know each operator listed here: "is", "in", "like" and "ilike" have
// branches of their own, and the others are looked up in its ops map with at(), which throws for a
// name it lacks.
const std::set<std::string> kOperators = {"eq", "neq", "gt", "gte", "lt", "lte", "like", "ilike", "is", "in"};
// The same words are the keys of the tests map in SqlBuilder::condition, so a word added here
// needs its SQL test there.
const std::set<std::string> kIsValues = {"null", "not_null", "true", "false", "unknown"};

// Syntax errors of the query string share this status and code; only the message and the details
// differ, and the hint stays empty.
RestError parseError(const std::string &message, const std::string &details)
{
    return RestError{400, "PGRST100", message, details, std::nullopt};
}

std::string lowerCase(std::string text)
{
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which the bytes of UTF-8 letters can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts 1 to 17 digits and no sign. The length bound keeps std::stoll from overflowing, and
// leaves room for the sums applyRangeHeader makes of two such numbers.
bool isNumber(const std::string &text)
{
    return !text.empty() && text.size() < 18 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A cursor over the text of one filter value, for the list and group grammar:
//   group := "(" item ("," item)* ")"      item := ["not."] ("and"|"or") group | column "." condition
//   value := '"' chars with \" and \\ escapes '"' | chars up to "," or ")"
class Cursor final
{
public:
    // Keeps a reference to the text, which must outlive the cursor; a temporary string would leave
    // it dangling.
    explicit Cursor(const std::string &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool consume(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Moves past the word only on a full match, so a failed try leaves the position where it was
    // and the caller can read the same text another way.
    bool consumeWord(const std::string &word)
    {
        if (m_text.compare(m_pos, word.size(), word) != 0)
            return false;
        m_pos += word.size();
        return true;
    }
    // Returns the text before the first of the stop characters and leaves the cursor on that
    // character, for the caller to consume or refuse. Without a stop ahead, and so with empty
    // stops, it takes the rest of the text.
    std::string readUntil(const std::string &stops)
    {
        const auto end = m_text.find_first_of(stops, m_pos);
        const auto stop = end == std::string::npos ? m_text.size() : end;
        std::string part = m_text.substr(m_pos, stop - m_pos);
        m_pos = stop;
        return part;
    }
    // A list value: quoted (escapes resolved) or bare up to "," or ")".
    std::optional<std::string> readValue()
    {
        // A bare value may be empty and keeps its backslashes as they are; escapes count only
        // between quotes.
        if (!consume('"'))
            return readUntil(",)");
        std::string out;
        while (!atEnd()) {
            const char c = m_text[m_pos++];
            if (c == '\\') {
                // A backslash with nothing after it, like a quote that is not closed, makes the
                // value unreadable instead of ending it early.
                if (atEnd())
                    return std::nullopt;
                out += m_text[m_pos++];
            } else if (c == '"') {
                return out;
            } else {
                out += c;
            }
        }
        return std::nullopt;
    }

private:
    const std::string &m_text;
    std::size_t m_pos = 0;
};

// Reads "(v1,v2)" into its values. "()" gives an empty list, which is valid, while "(a,)" gives
// two values, "a" and an empty one, because a bare value may be empty. Nothing is returned when a
// parenthesis is missing or text follows a closing quote.
std::optional<std::vector<std::string>> parseList(Cursor &cur)
{
    std::vector<std::string> values;
    if (!cur.consume('('))
        return std::nullopt;
    if (cur.consume(')'))
        return values;
    for (;;) {
        auto v = cur.readValue();
        if (!v)
            return std::nullopt;
        values.push_back(*v);
        if (cur.consume(')'))
            return values;
        if (!cur.consume(','))
            return std::nullopt;
    }
}

// "[not.]op.value" after the column; inGroup: values may be quoted and end at "," or ")".
bool parseCondition(Cursor &cur, FilterNode &node, bool inGroup)
{
    if (cur.consumeWord("not."))
        node.negated = true;
    // For "not.eq.5" the word "not." is already gone, so this reads "eq" and leaves the cursor on
    // the dot before "5". A text without a dot is read whole, and the consume below then refuses
    // it.
    node.op = cur.readUntil(".");
    if (!kOperators.count(node.op) || !cur.consume('.'))
        return false;
    if (node.op == "in") {
        auto list = parseList(cur);
        if (!list)
            return false;
        node.list = std::move(*list);
        return true;
    }
    if (inGroup) {
        auto v = cur.readValue();
        if (!v)
            return false;
        node.value = std::move(*v);
    } else {
        // With no stop characters the value is the rest of the parameter, so commas, parentheses
        // and quotes in a plain filter are ordinary text: "eq.a,b" compares with "a,b".
        node.value = cur.readUntil("");
    }
    // Lower case makes "is.NULL" and "is.null" equal, and leaves the exact spelling the SQL
    // builder looks up.
    if (node.op == "is") {
        node.value = lowerCase(node.value);
        return kIsValues.count(node.value) > 0;
    }
    return true;
}

// Logic trees are parsed, checked and turned into SQL by recursion: their depth and size are
// bounded while parsing, before any of that recursion can go deep.
constexpr int kMaxGroupDepth = 16;
constexpr int kMaxConditions = 1000;

// One budget serves a whole query string. depth counts the groups open at the moment, conditions
// adds up over groups and plain filters together, and exceeded tells a tree that is too large from
// one that is badly written.
struct TreeBudget {
    int depth = 0;
    int conditions = 0;
    bool exceeded = false;
};

bool parseGroup(Cursor &cur, FilterNode &group, TreeBudget &budget);

// Reads one member of a group. In "or(a.eq.1,b.eq.2)" the head is "or" and a parenthesis follows,
// so it is a nested group; in "or.eq.1" a dot follows, so "or" is a column name.
bool parseItem(Cursor &cur, FilterNode &node, TreeBudget &budget)
{
    const bool negated = cur.consumeWord("not.");
    const std::string head = cur.readUntil(".(),");
    if ((head == "or" || head == "and") && cur.peek() == '(') {
        node.kind = head == "or" ? FilterNode::Kind::Or : FilterNode::Kind::And;
        node.negated = negated;
        return parseGroup(cur, node, budget);
    }
    // Inside a group "not." negates an operator ("col.not.eq.v") or a group, never a column.
    if (negated || head.empty() || !cur.consume('.'))
        return false;
    // The 1000th condition still passes and the next one stops the parse. An "in" list counts as
    // one condition, however many values it holds.
    if (++budget.conditions > kMaxConditions) {
        budget.exceeded = true;
        return false;
    }
    node.kind = FilterNode::Kind::Condition;
    node.column = head;
    return parseCondition(cur, node, true);
}

// Reads "(item,item)" into group.children. At least one item is required, since "()" fails in
// parseItem on its empty head; SqlBuilder relies on this, as a group without children would become
// "()" in the SQL.
bool parseGroup(Cursor &cur, FilterNode &group, TreeBudget &budget)
{
    if (!cur.consume('('))
        return false;
    if (++budget.depth > kMaxGroupDepth) {
        budget.exceeded = true;
        return false;
    }
    for (;;) {
        FilterNode child;
        if (!parseItem(cur, child, budget))
            return false;
        group.children.push_back(std::move(child));
        if (cur.consume(')')) {
            // Only a group that closes gives its level back, so groups side by side do not add up.
            // A failed group need not, because the failure ends the whole parse.
            --budget.depth;
            return true;
        }
        if (!cur.consume(','))
            return false;
    }
}

// Walks the tree depth first and stops at the first unknown column, whose name it leaves in
// missing for the error message.
bool checkNode(const FilterNode &node, const RelationInfo &relation, std::string &missing)
{
    if (node.kind == FilterNode::Kind::Condition) {
        if (!relation.hasColumn(node.column)) {
            missing = node.column;
            return false;
        }
        return true;
    }
    return std::all_of(node.children.begin(), node.children.end(),
                       [&](const FilterNode &c) { return checkNode(c, relation, missing); });
}

// Writes conditions and collects their values. It holds a reference to the statement's params, so
// text and values must come from the same builder for the placeholders to fit.
class SqlBuilder final
{
public:
    explicit SqlBuilder(PgParams &params) : m_params(params) {}

    // Stores the value and returns its placeholder: the third value stored is "$3". Requests that
    // differ only in their values thus share one statement text, which is the key
    // PgConnection::pipeline keeps its prepared statements by.
    std::string param(std::optional<std::string> value)
    {
        m_params.push_back(std::move(value));
        return "$" + std::to_string(m_params.size());
    }

    // Writes one node and, for a group, its children by recursion, which the parser's depth limit
    // keeps shallow. Negation wraps the finished test, so SQL's three-valued logic applies: "NOT
    // (_t."a" = $1)" does not match a row where the column is NULL.
    std::string condition(const FilterNode &node, const std::string &alias)
    {
        std::string sql;
        if (node.kind == FilterNode::Kind::Condition) {
            const std::string col = alias + "." + quoteIdent(node.column);
            if (node.op == "is") {
                static const std::map<std::string, std::string> tests = {{"null", "IS NULL"},
                                                                         {"not_null", "IS NOT NULL"},
                                                                         {"true", "IS TRUE"},
                                                                         {"false", "IS FALSE"},
                                                                         {"unknown", "IS UNKNOWN"}};
                sql = col + " " + tests.at(node.value);
            } else if (node.op == "in") {
                // The whole list is one array parameter, so the statement text does not change
                // with its length. An empty list matches no row.
                sql = col + " = ANY(" + param(arrayLiteral(node.list)) + ")";
            } else if (node.op == "like" || node.op == "ilike") {
                std::string pattern = node.value;
                // The asterisk stands for LIKE's percent sign, so "Beb*" is sent as "Beb%". The
                // cast to text on the column lets a pattern be used on columns of other types.
                std::replace(pattern.begin(), pattern.end(), '*', '%');
                sql = col + "::text " + (node.op == "like" ? "LIKE " : "ILIKE ") + param(pattern);
            } else {
                static const std::map<std::string, std::string> ops = {
                    {"eq", "="}, {"neq", "<>"}, {"gt", ">"}, {"gte", ">="}, {"lt", "<"}, {"lte", "<="}};
                sql = col + " " + ops.at(node.op) + " " + param(node.value);
            }
        } else {
            const char *joiner = node.kind == FilterNode::Kind::Or ? " OR " : " AND ";
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                if (i)
                    sql += joiner;
                sql += condition(node.children[i], alias);
            }
            // The parentheses keep an OR group whole when it is joined to its neighbours by AND.
            sql = "(" + sql + ")";
        }
        return node.negated ? "NOT (" + sql + ")" : sql;
    }

    // The top-level filters must all hold. Without filters there is no WHERE, and the statement
    // covers the whole relation.
    std::string where(const std::vector<FilterNode> &filters, const std::string &alias)
    {
        if (filters.empty())
            return {};
        std::string sql = " WHERE ";
        for (std::size_t i = 0; i < filters.size(); ++i) {
            if (i)
                sql += " AND ";
            sql += condition(filters[i], alias);
        }
        return sql;
    }

private:
    // Writes the values in PostgreSQL's array input form. Quoting each one keeps commas, braces,
    // empty strings and the word NULL as plain text; a"b becomes "a\"b" inside the braces.
    static std::string arrayLiteral(const std::vector<std::string> &values)
    {
        std::string out = "{";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i)
                out += ',';
            out += '"';
            for (const char c : values[i]) {
                if (c == '"' || c == '\\')
                    out += '\\';
                out += c;
            }
            out += '"';
        }
        return out + "}";
    }

    PgParams &m_params;
};

// An empty select means every column. Named columns get an explicit AS, so the alias, or else the
// column's own name, becomes the key in the JSON that json_agg builds.
std::string selectList(const RestQuery &query, const std::string &alias)
{
    if (query.select.empty())
        return alias + ".*";
    std::string sql;
    for (std::size_t i = 0; i < query.select.size(); ++i) {
        const auto &item = query.select[i];
        if (i)
            sql += ", ";
        if (item.column == "*")
            sql += alias + ".*";
        else
            sql += alias + "." + quoteIdent(item.column) + " AS " +
                   quoteIdent(item.alias.empty() ? item.column : item.alias);
    }
    return sql;
}

std::string orderClause(const RestQuery &query, const std::string &alias)
{
    if (query.order.empty())
        return {};
    std::string sql = " ORDER BY ";
    for (std::size_t i = 0; i < query.order.size(); ++i) {
        const auto &o = query.order[i];
        if (i)
            sql += ", ";
        sql += alias + "." + quoteIdent(o.column) + (o.descending ? " DESC" : " ASC");
        // Zero means the request said nothing about nulls; PostgreSQL then puts them last for ASC
        // and first for DESC.
        if (o.nulls)
            sql += o.nulls < 0 ? " NULLS FIRST" : " NULLS LAST";
    }
    return sql;
}

// The schema is written out so that the connection's search_path has no say in which relation is
// meant.
std::string qualified(const RelationInfo &relation)
{
    return "\"public\"." + quoteIdent(relation.name);
}

// Gives one row with the JSON array as text and the number of rows in it. json_agg over no rows is
// NULL, hence the coalesce to an empty array. Of the query only the select list is used here, not
// its filters, order or paging.
std::string aggregate(const std::string &inner, const RestQuery &query, const std::string &alias)
{
    return "SELECT coalesce(json_agg(_r), '[]')::text, count(*) FROM (SELECT " + selectList(query, alias) +
           " FROM " + inner + ") AS _r";
}

} // namespace

// Doubles the quotes inside the name, so a"b becomes "a""b" and cannot end the identifier early.
// Quoting also keeps upper case, which PostgreSQL would otherwise fold to lower.
std::string quoteIdent(const std::string &name)
{
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Goes through the parameters in order and returns at the first one it cannot read. Names are
// checked for form only; whether the columns exist is left to checkColumns.
std::variant<RestQuery, RestError> parseRestQuery(const QueryParams &params)
{
    RestQuery query;
    TreeBudget budget;
    for (const auto &[key, value] : params) {
        if (key == "select") {
            std::size_t start = 0;
            // The comparison includes the end of the text, so an empty value or a trailing comma
            // yields one more, empty item, which is refused below instead of being passed over.
            while (start <= value.size()) {
                auto end = value.find(',', start);
                if (end == std::string::npos)
                    end = value.size();
                std::string item = value.substr(start, end - start);
                start = end + 1;
                // Splits at the first colon: "total:amount" is column amount under the alias
                // total. In "price::text" the column would be ":text", which the check on reserved
                // characters refuses.
                const auto colon = item.find(':');
                const std::string alias = colon == std::string::npos ? std::string() : item.substr(0, colon);
                const std::string column = colon == std::string::npos ? item : item.substr(colon + 1);
                const bool plain = !column.empty() &&
                                   column.find_first_of("():!.>\" ") == std::string::npos &&
                                   alias.find_first_of("():!.>\" ") == std::string::npos;
                if (!plain || (colon != std::string::npos && (alias.empty() || column == "*")))
                    return parseError("failed to parse select parameter (" + value + ")",
                                      "only plain columns, \"*\" and alias:column are understood");
                query.select.push_back({column, alias});
            }
        } else if (key == "order") {
            std::size_t start = 0;
            while (start <= value.size()) {
                auto end = value.find(',', start);
                if (end == std::string::npos)
                    end = value.size();
                const std::string item = value.substr(start, end - start);
                start = end + 1;
                OrderItem o;
                std::vector<std::string> parts;
                std::size_t p = 0;
                while (p <= item.size()) {
                    auto dot = item.find('.', p);
                    if (dot == std::string::npos)
                        dot = item.size();
                    parts.push_back(item.substr(p, dot - p));
                    p = dot + 1;
                }
                o.column = parts[0];
                bool ok = !o.column.empty() && parts.size() <= 3;
                // For "name.desc.nullslast" the parts are name, desc and nullslast. A direction
                // counts only right after the column, while the place of nulls may follow either,
                // so "name.nullsfirst" is accepted and "name.nullsfirst.desc" is not.
                for (std::size_t i = 1; ok && i < parts.size(); ++i) {
                    if (parts[i] == "asc" && i == 1)
                        o.descending = false;
                    else if (parts[i] == "desc" && i == 1)
                        o.descending = true;
                    else if (parts[i] == "nullsfirst")
                        o.nulls = -1;
                    else if (parts[i] == "nullslast")
                        o.nulls = 1;
                    else
                        ok = false;
                }
                if (!ok)
                    return parseError("failed to parse order (" + value + ")",
                                      "expected column[.asc|.desc][.nullsfirst|.nullslast]");
                query.order.push_back(o);
            }
        } else if (key == "limit" || key == "offset") {
            if (!isNumber(value))
                return parseError("failed to parse " + key + " (" + value + ")", "expected a whole number");
            (key == "limit" ? query.limit : query.offset) = std::stoll(value);
        } else if (key == "or" || key == "and" || key == "not.or" || key == "not.and") {
            FilterNode group;
            group.negated = key.rfind("not.", 0) == 0;
            // Of the four keys accepted here, "or" and "not.or" end in r, and "and" and "not.and"
            // end in d.
            group.kind = key.size() && key.back() == 'r' ? FilterNode::Kind::Or : FilterNode::Kind::And;
            Cursor cur(value);
            // Text left after the closing parenthesis makes the whole parameter invalid.
            const bool parsed = parseGroup(cur, group, budget) && cur.atEnd();
            // Tested before parsed, which is false in this case too, so that the client learns of
            // the limit and not of a syntax error.
            if (budget.exceeded)
                return parseError("failed to parse logic tree: too deep or too large",
                                  "at most " + std::to_string(kMaxGroupDepth) + " nested groups and " +
                                      std::to_string(kMaxConditions) + " conditions");
            if (!parsed)
                return parseError(
                    "failed to parse logic tree (" + value + ")",
                    "expected (column.operator.value, ...) with reserved characters in quoted values");
            query.filters.push_back(std::move(group));
        } else if (key == "columns" || key == "on_conflict") {
            // Refused by name; otherwise the last branch would take these keys for columns to
            // filter on.
            return parseError("\"" + key + "\" is not supported by this server", key);
        } else {
            if (++budget.conditions > kMaxConditions)
                return parseError("too many filters",
                                  "at most " + std::to_string(kMaxConditions) + " conditions");
            FilterNode node;
            node.column = key;
            Cursor cur(value);
            // The test for the end matters for "in", whose list stops at its parenthesis:
            // "in.(1,2)x" is refused. The other operators read up to the end anyway.
            if (key.empty() || !parseCondition(cur, node, false) || !cur.atEnd())
                return parseError(
                    "failed to parse filter (" + value + ")",
                    "expected [not.]operator.value with operator one of eq, neq, gt, gte, lt, lte, "
                    "like, ilike, is, in");
            query.filters.push_back(std::move(node));
        }
    }
    return query;
}

// Applies a range such as "10-19", both ends included, or the open "10-". A header of another
// form, or one whose end lies before its start, is ignored and leaves the query as it was.
void applyRangeHeader(const std::string &header, RestQuery &query)
{
    const auto dash = header.find('-');
    if (dash == std::string::npos || dash == 0)
        return;
    const std::string first = header.substr(0, dash);
    const std::string last = header.substr(dash + 1);
    if (!isNumber(first) || (!last.empty() && !isNumber(last)))
        return;
    const long long from = std::stoll(first);
    std::optional<long long> count;
    if (!last.empty()) {
        const long long to = std::stoll(last);
        if (to < from)
            return;
        count = to - from + 1;
    }
    // The header's window, narrowed by any limit and offset of the query string.
    const long long offset = query.offset.value_or(0);
    // With "10-19", offset 3 and limit 5 in the query string, count is 10, the offset becomes 13,
    // 7 rows of the window remain and the limit stays 5. An offset beyond the window gives limit
    // 0, not a negative one.
    query.offset = from + offset;
    if (count) {
        const long long available = std::max<long long>(0, *count - offset);
        query.limit = query.limit ? std::min(*query.limit, available) : available;
    }
}

// Looks through the select list, then the order, then the filters, and reports the first unknown
// column under 42703, PostgreSQL's code for an undefined column. "*" is let through in the select
// list only.
std::optional<RestError> checkColumns(const RestQuery &query, const RelationInfo &relation)
{
    auto missingColumn = [&](const std::string &column) {
        return RestError{400, "42703", "column " + relation.name + "." + column + " does not exist",
                         std::nullopt, std::nullopt};
    };
    for (const auto &s : query.select)
        if (s.column != "*" && !relation.hasColumn(s.column))
            return missingColumn(s.column);
    for (const auto &o : query.order)
        if (!relation.hasColumn(o.column))
            return missingColumn(o.column);
    std::string missing;
    for (const auto &f : query.filters)
        if (!checkNode(f, relation, missing))
            return missingColumn(missing);
    return std::nullopt;
}

namespace {

// The rows a read asks for: "SELECT <columns> FROM <relation> WHERE … ORDER BY … LIMIT … OFFSET …".
std::string selectRows(const RelationInfo &relation, const RestQuery &query, SqlBuilder &b)
{
    // where() stores its values first, so with two plain comparisons the limit is $3 and the
    // offset $4.
    std::string sql = "SELECT " + selectList(query, "_t") + " FROM " + qualified(relation) + " AS _t" +
                      b.where(query.filters, "_t") + orderClause(query, "_t");
    if (query.limit)
        sql += " LIMIT " + b.param(std::to_string(*query.limit)) + "::bigint";
    if (query.offset)
        sql += " OFFSET " + b.param(std::to_string(*query.offset)) + "::bigint";
    return sql;
}

} // namespace

// Answers with one row: the page as JSON text and the number of rows in that page, after limit and
// offset. buildCount gives the number without paging.
Statement buildSelect(const RelationInfo &relation, const RestQuery &query)
{
    Statement st;
    SqlBuilder b(st.params);
    // The select list goes inside so that ordering and paging apply to the table's rows.
    st.sql = "SELECT coalesce(json_agg(_r), '[]')::text, count(*) FROM (" + selectRows(relation, query, b) +
             ") AS _r";
    return st;
}

// The same rows as buildSelect, returned one by one with their columns separate instead of
// gathered into JSON by the server.
Statement buildSelectRows(const RelationInfo &relation, const RestQuery &query)
{
    Statement st;
    SqlBuilder b(st.params);
    st.sql = selectRows(relation, query, b);
    return st;
}

// Tells whether rowJsonWritable accepts the type of every selected column. An empty select and "*"
// both stand for all the relation's columns.
bool rowsWrittenByGateway(const RelationInfo &relation, const RestQuery &query)
{
    auto writable = [&](const std::string &column) {
        // columns and columnTypes are matched by position. A column that is unknown, or has no
        // type at its position, counts as not writable.
        const auto at = std::find(relation.columns.begin(), relation.columns.end(), column);
        const auto index = static_cast<std::size_t>(at - relation.columns.begin());
        return at != relation.columns.end() && index < relation.columnTypes.size() &&
               rowJsonWritable(relation.columnTypes[index]);
    };
    if (query.select.empty())
        return std::all_of(relation.columns.begin(), relation.columns.end(), writable);
    for (const auto &item : query.select) {
        if (item.column == "*" ? !std::all_of(relation.columns.begin(), relation.columns.end(), writable)
                               : !writable(item.column))
            return false;
    }
    return true;
}

// Counts the rows that match the filters; limit, offset and order are left out, so the number is
// the total behind a page.
Statement buildCount(const RelationInfo &relation, const RestQuery &query)
{
    Statement st;
    SqlBuilder b(st.params);
    st.sql = "SELECT count(*) FROM " + qualified(relation) + " AS _t" + b.where(query.filters, "_t");
    return st;
}

// Inserts the rows of a JSON body, typed by the relation's own row type. Columns not listed are
// left out of the INSERT and take their defaults, but a listed column that one object lacks
// becomes NULL in that row. With no columns the body is not used and one row of defaults is
// written.
Statement buildInsert(const RelationInfo &relation, const std::vector<std::string> &columns, bool bodyIsArray,
                      const std::string &body, bool representation, const RestQuery &query)
{
    Statement st;
    SqlBuilder b(st.params);
    std::string insert = "INSERT INTO " + qualified(relation) + " AS _t ";
    if (columns.empty()) {
        insert += "DEFAULT VALUES";
    } else {
        std::string names, values;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) {
                names += ", ";
                values += ", ";
            }
            names += quoteIdent(columns[i]);
            values += "_b." + quoteIdent(columns[i]);
        }
        const std::string json = b.param(body) + "::json";
        // json_populate_recordset needs an array, so a single object is wrapped in one.
        insert += "(" + names + ") SELECT " + values +
                  " FROM json_populate_recordset(NULL::" + qualified(relation) + ", " +
                  (bodyIsArray ? json : "json_build_array(" + json + ")") + ") AS _b";
    }
    // With representation, the written rows come back through the CTE as JSON and a count, cut to
    // the select list. Otherwise the statement returns no rows.
    st.sql = representation ? "WITH _w AS (" + insert + " RETURNING _t.*) " + aggregate("_w", query, "_w")
                            : insert;
    return st;
}

// columns must not be empty, since SET needs at least one assignment. The body is read as a single
// record, so each matching row is joined to it once, and a listed column the body lacks is set to
// NULL.
Statement buildUpdate(const RelationInfo &relation, const std::vector<std::string> &columns,
                      const std::string &body, bool representation, const RestQuery &query)
{
    Statement st;
    SqlBuilder b(st.params);
    std::string sets;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            sets += ", ";
        // The column to the left of the equals sign has no alias, as PostgreSQL does not accept
        // one there.
        sets += quoteIdent(columns[i]) + " = _b." + quoteIdent(columns[i]);
    }
    // The body is stored before the filters, so it is $1 and the filter values start at $2.
    const std::string json = b.param(body) + "::json";
    std::string update = "UPDATE " + qualified(relation) + " AS _t SET " + sets +
                         " FROM json_populate_record(NULL::" + qualified(relation) + ", " + json + ") AS _b" +
                         b.where(query.filters, "_t");
    st.sql = representation ? "WITH _w AS (" + update + " RETURNING _t.*) " + aggregate("_w", query, "_w")
                            : update;
    return st;
}

// With representation, RETURNING hands back the rows as they were before their removal.
Statement buildDelete(const RelationInfo &relation, bool representation, const RestQuery &query)
{
    Statement st;
    SqlBuilder b(st.params);
    std::string del = "DELETE FROM " + qualified(relation) + " AS _t" + b.where(query.filters, "_t");
    st.sql = representation ? "WITH _w AS (" + del + " RETURNING _t.*) " + aggregate("_w", query, "_w") : del;
    return st;
}

// Calls with named arguments, so parameters left out of argumentNames take the function's own
// defaults. Each name must be among function.args, because the result of the lookup is
// dereferenced directly.
Statement buildCall(const FunctionInfo &function, const std::vector<std::string> &argumentNames,
                    const std::string &body)
{
    Statement st;
    SqlBuilder b(st.params);
    const std::string fn = "\"public\"." + quoteIdent(function.name);
    std::string call, from;
    // A function whose one parameter is unnamed JSON receives the body as it stands, whatever
    // argumentNames holds.
    const bool wholeBody = function.args.size() == 1 && function.args[0].name.empty() &&
                           (function.args[0].type == "json" || function.args[0].type == "jsonb");
    if (wholeBody) {
        call = fn + "(" + b.param(body) + "::" + function.args[0].type + ")";
    } else if (argumentNames.empty()) {
        call = fn + "()";
    } else {
        std::string definitions, arguments;
        for (const auto &name : argumentNames) {
            const auto arg = std::find_if(function.args.begin(), function.args.end(),
                                          [&](const FunctionArg &a) { return a.name == name; });
            if (!definitions.empty()) {
                definitions += ", ";
                arguments += ", ";
            }
            definitions += quoteIdent(arg->name) + " " + arg->type;
            arguments += quoteIdent(arg->name) + " := _a." + quoteIdent(arg->name);
        }
        call = fn + "(" + arguments + ")";
        // The body's keys become typed columns of _a. For an integer argument n the call reads "n"
        // := _a."n", with "n" integer in the column definitions.
        from = "json_to_record(" + b.param(body) + "::json) AS _a(" + definitions + ")";
    }
    // Apart from Void, the result is JSON in one text column: a value, an object or an array. A
    // set without rows gives an empty array. LATERAL lets the function in FROM read the columns of
    // _a.
    switch (function.returns) {
    case FunctionInfo::Returns::Void:
        st.sql = "SELECT " + call + (from.empty() ? "" : " FROM " + from);
        break;
    case FunctionInfo::Returns::Scalar:
        st.sql = "SELECT to_json(" + call + ")::text" + (from.empty() ? "" : " FROM " + from);
        break;
    case FunctionInfo::Returns::Composite:
        st.sql = "SELECT row_to_json(_r)::text FROM " + (from.empty() ? "" : from + ", LATERAL ") + call +
                 " AS _r";
        break;
    case FunctionInfo::Returns::Set:
        st.sql = "SELECT coalesce(json_agg(_r), '[]')::text FROM " +
                 (from.empty() ? "" : from + ", LATERAL ") + call + " AS _r";
        break;
    }
    return st;
}

} // namespace gateway
