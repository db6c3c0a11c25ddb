#include "app_module.h"
#include "kit/controls/cv_module_loader.h"
#include "kit/router/splash_widget.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/first_frame.h"
#include "kit/util/log_categories.h"
#include "startup_frame.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>

namespace {
// The application comes once the first window's frame is out.
QCoro::Task<> loadApplication(StartupFrame &frame, AppModule *&application)
{
    // Closed before its first frame is out, the first window takes no application.
    const QPointer<QWidget> shown(&frame);
    // outlives: `application` is main()'s own, which lives past the event loop this runs in
    co_await afterFirstFrame(frame.splash());
    if (!shown)
        co_return;
    QObject *module = CvModuleLoader::load(QStringLiteral(VELMORA_APP_MODULE_NAME),
                                           QStringLiteral(VELMORA_APP_MODULE_PATH), lcUi());
    application = qobject_cast<AppModule *>(module);
    if (!application) {
        QMessageBox::critical(&frame, QStringLiteral("Velmora"),
                              QStringLiteral("No se pudo abrir la aplicación: falta uno de sus archivos."));
        QCoreApplication::exit(1);
        co_return;
    }
    application->start(&frame);
}
} // namespace

// The executable shows the first window and nothing else: the application comes in its module
// once that window is on the screen, so that the first frame does not wait for the system's
// loader to read and bind the application's libraries.
int main(int argc, char **argv)
{
    // No shared graphics context here: the browser module sets one up when it is first loaded,
    // so that the first frame does not wait for the graphics stack.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));

    // The splash is drawn in the colours of the theme that the application will put into effect.
    {
        QSettings preferences;
        CorvaneTheme::initialize(&preferences);
        ThemeNotifier::instance().setThemeMode(CorvaneTheme::themeMode());
    }

    StartupFrame frame;
    frame.resize(1280, 800);
    AppModule *application = nullptr;
    auto loading = loadApplication(frame, application);
    frame.show();
    const int status = app.exec();
    if (application)
        application->stop();
    return status;
}
