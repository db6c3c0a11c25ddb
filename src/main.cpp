#include "app_startup.h"
#include "session/cv_session.h"
#include "state/secure_store.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
