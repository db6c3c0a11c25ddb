/*
 * One bound, in milliseconds, for the tests' waits, which QTRY_VERIFY is redefined to use.
 */
#pragma once

#include <QTest>

namespace velmora::test {
inline constexpr int kPatience = 60'000;
}

#undef QTRY_VERIFY
/* Named from the global namespace, so it expands alike inside another one. */
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::velmora::test::kPatience)
