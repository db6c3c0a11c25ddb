#include "app_startup.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "environment_values.h"
#include "kit/router/splash_widget.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/theme/theme_typography.h"
#include "kit/ui_util/first_frame.h"
#include "kit/util/asset_paths.h"
#include "session/cv_session.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStackedLayout>
#include <QTranslator>

// The window's subscription to the sign-in state, kept until the stores have been restored.
struct AppStartup::HeldSubscription {
    QPointer<QObject> context;
    MyApp::SignInListener listener;
};

AppStartup::AppStartup(Options options) : m_options(std::move(options)) {}

AppStartup::~AppStartup() = default;

void AppStartup::prepareToolkit()
{
    prepareLanguage();
    loadFonts();
}

void AppStartup::prepareLanguage()
{
    // The application speaks Spanish only, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Spanish));

    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    // The toolkit's own buttons and dialogs speak Spanish too.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void AppStartup::loadFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;

    loadAppFonts(assetPath(QStringLiteral("fonts")));
    QFont base(QString::fromLatin1(kReadexProFamily));
    base.setPixelSize(14);
    QApplication::setFont(base);
}

QCoro::Task<MyApp *> AppStartup::run()
{
    // The start-up goes when the module stops or the first window closes, at any step: after
    // each wait the steps go on only while it is here.
    const LifetimeGuard::Watch alive = m_lifetime.watch();
    // The splash's logo is read on a worker thread while the window is made.
    SplashWidget::preloadImage();
    prepareLanguage();

    CvSession &session = *m_options.session;
    CvDevEnvironmentValues environment;
    if (m_options.environmentFile.isEmpty())
        co_await environment.initialize();
    else
        environment.load(m_options.environmentFile);
    if (!alive)
        co_return nullptr;

    // The backend client, which every call and the file store go through.
    session.setBackend(environment.supabaseBaseURL(), environment.supabaseApiKey());
    session.setSettings(AppSettings::load(m_options.settingsFile.isEmpty() ? AppSettings::defaultFilePath()
                                                                           : m_options.settingsFile));

    CorvaneTheme::initialize(m_options.preferences);
    appStyle::install(*qApp);

    // The window comes up on its splash while the sign-in state and the application state are
    // restored: reading them waits on the system keychain, which may take its time. The router
    // hears of the sign-in state only after both restores, so the splash stays until then and
    // no page is built on a state that is not there yet.
    const MyApp::SignInSubscription subscribe = m_options.app.subscribeToSignInState
                                                    ? m_options.app.subscribeToSignInState
                                                    : MyApp::sessionSignInState(session);
    auto held = std::make_shared<HeldSubscription>();
    MyApp::Options app = m_options.app;
    app.subscribeToSignInState = [held](QObject *context, const MyApp::SignInListener &listener) {
        held->context = context;
        held->listener = listener;
    };
    QStackedLayout *stack =
        m_options.host ? qobject_cast<QStackedLayout *>(m_options.host->layout()) : nullptr;
    m_window = std::make_unique<MyApp>(session, app, stack ? m_options.host : nullptr);
    if (stack) {
        // In place of the first window's splash, which it draws alike, and at its size from the
        // first frame on: the layout would place it only after a painting pass. A main window is
        // a window of its own unless told otherwise.
        m_window->setWindowFlags(Qt::Widget);
        m_window->setGeometry(m_options.host->rect());
        stack->addWidget(m_window.get());
        stack->setCurrentWidget(m_window.get());
    } else {
        m_window->resize(1280, 800);
        m_window->show();
    }

    // The splash draws no text: the fonts, and the restores that may block on the keychain,
    // come after its first frame, which shows sooner for it. No page is built before both.
    co_await afterFirstFrame(m_window.get());
    if (!alive)
        co_return nullptr;
    loadFonts();

    // Copies: a restore may outlive this object, and what it captured lives in the function.
    const std::function<QCoro::Task<>()> restoreSignIn = m_options.restoreSignInState;
    const std::function<QCoro::Task<>()> restoreState = m_options.restoreApplicationState;
    if (restoreSignIn)
        co_await restoreSignIn();
    else
        co_await session.auth().initialize();
    if (!alive)
        co_return nullptr;
    if (restoreState)
        co_await restoreState();
    else
        co_await session.appState().initializePersistedState();
    if (!alive)
        co_return nullptr;

    if (held->context && held->listener)
        subscribe(held->context, held->listener);
    // What the window heard may have stopped the start-up.
    if (!alive)
        co_return nullptr;
    co_return m_window.get();
}
