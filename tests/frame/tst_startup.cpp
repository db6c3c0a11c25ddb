#include "app_module.h"
#include "app_startup.h"
#include "backend/api_requests/api_manager.h"
#include "environment_values.h"
#include "kit/controls/corvane_charts.h"
#include "kit/controls/corvane_web_view.h"
#include "kit/controls/cv_charts.h"
#include "kit/controls/cv_web_engine.h"
#include "kit/cv_button_widget.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/print/cv_printing.h"
#include "kit/print/ticket_print_sink.h"
#include "kit/router/cv_router.h"
#include "kit/router/splash_widget.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/first_frame.h"
#include "kit/util/asset_paths.h"
#include "startup_frame.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/alert_dialogs/alert_dialog_card.h"
#include "ui/shared/unsaved_input.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPluginLoader>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QCoroSignal>

#include <algorithm>
#include <optional>

// A step of a restore that goes on when the test opens it. (QTimer::timeout carries a private
// argument that an awaited signal would bind to null.) It opens once: an awaited signal emitted
// again before the first is delivered would resume its waiter twice.
class Gate final : public QObject
{
    Q_OBJECT

public:
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        emit opened();
    }

signals:
    void opened();

private:
    bool m_open = false;
};

namespace {
// The settings file of the source tree; the one beside the test executable does not exist.
QString sourceSettingsFile()
{
    return qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets/app_settings.json");
}

MyApp::SignInSubscription signedOutAtOnce()
{
    return [](QObject *, const MyApp::SignInListener &listener) { listener(NotifiedAuthUser{}); };
}

// A start on the source tree's files, signed out from the first moment.
AppStartup::Options signedOutStart(velmora::test::TestSession &session, QSettings &preferences)
{
    AppStartup::Options options;
    options.session = &*session;
    options.environmentFile = CvDevEnvironmentValues::defaultFilePath();
    options.settingsFile = sourceSettingsFile();
    options.preferences = &preferences;
    options.app.subscribeToSignInState = signedOutAtOnce();
    return options;
}
// The first window shown, and the application brought up in it by start(), on a session of its
// own, signed out.
struct FirstWindow {
    FirstWindow() : preferences(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat)
    {
        frame.resize(1280, 800);
        frame.show();
    }
    MyApp *start()
    {
        AppStartup::Options options = signedOutStart(session, preferences);
        options.host = &frame;
        startup = std::make_unique<AppStartup>(std::move(options));
        return velmora::test::runSync(startup->run());
    }

    velmora::test::TempDir dir;
    QSettings preferences;
    StartupFrame frame;
    velmora::test::TestSession session;
    // Last, so that the application goes before the first window and the session.
    std::unique_ptr<AppStartup> startup;
};
} // namespace

