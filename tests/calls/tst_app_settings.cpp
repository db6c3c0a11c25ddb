/*
 * Checks where AppSettings takes its values from and that a call uses the settings its ApiManager
 * holds at that moment. One test loads a written file and an absent one with the same environment,
 * while a message handler gathers the log output for a later search. The other changes the
 * settings of a live call layer and reads the effect from the request that reaches the loopback
 * server.
 */
#include "backend/api_requests/api_calls.h"
#include "backend/app_settings.h"
#include "recording_server.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include <QFile>
#include <QTest>

using namespace calls_test;

namespace {
// Filled by collect() and shared with the test, because a Qt message handler is a plain function
// and cannot carry state of its own.
QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}
} // namespace

// The settings file holds addresses and identifiers; the two secrets come from the
// environment only and never show up in a message.
class TestAppSettings final : public QObject
{
    Q_OBJECT

private slots:
    void readsFileAndSecretsFromEnvironment()
    {
        const QString secretToken = QStringLiteral("pk_87654321_SECRETSECRETSECRETSECRETSECRET00");
        const QString secretKey = QStringLiteral("c2BjzkX3VUmloG5le2ZcqQTcuZCcg32onV1lxx5uq1WzeYSv");
        QTemporaryDir dir;
        const QString path = dir.filePath("app_settings.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A token written into the file by mistake is not taken from there.
        file.write(
            "{\"taskTrackerApiUrl\": \"https://tracker.example\", \"errorReportListId\": \"901100000001\","
            " \"manualUrl\": \"https://docs.example/velmora\", \"taskTrackerToken\": \"from-file\", "
            "\"count\": 3}");
        // Closing flushes the buffered text, so that load(), which opens the file by its path,
        // finds the whole of it.
        file.close();

        QProcessEnvironment environment;
        environment.insert(AppSettings::TaskTrackerTokenVariable, secretToken);
        environment.insert(AppSettings::NotificationApiKeyVariable, secretKey);

        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        const AppSettings settings = AppSettings::load(path, environment);
        const AppSettings missing = AppSettings::load(dir.filePath("absent.json"), environment);
        // The old handler goes back before the first comparison: a failing QCOMPARE returns at
        // once and would leave collect() installed.
        qInstallMessageHandler(previous);

        QCOMPARE(settings.taskTrackerApiUrl(), QStringLiteral("https://tracker.example"));
        QCOMPARE(settings.errorReportListId(), QStringLiteral("901100000001"));
        QCOMPARE(settings.value("manualUrl"), QStringLiteral("https://docs.example/velmora"));
        // The file holds count as the number 3, not as a text, and such a value reads as an empty
        // string.
        QCOMPARE(settings.value("count"), QString());
        QCOMPARE(settings.taskTrackerToken(), secretToken);
        QCOMPARE(settings.notificationApiKey(), secretKey);
        // Without a file the addresses are empty, but the token still comes from the environment.
        QCOMPARE(missing.taskTrackerApiUrl(), QString());
        QCOMPARE(missing.taskTrackerToken(), secretToken);
        for (const QString &message : std::as_const(g_messages)) {
            QVERIFY(!message.contains(secretToken));
            QVERIFY(!message.contains(secretKey));
        }
    }

    // The tracker calls take address, list and token from the settings in use.
    void callsUseCurrentSettings()
    {
        RecordingServer server;
        AppSettings settings = server.api().settings();
        // This changes a local copy; nothing reaches the calls until setSettings() hands it back.
        settings.setValue(QStringLiteral("activityLogListId"), QStringLiteral("900000000777"));
        settings.setTaskTrackerToken(QStringLiteral("pk_00000000_ROTATEDTOKENROTATEDTOKENROTATED0"));
        server.api().setSettings(settings);
        const auto request = server.send(ClickUpGroup::postLogCall.call(server.api(), {.title = "x"}));
        QCOMPARE(request.path(), QByteArray("/api/v2/list/900000000777/task"));
        QCOMPARE(request.header("Authorization"), QByteArray("pk_00000000_ROTATEDTOKENROTATEDTOKENROTATED0"));
    }
};

VELMORA_TEST(TestAppSettings)
#include "tst_app_settings.moc"
