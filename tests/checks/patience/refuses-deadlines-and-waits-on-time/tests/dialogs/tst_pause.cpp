/*
 * A test slot that bounds its waits by literal milliseconds: a polling loop, then two pauses.
 */
#include "support/patience.h"

void TestPause::checksAfterAPause()
{
    const QDeadlineTimer deadline(2000);
    while (!m_checked && !deadline.hasExpired())
        QCoreApplication::processEvents();
    typeText(m_field, QStringLiteral("Eliminar"));
    QTest::qWait(150);
    QVERIFY(m_confirm->isEnabled());
    // Unlike qWait above, qSleep processes no events while it blocks.
    QTest::qSleep(10);
}
