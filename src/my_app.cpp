#include "my_app.h"

#include "app_routes.h"
#include "app_screens.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "auth/custom_auth/velmora_auth_user_subject.h"
#include "kit/controls/cv_charts.h"
#include "kit/cv_unsaved_input.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/corvane_util.h"
#include "session/cv_session.h"
#include "ui/alert_dialogs/widget_dialog_host.h"

#include <QTimer>

MyApp::MyApp(CvSession &session, Options options, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_prompts(std::make_unique<WidgetDialogHost>(this, session)),
      m_themeMode(CorvaneTheme::themeMode()), m_notifier(session.routeState()),
      m_splashTimer(new QTimer(this))
{
    session.setPrompts(m_prompts.get());
    registerScreens(session, this);
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(QStringLiteral("Velmora"));
    // A phone's width at the least: narrower, the pages and dialogs have no room for their texts
    // and controls.
    setMinimumWidth(narrowestWindowWidth);
    ThemeNotifier::instance().setThemeMode(m_themeMode);

    m_router = createRouter(session, this);
    setCentralWidget(m_router);
    // Closing the window (the first window, once this one stands in it) asks the open views about
    // their unsaved input first, as their own close does.
    CvUnsavedInput::askBeforeClosing(this);

    if (!options.subscribeToSignInState)
        options.subscribeToSignInState = sessionSignInState(session);
    QPointer<AppStateNotifier> notifier(&m_notifier);
    options.subscribeToSignInState(this, [notifier](const NotifiedAuthUser &user) {
        // Everyone signed in comes to the home page and its charts: their module is read in the
        // background meanwhile, so that neither the first frame nor the home page waits for it.
        if (user.loggedIn)
            CvCharts::preload();
        if (notifier)
            notifier->update(user);
    });

    // The splash shows for at least this long, and until the sign-in state is known.
    m_splashTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the splash must last at least its time.
    m_splashTimer->setTimerType(Qt::PreciseTimer);
    m_splashTimer->setInterval(int(options.splashTime.count()));
    connect(m_splashTimer, &QTimer::timeout, &m_notifier, &AppStateNotifier::stopShowingSplashImage);
    m_splashTimer->start();
}

MyApp::~MyApp()
{
    // The session outlives the window; its questions have nowhere to go once it is gone.
    m_session.setPrompts(nullptr);
}

MyApp::SignInSubscription MyApp::sessionSignInState(CvSession &session)
{
    CustomAuthManager *auth = &session.auth();
    return [auth](QObject *context, const SignInListener &listener) {
        auth->subject().subscribe(context, [listener](const VelmoraAuthUser &user) {
            listener(NotifiedAuthUser{user.loggedIn(), user.uid().value_or(QString())});
        });
    };
}

MyApp *MyApp::of(const QWidget *context)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return nullptr;
    if (auto *app = qobject_cast<MyApp *>(window))
        return app;
    // Inside the first window, whose overlays sit beside the application window.
    return window->findChild<MyApp *>(QString(), Qt::FindDirectChildrenOnly);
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
