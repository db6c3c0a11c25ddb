/*
 * Reads and sets HTTP headers and turns the encoded text of a URL into plain strings. Request
 * look-ups compare names exactly and rely on their being stored in lower case, while setting a
 * response header ignores case. splitQuery cuts the query first and hands the pieces to
 * percentDecode.
 */
#include "http_message.h"

#include <algorithm>
#include <cctype>

namespace gateway {

namespace {

std::string lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string HttpRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers)
        if (key == name)
            return value;
    // An absent header and one sent empty look the same here; hasHeader tells them apart.
    return {};
}

bool HttpRequest::hasHeader(const std::string &name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto &h) { return h.first == name; });
}

void HttpResponse::setHeader(const std::string &name, const std::string &value)
{
    for (auto &[key, existing] : headers) {
        if (lower(key) == lower(name)) {
            // The first spelling of the name stays and only the value changes, so a header set
            // twice is sent once.
            existing = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

void HttpResponse::json(int statusCode, std::string text)
{
    status = statusCode;
    body = std::move(text);
    hasBody = true;
    setHeader("Content-Type", "application/json; charset=utf-8");
}

std::string percentDecode(const std::string &text, bool plusIsSpace)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "%41" gives 4 * 16 + 1 = 65, the letter A. A cut-off or malformed escape such as "%4" or
        // "%zz" is kept as it stands, and decoding is a single pass: "%2541" becomes "%41".
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hex(text[i + 1]);
            const int lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> splitQuery(const std::string &query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // With start equal to the size, after a trailing '&' or for an empty query, substr still
    // yields an empty part, which is skipped.
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string part = query.substr(start, end - start);
        if (!part.empty()) {
            // Splitting before decoding keeps escaped separators in the value: "a=1%262" gives "a"
            // and "1&2". Only the first '=' divides, so "a=b=c" gives "a" and "b=c".
            const auto eq = part.find('=');
            if (eq == std::string::npos)
                pairs.emplace_back(percentDecode(part, true), std::string());
            else
                pairs.emplace_back(percentDecode(part.substr(0, eq), true),
                                   percentDecode(part.substr(eq + 1), true));
        }
        start = end + 1;
    }
    return pairs;
}

} // namespace gateway
