#pragma once

#include "open_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gateway {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string target;                                     // as sent: path and query
    std::string path;                                       // percent-decoded
    std::vector<std::pair<std::string, std::string>> query; // decoded, in the order sent
    HeaderList headers;                                     // names lower-cased
    std::string body;                                       // a body read into memory
    std::string bodyFile;       // a body streamed to a file: its path (see RequestHandler)
    std::uint64_t bodySize = 0; // bytes of either kind of body
    std::string peerAddress;    // the client's address as the connection shows it

    // Value of the first header with this (lower-case) name; empty when absent.
    std::string header(const std::string &name) const;
    bool hasHeader(const std::string &name) const;
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    std::string body;
    bool hasBody = true;          // false: no Content-Type is sent (204 and the like)
    std::optional<OpenFile> file; // when set, the body is this file's content
    bool closeConnection = false; // the connection ends after this answer

    void setHeader(const std::string &name, const std::string &value);
    void json(int statusCode, std::string text);
};

// Decodes %XX escapes; with plusIsSpace a '+' becomes a blank (query components).
std::string percentDecode(const std::string &text, bool plusIsSpace);

// Splits "a=1&b=2" into decoded pairs, in order.
std::vector<std::pair<std::string, std::string>> splitQuery(const std::string &query);

} // namespace gateway
