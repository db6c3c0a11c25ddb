#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace gateway {

// Request bodies are parsed only after their nesting was measured without recursion, so that
// copying, walking and printing the parsed value stays within a small, fixed stack depth.
constexpr std::size_t kMaxJsonDepth = 32;

struct JsonBody {
    enum class Fault {
        None,
        Invalid, // not JSON (also ill-formed UTF-8, which the parser refuses)
        TooDeep, // arrays and objects nested deeper than allowed
        NulText, // a string or key holds U+0000
    };
    nlohmann::json value;
    Fault fault = Fault::None;

    bool ok() const { return fault == Fault::None; }
};

// The deepest nesting of arrays and objects in a JSON text, counted without parsing it (texts in
// strings are skipped). Stops counting once `limit` is passed and answers limit + 1.
std::size_t jsonNestingDepth(std::string_view text, std::size_t limit);

JsonBody parseJsonBody(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

} // namespace gateway
