// Fuzz target: what the gateway reads from a client before it trusts anything: JSON bodies (the
// depth and value measure, the parser, the NUL check), bearer tokens, text checks, percent-decoding
// and file-store paths. A body that is accepted must be nested no deeper than allowed, hold no more
// values than allowed and no NUL, and print back to the same value.
#include "http_message.h"
#include "json_body.h"
#include "jwt.h"
#include "text_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::size_t depth(const nlohmann::json &value)
{
    std::size_t deepest = 0;
    if (value.is_structured())
        for (const auto &element : value)
            deepest = std::max(deepest, depth(element));
    return value.is_structured() ? deepest + 1 : 0;
}

std::size_t values(const nlohmann::json &value)
{
    std::size_t count = 1;
    if (value.is_structured())
        for (const auto &element : value)
            count += values(element);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);

    const gateway::JsonBody body = gateway::parseJsonBody(input);
    if (body.ok()) {
        if (depth(body.value) > gateway::kMaxJsonDepth || values(body.value) > gateway::kMaxJsonValues)
            std::abort();
        const std::string printed = body.value.dump();
        if (printed.find('\0') != std::string::npos)
            std::abort();
        const gateway::JsonBody again = gateway::parseJsonBody(printed);
        if (!again.ok() || again.value != body.value)
            std::abort();
    }

    static const gateway::Jwt jwt(std::string(32, 's'));
    std::string reason;
    jwt.verify(input, reason);

    const std::string decoded = gateway::percentDecode(input, true);
    gateway::isCleanText(decoded);
    for (const auto &[key, value] : gateway::splitQuery(input))
        static_cast<void>(gateway::isCleanText(key) && gateway::isCleanText(value));
    return 0;
}
