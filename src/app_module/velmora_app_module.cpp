#include "app_module/velmora_app_module.h"

#include "app_startup.h"
#include "session/cv_session.h"
#include "state/secure_store.h"

#include <QSettings>

#include <optional>

// Declared in the order of making: the members go in the reverse one, the window first and the
// store, which flushes its last writes, last.
struct VelmoraAppModule::Running {
    // The session keeps its state encrypted under the user's application-data folder.
    SecureStore store{SecureStore::defaultFolder()};
    CvSession session{store};
    QSettings preferences;
    std::optional<AppStartup> startup;
    std::optional<QCoro::Task<MyApp *>> steps;
};

VelmoraAppModule::VelmoraAppModule() = default;

VelmoraAppModule::~VelmoraAppModule() = default;

void VelmoraAppModule::start(QWidget *host)
{
    if (m_running)
        return;
    m_running = std::make_unique<Running>();
    AppStartup::Options options;
    options.session = &m_running->session;
    options.preferences = &m_running->preferences;
    options.host = host;
    m_running->startup.emplace(std::move(options));
    m_running->steps.emplace(m_running->startup->run());
}

void VelmoraAppModule::stop()
{
    m_running.reset();
}
