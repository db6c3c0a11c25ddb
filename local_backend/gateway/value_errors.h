#pragma once

#include <optional>
#include <string>

namespace gateway {

// A refusal of the database in Spanish: the message the client shows, and the details (none when
// they would say nothing a person can act on).
struct ErrorWords {
    std::string message;
    std::optional<std::string> details;
};

// The database's refusals of a value itself, which PostgreSQL words in English: a number beyond
// what its column holds (22003), a text that is no number, identifier or date (22P02, 22007,
// 22008), a text longer than its column (22001) or too large for an index (54000). The client
// shows an error's message to the person who typed the value, so these are said in Spanish.

// The Spanish words for such a refusal, from its code and the database's own message and detail;
// nothing for any other code. A number out of range that the schema refused itself, naming the
// figure in Spanish, keeps its words.
std::optional<ErrorWords> valueErrorWords(const std::string &sqlState, const std::string &message,
                                          const std::optional<std::string> &detail);

} // namespace gateway
