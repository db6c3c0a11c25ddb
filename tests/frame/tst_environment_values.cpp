/*
 * Writes small JSON files into a temporary directory and checks what CvDevEnvironmentValues reads
 * from them. Each row states the file content, whether loading succeeds and which values are
 * readable afterwards, so failed loads are checked for their leftovers too.
 */
#include "environment_values.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QTest>

class TestEnvironmentValues final : public QObject
{
    Q_OBJECT

private slots:
    void load_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("apiKey");
        QTest::newRow("both values") << QByteArray("{\"supabaseBaseURL\": \"http://127.0.0.1:54321\", "
                                                   "\"supabaseApiKey\": \"anon\"}")
                                     << true << "http://127.0.0.1:54321"
                                     << "anon";
        // A number is not accepted as the key, so the load fails, but the address from the same
        // file is still kept.
        QTest::newRow("numeric key keeps the address")
            << QByteArray("{\"supabaseBaseURL\": \"http://h\", \"supabaseApiKey\": 12}") << false
            << "http://h"
            << "";
        QTest::newRow("missing address") << QByteArray("{\"supabaseApiKey\": \"k\"}") << false << ""
                                         << "";
        QTest::newRow("malformed") << QByteArray("{\"supabaseBaseURL\": ") << false << ""
                                   << "";
        QTest::newRow("not an object") << QByteArray("[\"http://h\"]") << false << ""
                                       << "";
    }
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, loads);
        QFETCH(QString, baseUrl);
        QFETCH(QString, apiKey);
        velmora::test::TempDir dir;
        QVERIFY(dir.write(QStringLiteral("production.json"), content));
        CvDevEnvironmentValues values;
        // Only a failing load logs this text, and the row fails if it stays silent.
        if (!loads)
            QTest::ignoreMessage(QtDebugMsg,
                                 QRegularExpression(QStringLiteral("^Error loading environment values: .+")));
        QCOMPARE(values.load(dir.filePath(QStringLiteral("production.json"))), loads);
        // Read after failed loads as well, since the accessors must answer whatever load returned.
        QCOMPARE(values.supabaseBaseURL(), baseUrl);
        QCOMPARE(values.supabaseApiKey(), apiKey);
    }
};

VELMORA_TEST(TestEnvironmentValues)
#include "tst_environment_values.moc"
