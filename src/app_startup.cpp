#include "app_startup.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "corvane/theme/app_fonts.h"
#include "corvane/theme/app_style.h"
#include "corvane/theme/theme_typography.h"
#include "corvane/util/asset_paths.h"
#include "environment_values.h"
#include "session/cv_session.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

AppStartup::AppStartup(Options options) : m_options(std::move(options)) {}

AppStartup::~AppStartup() = default;

void AppStartup::prepareToolkit()
{
    // The application speaks Spanish only, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Spanish));

    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    loadAppFonts(assetPath(QStringLiteral("fonts")));
    QFont base(QString::fromLatin1(kReadexProFamily));
    base.setPixelSize(14);
    QApplication::setFont(base);

    // The toolkit's own buttons and dialogs speak Spanish too.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QCoro::Task<MyApp *> AppStartup::run()
{
    prepareToolkit();

    CvSession &session = *m_options.session;
    CvDevEnvironmentValues environment;
    if (m_options.environmentFile.isEmpty())
        co_await environment.initialize();
    else
        environment.load(m_options.environmentFile);

    // The backend client, which every call and the file store go through.
    session.setBackend(environment.supabaseBaseURL(), environment.supabaseApiKey());
    session.setSettings(AppSettings::load(m_options.settingsFile.isEmpty() ? AppSettings::defaultFilePath()
                                                                           : m_options.settingsFile));

    CorvaneTheme::initialize(m_options.preferences);
    appStyle::install(*qApp);

    co_await session.auth().initialize();
    co_await session.appState().initializePersistedState();

    m_window = std::make_unique<MyApp>(session, m_options.app);
    m_window->resize(1280, 800);
    m_window->show();
    co_return m_window.get();
}
