#pragma once

#include "value_errors.h"

#include <optional>
#include <string>

namespace gateway {

// The database's refusals of a request that meets other data or other requests, which PostgreSQL
// words in English: a value that must be unique and is taken (23505), a row that points at one that
// is gone or that others still point at (23503), two transactions that waited for each other
// (40P01) or changed the same rows (40001), a row another request holds (55P03) and a statement
// that ran out of time (57014). The client shows an error's message, so these are said in Spanish.
// A unique or foreign-key refusal keeps the constraint's name at the end of the message, written as
// PostgreSQL writes it (for a row others point at, `"<constraint>" on table "<table>"`): the
// client finds its own words for a refusal by that name in the message, as in the hosted
// interface's English one. Nothing for any other code.
std::optional<ErrorWords> refusalWords(const std::string &sqlState, const std::string &message,
                                       const std::optional<std::string> &detail);

// What every service answers, in its own shape, when no connection to the database could be had
// (it is down, starting, shutting down or out of connections): nothing of the request was done.
inline constexpr const char *kUnreachableWords =
    "No se puede conectar con la base de datos en este momento; vuelve a intentarlo en unos segundos.";

// The words of an outage met by a statement (the connection classes 08, the server's shutdown or
// crash 57P01 to 57P03, its lack of resources 53): in PostgreSQL's and libpq's English otherwise,
// whatever the service. A connection lost under way may have done the request or not.
std::string outageWords(const std::string &sqlState);

} // namespace gateway
