#include "app_startup.h"
#include "corvane/nav/app_state_notifier.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));

    QSettings preferences;
    AppStartup::Options options;
    options.preferences = &preferences;
    // Until a sign-in state is restored, the visitor is signed out.
    options.app.subscribeToSignInState = [](QObject *, const MyApp::SignInListener &listener) {
        listener(NotifiedAuthUser{});
    };
    AppStartup startup(std::move(options));
    auto running = startup.run();
    return app.exec();
}
