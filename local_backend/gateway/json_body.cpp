/*
 * Measures a JSON text in one flat scan and hands it to the parser only if its nesting and value
 * count stay within the limits, so an oversized body is refused before a tree is built for it. The
 * parsed tree is then walked for U+0000. A text that fails at any stage leaves a null value beside
 * its fault.
 */
#include "json_body.h"

namespace gateway {

namespace {

// The value's depth is bounded by the caller's check, so this recursion is too.
bool holdsNul(const nlohmann::json &value)
{
    if (value.is_string())
        return value.get_ref<const std::string &>().find('\0') != std::string::npos;
    if (value.is_object()) {
        for (const auto &item : value.items())
            if (item.key().find('\0') != std::string::npos || holdsNul(item.value()))
                return true;
        return false;
    }
    if (value.is_array()) {
        for (const auto &element : value)
            if (holdsNul(element))
                return true;
    }
    return false;
}

} // namespace

// For [1,{"a":2}] the count starts at 1 and the bracket, comma and brace raise it to 4, with depth
// 2. An empty [] counts 2, one more than it holds.
JsonMeasure measureJson(std::string_view text, std::size_t maxDepth, std::size_t maxValues)
{
    JsonMeasure measure;
    measure.values = text.empty() ? 0 : 1;
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > measure.depth) {
                measure.depth = depth;
                if (measure.depth > maxDepth)
                    return measure;
            }
            [[fallthrough]];
        case ',':
            // A value starts an array or object, or follows a comma.
            if (++measure.values > maxValues)
                return measure;
            break;
        case ']':
        case '}':
            // A stray closer must not wrap the unsigned depth round; the parser refuses such text
            // later.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return measure;
}

JsonBody parseJsonBody(std::string_view text, std::size_t maxDepth, std::size_t maxValues)
{
    JsonBody body;
    const JsonMeasure measure = measureJson(text, maxDepth, maxValues);
    if (measure.depth > maxDepth) {
        body.fault = JsonBody::Fault::TooDeep;
        return body;
    }
    if (measure.values > maxValues) {
        body.fault = JsonBody::Fault::TooMany;
        return body;
    }
    // With false as the last argument, a syntax error yields a discarded value instead of an
    // exception.
    body.value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (body.value.is_discarded()) {
        body.value = nullptr;
        body.fault = JsonBody::Fault::Invalid;
    } else if (holdsNul(body.value)) {
        body.value = nullptr;
        body.fault = JsonBody::Fault::NulText;
    }
    return body;
}

} // namespace gateway
