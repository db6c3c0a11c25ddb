#include "my_app.h"

#include "corvane/nav/app_state_notifier.h"
#include "corvane/router/create_router.h"
#include "corvane/router/cv_router.h"
#include "corvane/theme/theme_notifier.h"

#include <QTimer>

MyApp::MyApp(Options options, QWidget *parent)
    : QMainWindow(parent), m_themeMode(CorvaneTheme::themeMode()),
      m_notifier(options.notifier ? *options.notifier : AppStateNotifier::instance()),
      m_splashTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(QStringLiteral("Velmora"));
    ThemeNotifier::instance().setThemeMode(m_themeMode);

    m_router = createRouter(m_notifier, this);
    setCentralWidget(m_router);

    if (options.subscribeToSignInState) {
        QPointer<AppStateNotifier> notifier(&m_notifier);
        options.subscribeToSignInState(this, [notifier](const NotifiedAuthUser &user) {
            if (notifier)
                notifier->update(user);
        });
    }

    // The splash shows for at least this long, and until the sign-in state is known.
    m_splashTimer->setSingleShot(true);
    m_splashTimer->setInterval(int(options.splashTime.count()));
    connect(m_splashTimer, &QTimer::timeout, &m_notifier, &AppStateNotifier::stopShowingSplashImage);
    m_splashTimer->start();
}

MyApp::~MyApp() = default;

MyApp *MyApp::of(const QWidget *context)
{
    return context ? qobject_cast<MyApp *>(context->window()) : nullptr;
}

void MyApp::setThemeMode(ThemeMode mode)
{
    m_themeMode = mode;
    ThemeNotifier::instance().setThemeMode(mode);
    CorvaneTheme::saveThemeMode(mode);
}

void setDarkModeSetting(const QWidget *context, ThemeMode mode)
{
    if (MyApp *app = MyApp::of(context))
        app->setThemeMode(mode);
}
