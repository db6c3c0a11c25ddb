#include "actions/token_refresh.h"
#include "app_startup.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "auth/custom_auth/velmora_auth_user_subject.h"
#include "corvane/nav/app_state_notifier.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char **argv)
{
    // No shared graphics context here: the browser module sets one up when it is first loaded,
    // so that the first frame does not wait for the graphics stack.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));

    // An expired access token is renewed before the next backend call.
    installTokenRefresh(CustomAuthManager::instance());

    QSettings preferences;
    AppStartup::Options options;
    options.preferences = &preferences;
    CustomAuthManager &auth = CustomAuthManager::instance();
    options.restoreSignInState = [&auth] { return auth.initialize(); };
    options.restoreApplicationState = [] { return CvAppState::instance().initializePersistedState(); };
    // The router follows every published sign-in state.
    options.app.subscribeToSignInState = [&auth](QObject *context, const MyApp::SignInListener &listener) {
        auth.subject().subscribe(context, [listener](const VelmoraAuthUser &user) {
            listener(NotifiedAuthUser{user.loggedIn(), user.uid().value_or(QString())});
        });
    };
    AppStartup startup(std::move(options));
    auto running = startup.run();
    return app.exec();
}
