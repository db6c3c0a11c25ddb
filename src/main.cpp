#include "app_startup.h"
#include "session/cv_session.h"
#include "state/secure_store.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char **argv)
{
    // No shared graphics context here: the browser module sets one up when it is first loaded,
    // so that the first frame does not wait for the graphics stack.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));

    // The session keeps its state encrypted under the user's application-data folder; the store
    // outlives the session and flushes its last writes on the way out.
    SecureStore store(SecureStore::defaultFolder());
    CvSession session(store);
    QSettings preferences;

    AppStartup::Options options;
    options.session = &session;
    options.preferences = &preferences;
    AppStartup startup(std::move(options));
    auto running = startup.run();
    return app.exec();
}
