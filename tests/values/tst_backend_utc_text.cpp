/*
 * Checks that a moment, in each of the zones tried here, becomes UTC text for the backend, with a
 * space between date and time, three digits of milliseconds and a closing Z, and that the text
 * reads back as the same moment. Rows built from local times rest on the process zone, which
 * initTestCase fixes; Qt Test runs it before the data functions.
 */
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "support/test_main.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

QDateTime inZone(int secondsAheadOfUtc, int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(secondsAheadOfUtc));
}

} // namespace

class TestBackendUtcText final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests run three hours behind UTC, without daylight saving.
        if (qgetenv("TZ") != "<-03>3") {
            // In a POSIX zone string the number is what must be added to local time to reach UTC,
            // so 3 means west of it. tzset makes the C library take up the new value.
            qputenv("TZ", "<-03>3");
            tzset();
        }
        // One date in January and one in July: a zone with daylight saving would miss the offset
        // on one of them.
        QCOMPARE(local(2024, 1, 15, 12, 0).offsetFromUtc(), -3 * 3600);
        QCOMPARE(local(2024, 7, 15, 12, 0).offsetFromUtc(), -3 * 3600);
    }

    void text_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        QTest::newRow("local midnight of a birth date")
            << local(1990, 5, 3, 0, 0) << "1990-05-03 03:00:00.000Z";
        QTest::newRow("midnight two hours ahead")
            << inZone(2 * 3600, 1990, 5, 3, 0, 0) << "1990-05-02 22:00:00.000Z";
        // The offset is 5 h 30 min, so 00:15 goes back to 18:45 and day, month and year all
        // change.
        QTest::newRow("just after midnight ahead")
            << inZone(5 * 3600 + 1800, 2024, 1, 1, 0, 15) << "2023-12-31 18:45:00.000Z";
        QTest::newRow("late evening is the next UTC day")
            << local(2024, 3, 5, 22, 0) << "2024-03-06 01:00:00.000Z";
        QTest::newRow("21:00 is UTC midnight") << local(2024, 3, 5, 21, 0) << "2024-03-06 00:00:00.000Z";
        QTest::newRow("a minute before") << local(2024, 3, 5, 20, 59, 59, 999) << "2024-03-05 23:59:59.999Z";
        QTest::newRow("into a leap day") << local(2024, 2, 28, 22, 30) << "2024-02-29 01:30:00.000Z";
        QTest::newRow("into the new year")
            << local(2024, 12, 31, 23, 59, 59, 999) << "2025-01-01 02:59:59.999Z";
        QTest::newRow("metrics period start") << local(2024, 3, 5, 10, 30) << "2024-03-05 13:30:00.000Z";
        QTest::newRow("milliseconds keep three digits")
            << QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10, 7), Qt::UTC) << "2024-05-01 13:45:10.007Z";
        QTest::newRow("already UTC") << QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10), Qt::UTC)
                                     << "2024-05-01 13:45:10.000Z";
        // An invalid moment gives empty text, not a malformed date.
        QTest::newRow("invalid") << QDateTime() << QString();
    }
    void text()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        QCOMPARE(toBackendUtcText(moment), text);
    }

    // What the client sends, read back the way it reads the backend's times, is the same moment.
    void readsBackAsTheSameMoment_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("local evening") << local(2024, 3, 5, 22, 0, 1, 250);
        QTest::newRow("local midnight") << local(1990, 5, 3, 0, 0);
        QTest::newRow("zone ahead") << inZone(2 * 3600, 1990, 5, 3, 0, 0);
    }
    void readsBackAsTheSameMoment()
    {
        QFETCH(QDateTime, moment);
        const auto read = stringToDateTimeLocal(toBackendUtcText(moment));
        QVERIFY(read.has_value());
        // Compared as milliseconds since the epoch, since the moment read back may carry another
        // zone than the one sent.
        QCOMPARE(read->toMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
    }
};

VELMORA_TEST(TestBackendUtcText)
#include "tst_backend_utc_text.moc"
