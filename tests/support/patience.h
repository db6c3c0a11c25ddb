#pragma once

// How long a test waits for what it expects: a widget to show, an answer to come, a step against
// the stand-in or a process of its own to end. A passing run never waits it out, since each wait
// ends as soon as its condition holds; it is long because the suite runs beside other work (a
// build, a browser, other tests at once), where a step that takes milliseconds alone may take
// tens of seconds. A shorter bound would let the machine's load, not the product, decide a result.
//
// Every wait uses it, and every file that waits includes this header: QTest::qWaitFor and
// QTest::qWaitForWindowExposed/Active take it as their bound, and Qt's own forms of QTRY_VERIFY,
// QTRY_VERIFY2 and QTRY_COMPARE (and its _EQ.._GE), which wait 5 s, wait it here. A step that is
// itself long work (starting a stand-in of a test's own) takes a multiple of it.

#include <QTest>

namespace velmora::test {

inline constexpr int kPatience = 60'000;

} // namespace velmora::test

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::velmora::test::kPatience)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, ::velmora::test::kPatience)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::velmora::test::kPatience)
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, ::velmora::test::kPatience)
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, ::velmora::test::kPatience)
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, ::velmora::test::kPatience)
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, ::velmora::test::kPatience)
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, ::velmora::test::kPatience)
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, ::velmora::test::kPatience)

// A QTRY_* that fails goes on waiting twice its bound to say whether a longer one would have
// passed: past a minute that says nothing, and would make one failed wait cost three minutes of
// the test's time. It fails when its own bound runs out.
#undef QTRY_TIMEOUT_DEBUG_IMPL
#define QTRY_TIMEOUT_DEBUG_IMPL(expr, timeoutValue, step)
