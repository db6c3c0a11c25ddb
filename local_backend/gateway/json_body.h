#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace gateway {

// Request bodies are parsed only after their nesting was measured without recursion, so that
// copying, walking and printing the parsed value stays within a small, fixed stack depth.
constexpr std::size_t kMaxJsonDepth = 32;
// The same measure counts the values a body holds (each array, object and item of one): a value
// takes up to about 100 bytes once parsed, whatever its text, so this keeps a body's parse within
// some 10 MB beside its text. A client's body holds the fields of the rows a person entered, far
// fewer.
constexpr std::size_t kMaxJsonValues = 100000;

struct JsonBody {
    enum class Fault {
        None,
        Invalid, // not JSON (also ill-formed UTF-8, which the parser refuses)
        TooDeep, // arrays and objects nested deeper than allowed
        TooMany, // more values than allowed
        NulText, // a string or key holds U+0000
    };
    nlohmann::json value;
    Fault fault = Fault::None;

    bool ok() const { return fault == Fault::None; }
};

struct JsonMeasure {
    std::size_t depth = 0;  // the deepest nesting of arrays and objects
    std::size_t values = 0; // at most: every array, object and comma counts, and one more
};

// A JSON text measured without parsing it (texts in strings are skipped). Stops once either limit
// is passed, with that figure at its limit + 1.
JsonMeasure measureJson(std::string_view text, std::size_t maxDepth, std::size_t maxValues);

JsonBody parseJsonBody(std::string_view text, std::size_t maxDepth = kMaxJsonDepth,
                       std::size_t maxValues = kMaxJsonValues);

} // namespace gateway
