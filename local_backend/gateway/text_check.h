#pragma once

#include <string_view>

namespace gateway {

// Text that may enter the database or a file name: well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF) and no NUL, which PostgreSQL text cannot hold and C strings
// would cut short.
bool isCleanText(std::string_view text);

} // namespace gateway
