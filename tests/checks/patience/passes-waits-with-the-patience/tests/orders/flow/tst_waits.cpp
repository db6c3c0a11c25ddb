/*
 * Waits in the many forms that take their bound from kPatience: Qt Test's retrying macros,
 * conditions and windows, a signal spy, a socket, a process and a deadline. One test slot runs
 * them in turn over the members below, the longer ones bounded by multiples of the constant.
 */
#include "support/patience.h"
#include "support/test_main.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>

using namespace velmora::test;

// QTRY_VERIFY_WITH_TIMEOUT(shown, 5000) and QTest::qWait(100) in a comment are not waits.
class TestWaits final : public QObject
{
    Q_OBJECT

private slots:
    void waitsThePatience()
    {
        QTRY_VERIFY(m_shown);
        QTRY_COMPARE(m_count, 2);
        QTRY_VERIFY2(m_shown, "not shown");
        QVERIFY(QTest::qWaitFor([&] { return m_shown; }, kPatience));
        QVERIFY(QTest::qWaitForWindowExposed(&m_window, velmora::test::kPatience));
        QVERIFY(QTest::qWaitForWindowActive(&m_window, 2 * kPatience));
        QSignalSpy spy(&m_window, &QWidget::destroyed);
        QVERIFY(spy.wait(kPatience));
        QTcpSocket socket;
        QVERIFY(socket.waitForConnected(kPatience));
        // The bound starts anew on each pass: it limits one silence, not the whole read.
        while (socket.waitForReadyRead(kPatience))
            socket.readAll();
        QProcess process;
        QVERIFY(process.waitForFinished(3 * kPatience));
        const QDeadlineTimer deadline(kPatience);
        // What is left of the deadline, not a fresh bound: 20 s after it was made, 40 000 ms
        // remain.
        QVERIFY(QTest::qWaitFor([&] { return m_shown; }, int(deadline.remainingTime())));
        // A text is no wait either.
        QCOMPARE(QStringLiteral("QTest::qWait(5000); QTRY_VERIFY_WITH_TIMEOUT(x, 10)"), m_text);
        // The quoted comma is a character, so it does not split the macro's arguments.
        QCOMPARE(u',', m_separator);
        // The quote inside 60'000 separates digits and opens no character literal.
        QCOMPARE(60'000, kPatience);
    }

private:
    bool m_shown = true;
    int m_count = 2;
    QChar m_separator = u',';
    QString m_text;
    QWidget m_window;
};

VELMORA_TEST(TestWaits)
#include "tst_waits.moc"
