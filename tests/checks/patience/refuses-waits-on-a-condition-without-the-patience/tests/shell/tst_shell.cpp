/*
 * Waits on a page, a window and a signal, bounded by a literal, a local constant or, where no
 * bound is given, Qt's default.
 */
#include "support/patience.h"

constexpr int kWait = 30000;

void TestShell::shows()
{
    QVERIFY(QTest::qWaitFor([&] { return m_page->isVisible(); }));
    QVERIFY(QTest::qWaitFor([&] { return m_page->isVisible(); }, 5000));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return m_page->arrived();
        },
        kWait));
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    QVERIFY(QTest::qWaitForWindowActive(&m_window, 10000));
    // Recording starts here: changes emitted during the waits above are not seen.
    QSignalSpy changed(m_page, &Page::changed);
    QVERIFY(changed.wait());
    // Needs a further emission: the one already recorded does not satisfy it.
    QVERIFY(changed.wait(1000));
}
