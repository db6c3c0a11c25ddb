#pragma once

#include <optional>
#include <string>

typedef struct pg_result PGresult;

namespace gateway {

// Lists are written by the gateway from the rows' text rather than by json_agg in the database:
// for a list of tens of thousands of rows the database spends twice as long turning them into JSON
// as producing them. The text written is byte for byte what PostgreSQL's json_agg of the rows
// writes, so the answers are the same whichever writes them.

// Whether a column of this type (its base type's OID, as the server describes result columns) is
// written here: booleans, numbers, texts, identifiers, dates and times, json and jsonb. Arrays,
// records and any other type are left to the database.
bool rowJsonWritable(unsigned typeOid);

// The rows of a read as `coalesce(json_agg(_r), '[]')::text` writes them, with the columns'
// names as keys. Dates and times must come in the ISO output style. Nothing when a column is of a
// type that is not written here, or a value is not in the form its type's output has.
std::optional<std::string> rowsAsJson(const PGresult *result);

} // namespace gateway
