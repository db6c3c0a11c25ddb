// A start of the application that finds a signed-in user checks the backend's required version on
// its first page, as a sign-in does: an update required since the last run blocks this one too.
#include "actions_fixture.h"
#include "support/patience.h"

#include "app_startup.h"
#include "kit/router/cv_router.h"
#include "kit/util/asset_paths.h"
#include "state/secure_store.h"
#include "support/settle.h"
#include "support/temp_dir.h"
#include "support/test_main.h"
#include "ui/access_blocked_widget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

using namespace actions_test;

// One test body serves both rows and starts twice from one folder. An inner scope signs a user in
// and saves the session to disk, then the application starts on a new store over that folder. The
// second start therefore knows the user only from what was saved, not from memory.
class TestRestartVersion final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.router.debug=false"));
        // qEnvironmentVariable gives an empty string when the variable is unset, which would make
        // this path "/assets".
        setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
    }

    void signedInStartChecksTheVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("blocked");
        // A backend that requires 1.4.0 blocks the start, while 1.3.0, the version the other row
        // names as this one, lets it through.
        QTest::newRow("update required") << "1.4.0" << true;
        QTest::newRow("this version") << "1.3.0" << false;
    }
    void signedInStartChecksTheVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, blocked);
        FakeBackend backend;
        seedBusiness(backend);
        backend.version = version;
        velmora::test::TempDir files;
        const QJsonObject environment{{QStringLiteral("supabaseBaseURL"), backend.server.baseUrl()},
                                      {QStringLiteral("supabaseApiKey"), kApiKey}};
        QVERIFY(files.write(QStringLiteral("production.json"), QJsonDocument(environment).toJson()));
        QVERIFY(files.write(QStringLiteral("app_settings.json"), QByteArray("{}")));

        // The last run left a signed-in user with a complete selection, past the welcome.
        velmora::test::TempDir folder;
        {
            // This store and its session live only in this block, so both are gone before the
            // second pair opens the same folder and key file.
            SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
            CvSession session(store);
            velmora::test::runSync(session.auth().signIn(kUid, kToken, QStringLiteral("refresh-1"),
                                                         QDateTime::currentDateTime().addSecs(3600),
                                                         std::nullopt));
            selectFirstRole(session.appState());
            session.appState().updateCurrentCompanyStruct([](CurrentCompanyStruct &selection) {
                selection.setCompany(CompaniesStruct({.companyId = QStringLiteral("c1")}));
                selection.setRole(RolesStruct({.roleId = QStringLiteral("r1")}));
            });
            AppValuesStruct values;
            values.setIsFirstTimeOpeningApp(false);
            session.appState().setAppValues(values);
            // Writes to the store finish later than the calls that cause them. Leaving the block
            // before the store is idle could lose part of what the second start has to find.
            velmora::test::runSync(store.whenIdle());
        }

        SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
        CvSession session(store);
        AppStartup::Options options;
        // The options hold a plain pointer, so the session has to outlive the startup object. It
        // does, because startup is reset by hand while the session is still in scope.
        options.session = &session;
        options.environmentFile = files.filePath(QStringLiteral("production.json"));
        options.settingsFile = files.filePath(QStringLiteral("app_settings.json"));
        options.app.splashTime = std::chrono::milliseconds(0);
        auto startup = std::make_unique<AppStartup>(std::move(options));
        MyApp *window = velmora::test::runSync(startup->run());
        QVERIFY(window);
        // The start lands on the home page, as the last run left it.
        QTRY_VERIFY(window->router()->currentPage() &&
                    window->router()->currentPage()->objectName() == QStringLiteral("HomeWidget"));
        QTRY_COMPARE(backend.count(QStringLiteral("rpc/fn_database_status")), 1);
        if (blocked) {
            AccessBlockedWidget *view = nullptr;
            // The search runs again on every try, since the dialog appears some time after the
            // home page. The null test comes first, so isVisible is not called before there is a
            // widget.
            QTRY_VERIFY((view = window->findChild<AccessBlockedWidget *>()) && view->isVisible());
            QCOMPARE(view->newVersion(), version);
        } else {
            // An absent dialog can't be waited for. The cache status shows that the start has gone
            // on to its synchronisation, and settling then gives a late dialog its chance to
            // appear before the check.
            QTRY_VERIFY(session.appState().currentCompany().hasCacheManagerStatus());
            velmora::test::settle();
            QVERIFY(!window->findChild<AccessBlockedWidget *>());
        }
        startup.reset();
        // Dialogs closed with the window let their waiting tasks finish now, while the session
        // they use still lives.
        velmora::test::settle();
        velmora::test::runSync(store.whenIdle());
    }
};

VELMORA_TEST(TestRestartVersion)
#include "tst_restart_version.moc"