class TestStartup final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.router.debug=false"));
        setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
    }

    void windowOpensWhateverTheEnvironmentFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("write");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("malformed") << QByteArray("{\"supabaseBaseURL\": \"http://h\",") << true;
        QTest::newRow("key is a number") << QByteArray("{\"supabaseApiKey\": 7}") << true;
    }
    void windowOpensWhateverTheEnvironmentFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, write);
        velmora::test::TempDir dir;
        if (write)
            QVERIFY(dir.write(QStringLiteral("production.json"), content));
        QSettings preferences(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        velmora::test::TestSession session;
        // Values from before the start, which the start must replace with what the file gave.
        session->setBackend(QStringLiteral("http://earlier.example"), QStringLiteral("earlier-key"));
        AppStartup::Options options;
        options.session = &*session;
        options.environmentFile = dir.filePath(QStringLiteral("production.json"));
        options.settingsFile = sourceSettingsFile();
        options.preferences = &preferences;
        options.app.subscribeToSignInState = signedOutAtOnce();
        AppStartup startup(std::move(options));

        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^Error loading environment values: .+")));
        MyApp *window = velmora::test::runSync(startup.run());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, velmora::test::kPatience));
        QCOMPARE(window->windowTitle(), QStringLiteral("Velmora"));
        QCOMPARE(&window->session(), &*session);
        QCOMPARE(session->api().baseUrl(), QString());
        QCOMPARE(session->api().apiKey(), QString());
        QVERIFY(window->router()->isShowingSplash());
    }

    // The charts, printing on paper, vector pictures and the browser engine are not loaded to
    // bring the window up: each comes with its first use (the browser last: its engine brings
    // the print library with it).
    void modulesWaitForTheirFirstUse()
    {
        velmora::test::TempDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        velmora::test::TestSession session;
        AppStartup::Options options = signedOutStart(session, preferences);
        AppStartup startup(std::move(options));
        MyApp *window = velmora::test::runSync(startup.run());
        QVERIFY(QTest::qWaitForWindowExposed(window, velmora::test::kPatience));
        const auto loadedLibraries = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        };
        QVERIFY(!CvCharts::isLoaded());
        QVERIFY(!CvPrinting::isLoaded());
        QVERIFY(!CvWebEngine::isLoaded());
        const QByteArray atStart = loadedLibraries();
        QVERIFY(atStart.contains("libQt6Widgets"));
        for (const char *library :
             {"libQt6Charts", "libQt6PrintSupport", "libQt6Pdf", "libQt6Svg", "libQt6WebEngineCore"})
            QVERIFY2(!atStart.contains(library), library);

        CorvanePieChart pie(CvPieChartData{{1, 2}, {Qt::red, Qt::blue}, {50}, std::nullopt}, 0,
                            PieChartSectionLabelType::percent, TextStyle(), window);
        QVERIFY(CvCharts::isLoaded());
        QVERIFY(pie.chart());
        QVERIFY(loadedLibraries().contains("libQt6Charts"));

        const std::shared_ptr<TicketPrintSink> sink = CvPrinting::dialogSink(window);
        QVERIFY(sink);
        QVERIFY(CvPrinting::isLoaded());
        QVERIFY(loadedLibraries().contains("libQt6PrintSupport"));

        CorvaneWebView page(QStringLiteral("about:blank"), 200, window);
        QVERIFY(CvWebEngine::isLoaded());
        QVERIFY(page.webView()->inherits("QWebEngineView"));
    }

    // The window shows its splash while the stores are restored; the router hears of the
    // sign-in state only once both are, in their order.
    void windowShowsWhileTheStoresAreRestored()
    {
        velmora::test::TempDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        velmora::test::TestSession session;
        const AppStateNotifier &notifier = session->routeState();
        Gate signInRead;
        Gate stateRead;
        QStringList steps;
        AppStartup::Options options;
        options.session = &*session;
        options.environmentFile = CvDevEnvironmentValues::defaultFilePath();
        options.settingsFile = sourceSettingsFile();
        options.preferences = &preferences;
        options.app.subscribeToSignInState = [&steps](QObject *, const MyApp::SignInListener &listener) {
            steps << QStringLiteral("subscribed");
            listener(NotifiedAuthUser{});
        };
        options.restoreSignInState = [&signInRead, &steps]() -> QCoro::Task<> {
            steps << QStringLiteral("reading sign-in");
            co_await qCoro(&signInRead, &Gate::opened);
            steps << QStringLiteral("sign-in");
        };
        options.restoreApplicationState = [&stateRead, &steps]() -> QCoro::Task<> {
            steps << QStringLiteral("reading state");
            co_await qCoro(&stateRead, &Gate::opened);
            steps << QStringLiteral("state");
        };
        AppStartup startup(std::move(options));
        auto running = startup.run();

        QTRY_VERIFY(startup.window());
        QVERIFY(QTest::qWaitForWindowExposed(startup.window(), velmora::test::kPatience));
        QVERIFY(startup.window()->router()->isShowingSplash());
        QVERIFY(!notifier.authUser());
        // The logo, read on a worker thread, is drawn at its width in a window of this size.
        auto *splash = startup.window()->findChild<SplashWidget *>();
        QVERIFY(splash);
        QTRY_COMPARE(splash->shownLogo().width(), 750);

        QTRY_COMPARE(steps, QStringList{QStringLiteral("reading sign-in")});
        signInRead.open();
        QTRY_COMPARE(steps.size(), 3);
        QCOMPARE(steps.last(), QStringLiteral("reading state"));
        QVERIFY(!notifier.authUser());
        stateRead.open();
        QCOMPARE(velmora::test::runSync(std::move(running)), startup.window());
        QCOMPARE(steps, (QStringList{QStringLiteral("reading sign-in"), QStringLiteral("sign-in"),
                                     QStringLiteral("reading state"), QStringLiteral("state"),
                                     QStringLiteral("subscribed")}));
        QVERIFY(notifier.authUser().has_value());
    }

    // Stopped at any of its steps, the start-up ends there: it touches nothing of what went
    // with it (its options, the window, the session when the module stops), even when the step
    // it waited on comes later, and the first window takes a new start.
    void startupEndsWhereverItIsStopped_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("sessionGoes");
        for (const char *step :
             {"first frame", "fonts", "sign-in restore", "state restore", "subscription"}) {
            QTest::addRow("%s, start-up destroyed", step) << QString::fromLatin1(step) << false;
            QTest::addRow("%s, module stopped", step) << QString::fromLatin1(step) << true;
        }
    }
    void startupEndsWhereverItIsStopped()
    {
        QFETCH(QString, step);
        QFETCH(bool, sessionGoes);
        velmora::test::TempDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        StartupFrame frame;
        frame.resize(1280, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame, velmora::test::kPatience));

        // What the module holds while it runs, in its order of making; each on the heap, so that
        // the sanitizer sees what goes.
        struct Started {
            velmora::test::TestSession session;
            std::unique_ptr<AppStartup> startup;
        };
        auto started = std::make_unique<Started>();
        const auto stop = [&started, sessionGoes] {
            if (sessionGoes)
                started.reset();
            else
                started->startup.reset();
        };
        Gate signInRead;
        Gate stateRead;
        QStringList steps;
        AppStartup::Options options = signedOutStart(started->session, preferences);
        options.host = &frame;
        // A fake stops the start-up from inside where its row says so.
        options.restoreSignInState = [&signInRead, &steps, &step, &stop]() -> QCoro::Task<> {
            steps << QStringLiteral("reading sign-in");
            if (step == QStringLiteral("fonts"))
                stop();
            co_await qCoro(&signInRead, &Gate::opened);
            steps << QStringLiteral("sign-in");
        };
        options.restoreApplicationState = [&stateRead, &steps]() -> QCoro::Task<> {
            steps << QStringLiteral("reading state");
            co_await qCoro(&stateRead, &Gate::opened);
            steps << QStringLiteral("state");
        };
        options.app.subscribeToSignInState = [&steps, &step, &stop](QObject *,
                                                                    const MyApp::SignInListener &listener) {
            steps << QStringLiteral("subscribed");
            if (step == QStringLiteral("subscription"))
                stop();
            else
                listener(NotifiedAuthUser{});
        };
        started->startup = std::make_unique<AppStartup>(std::move(options));
        QCoro::Task<MyApp *> running = started->startup->run();

        if (step == QStringLiteral("first frame")) {
            stop();
        } else {
            // The fonts' row stops from inside the sign-in restore, as it begins.
            QTRY_VERIFY(steps.contains(QStringLiteral("reading sign-in")));
            if (step == QStringLiteral("sign-in restore")) {
                stop();
            } else if (step != QStringLiteral("fonts")) {
                signInRead.open();
                QTRY_VERIFY(steps.contains(QStringLiteral("reading state")));
                // The subscription's row stops as the window subscribes.
                if (step == QStringLiteral("state restore"))
                    stop();
                else
                    stateRead.open();
            }
        }
        // What the start-up waited on comes after all.
        signInRead.open();
        stateRead.open();
        QCOMPARE(velmora::test::runSync(std::move(running)), nullptr);
        QVERIFY(frame.findChildren<MyApp *>().isEmpty());
        // Nothing after the step it was stopped at began.
        const QHash<QString, QString> nextStep{
            {QStringLiteral("first frame"), QStringLiteral("reading sign-in")},
            {QStringLiteral("fonts"), QStringLiteral("reading state")},
            {QStringLiteral("sign-in restore"), QStringLiteral("reading state")},
            {QStringLiteral("state restore"), QStringLiteral("subscribed")}};
        if (nextStep.contains(step))
            QVERIFY2(!steps.contains(nextStep.value(step)), qPrintable(steps.join(u',')));
        if (started)
            QVERIFY(!started->session->routeState().authUser());

        // The first window takes a new start.
        velmora::test::TestSession session;
        AppStartup::Options again = signedOutStart(session, preferences);
        again.host = &frame;
        AppStartup restarted(std::move(again));
        MyApp *window = velmora::test::runSync(restarted.run());
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &frame);
        QCOMPARE(window->geometry(), frame.rect());
        QVERIFY(session->routeState().authUser().has_value());
    }

    void toolkitSpeaksSpanish()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        velmora::test::TempDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        velmora::test::TestSession session;
        AppStartup::Options options = signedOutStart(session, preferences);
        AppStartup startup(std::move(options));
        velmora::test::runSync(startup.run());
        QCOMPARE(QLocale().language(), QLocale::Spanish);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    }

    void splashWaitsForTimeAndSignInState_data()
    {
        QTest::addColumn<int>("publishAfterMs");
        QTest::newRow("state known at once") << 0;
        QTest::newRow("state known late") << 1300;
    }
    void splashWaitsForTimeAndSignInState()
    {
        QFETCH(int, publishAfterMs);
        velmora::test::TestSession session;
        MyApp::SignInListener publish;
        MyApp::Options options;
        options.subscribeToSignInState = [&](QObject *, const MyApp::SignInListener &listener) {
            publish = listener;
            if (publishAfterMs == 0)
                listener(NotifiedAuthUser{});
        };
        // A timer of the splash's own length, started first, runs out first: the splash is still
        // up when it does, whenever the state came.
        std::optional<bool> splashWhenItsTimeRanOut;
        QTimer splashTime;
        splashTime.setTimerType(Qt::PreciseTimer);
        splashTime.setSingleShot(true);
        splashTime.setInterval(int(options.splashTime.count()));
        splashTime.start();
        MyApp window(*session, options);
        window.show();
        CvRouter *router = window.router();
        connect(&splashTime, &QTimer::timeout, this,
                [&] { splashWhenItsTimeRanOut = router->isShowingSplash(); });
        QVERIFY(router->isShowingSplash());
        QCOMPARE(router->currentPage(), nullptr);

        // A late state is published from a timer; the splash must still be up then.
        bool splashWhenPublished = true;
        if (publishAfterMs > 0) {
            QTimer::singleShot(publishAfterMs, &window, [&] {
                splashWhenPublished = router->isShowingSplash();
                publish(NotifiedAuthUser{});
            });
        }
        QTRY_VERIFY(!router->isShowingSplash());
        QVERIFY(splashWhenPublished);
        QVERIFY(splashWhenItsTimeRanOut.has_value());
        QVERIFY(*splashWhenItsTimeRanOut);
        QCOMPARE(QString::fromLatin1(router->currentPage()->metaObject()->className()),
                 QStringLiteral("OnboardingWidget"));
    }

    void themeModeChangesAtOnceAndIsKept()
    {
        velmora::test::TempDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        QSettings preferences(path, QSettings::IniFormat);
        CorvaneTheme::initialize(&preferences);
        velmora::test::TestSession session;
        MyApp window(*session, {signedOutAtOnce(), std::chrono::milliseconds(0)});
        QCOMPARE(window.themeMode(), ThemeMode::System);
        QSignalSpy themeChanges(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged);
        // Chosen from a page of the window, as the account menu does.
        QTRY_VERIFY(window.router()->currentPage());
        setDarkModeSetting(window.router()->currentPage(), ThemeMode::Dark);
        QCOMPARE(window.themeMode(), ThemeMode::Dark);
        QCOMPARE(themeChanges.count(), 1);
        QVERIFY(CorvaneTheme::of(&window).isDark());
        preferences.sync();

        // The next start reads the kept mode.
        QSettings reopened(path, QSettings::IniFormat);
        CorvaneTheme::initialize(&reopened);
        velmora::test::TestSession nextSession;
        MyApp restarted(*nextSession, {signedOutAtOnce(), std::chrono::milliseconds(0)});
        QCOMPARE(restarted.themeMode(), ThemeMode::Dark);
        restarted.setThemeMode(ThemeMode::Light);
        CorvaneTheme::initialize(nullptr);
        ThemeNotifier::instance().setThemeMode(ThemeMode::System);
    }

    void applicationTakesTheFirstWindowsPlace()
    {
        FirstWindow first;
        StartupFrame &frame = first.frame;
        velmora::test::runSync(afterFirstFrame(frame.splash()));
        QVERIFY(frame.splash() && frame.splash()->isVisible());

        MyApp *window = first.start();
        // Over the first window's splash, at its size from the start.
        QCOMPARE(window->parentWidget(), &frame);
        QVERIFY(!window->isWindow());
        QCOMPARE(window->geometry(), frame.rect());
        QVERIFY(window->isVisible());
        QVERIFY(window->router()->isShowingSplash());
        QTRY_VERIFY(!frame.splash());
        // Views drawn over the first window, beside the application window, find it.
        QWidget besideTheWindow(&frame);
        QCOMPARE(MyApp::of(&besideTheWindow), window);
        QCOMPARE(MyApp::of(window->router()), window);
        frame.resize(1000, 700);
        QTRY_COMPARE(window->size(), QSize(1000, 700));
        first.startup.reset();
        QVERIFY(frame.findChildren<MyApp *>().isEmpty());
    }

    // Closing the first window while a view over it holds unsaved input asks that view's
    // question, drawn by the application window: "Cancelar" keeps the window and the view,
    // "Confirmar" lets the window close.
    void closingTheFirstWindowAsksTheOpenViews()
    {
        FirstWindow first;
        StartupFrame &frame = first.frame;
        MyApp *window = first.start();
        QVERIFY(window && !window->isWindow());
        // A view over the first window with typed input, as a dialog is drawn.
        QPointer<QLabel> typed = new QLabel(QStringLiteral("Monto: 1500"), &frame);
        typed->show();
        declareUnsavedInput(typed, *first.session, [] { return true; });
        const auto answerWith = [&frame](const char *button) {
            CvButtonWidget *answer = nullptr;
            QTRY_VERIFY((answer = frame.findChild<CvButtonWidget *>(QLatin1String(button))) &&
                        answer->isVisible());
            QTest::mouseClick(answer, Qt::LeftButton);
        };

        QVERIFY(!frame.close());
        answerWith("cancelButton");
        QVERIFY(QTest::qWaitFor([&frame] { return !frame.findChild<AlertDialogCard *>(); },
                                velmora::test::kPatience));
        QVERIFY(frame.isVisible());
        QVERIFY(typed && typed->isVisible());

        QVERIFY(!frame.close());
        answerWith("confirmButton");
        QTRY_VERIFY(!frame.isVisible());
    }

    // The executable's own road: the module, loaded as the executable loads it, brings the
    // application up in the first window and takes it down again.
    void applicationModuleStartsAndStops()
    {
        StartupFrame frame;
        frame.resize(1280, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame, velmora::test::kPatience));
        QPluginLoader loader(QStringLiteral(VELMORA_APP_MODULE_PATH));
        auto *application = qobject_cast<AppModule *>(loader.instance());
        QVERIFY2(application, qPrintable(loader.errorString()));
        application->start(&frame);
        const auto stopping = qScopeGuard([application] { application->stop(); });
        // The module has classes of its own: the window is known by its name.
        auto *window = frame.findChild<QMainWindow *>(QStringLiteral("MyApp"));
        QVERIFY(window);
        QVERIFY(!window->isWindow());
        QCOMPARE(window->geometry(), frame.rect());
        QTRY_VERIFY(!frame.splash());
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("page:_initialize")));
        application->stop();
        QVERIFY(!frame.findChild<QMainWindow *>(QStringLiteral("MyApp")));

        // Stopped before its first frame is out, it starts again in the same frame, up to the
        // first page of someone signed out (known by its class's name, the module's own).
        application->start(&frame);
        application->stop();
        application->start(&frame);
        const auto showsOnboarding = [&frame] {
            const QList<QWidget *> shown = frame.findChildren<QWidget *>();
            return std::any_of(shown.cbegin(), shown.cend(), [](const QWidget *widget) {
                return QLatin1String(widget->metaObject()->className()) == QLatin1String("OnboardingWidget");
            });
        };
        QTRY_VERIFY(showsOnboarding());
    }

    // The first window and the module it loads run on one runtime: what the process has once
    // (the theme in effect, the classes' meta-objects) is the same object on either side.
    void firstWindowAndModuleShareOneRuntime()
    {
        StartupFrame frame;
        frame.resize(1280, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame, velmora::test::kPatience));
        QSignalSpy themeChanges(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged);
        QPluginLoader loader(QStringLiteral(VELMORA_APP_MODULE_PATH));
        auto *application = qobject_cast<AppModule *>(loader.instance());
        QVERIFY2(application, qPrintable(loader.errorString()));
        application->start(&frame);
        const auto stopping = qScopeGuard([application] { application->stop(); });
        auto *window = frame.findChild<QMainWindow *>(QStringLiteral("MyApp"));
        QVERIFY(window);
        // The window puts the kept mode into effect on the notifier the first window follows.
        QVERIFY(themeChanges.count() >= 1);
        // The window's own splash, made in the module, is the first window's class.
        QVERIFY(window->findChild<SplashWidget *>(QStringLiteral("splash")));
    }
};

VELMORA_TEST(TestStartup)
#include "tst_startup.moc"
