#pragma once

#include "app_module.h"

#include <QObject>

#include <memory>

class AppStartup;
class CvSession;
class QSettings;
class SecureStore;

// The application module: the session, its stores and the application window, brought up by
// AppStartup in the first window that the executable shows.
class VelmoraAppModule final : public QObject, public AppModule
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelmoraAppModule)
    Q_PLUGIN_METADATA(IID AppModule_iid)
    Q_INTERFACES(AppModule)

public:
    VelmoraAppModule();
    ~VelmoraAppModule() override;

    void start(QWidget *host) override;
    void stop() override;

private:
    struct Running;
    std::unique_ptr<Running> m_running;
};
