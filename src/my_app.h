#pragma once

#include "kit/theme/corvane_theme.h"

#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class AppStateNotifier;
class CvRouter;
class CvSession;
class WidgetDialogHost;
class QTimer;
struct NotifiedAuthUser;

// The one application window, on the session: a window of its own, or the page of the first
// window that the executable showed (see AppModule). It owns the router, the prompts through
// which the session asks the user and the screens other screens ask for (both drawn over this
// window) and the theme mode, hands every published sign-in state to the router's notifier and
// lets the splash go once its time is over.
class MyApp final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyApp)

public:
    using SignInListener = std::function<void(const NotifiedAuthUser &)>;
    // Connects a listener to the published sign-in state; the latest value must reach it at
    // once and every later value synchronously, before the publisher returns.
    using SignInSubscription = std::function<void(QObject *context, SignInListener listener)>;

    struct Options {
        // The session's own sign-in state when empty.
        SignInSubscription subscribeToSignInState;
        std::chrono::milliseconds splashTime{1000};
    };

    MyApp(CvSession &session, Options options, QWidget *parent = nullptr);

    ~MyApp() override;

    // The subscription to the session's own sign-in state.
    static SignInSubscription sessionSignInState(CvSession &session);

    // The window that holds the given view.
    static MyApp *of(const QWidget *context);

    ThemeMode themeMode() const { return m_themeMode; }
    // Puts the mode into effect at once and keeps it for the next start.
    void setThemeMode(ThemeMode mode);

    CvSession &session() const { return m_session; }
    CvRouter *router() const { return m_router; }
    AppStateNotifier &notifier() const { return m_notifier; }

private:
    CvSession &m_session;
    std::unique_ptr<WidgetDialogHost> m_prompts;
    ThemeMode m_themeMode;
    AppStateNotifier &m_notifier;
    CvRouter *m_router = nullptr;
    QTimer *m_splashTimer;
};

// Hands a theme mode, chosen in a view of the window, to the window: it redraws at once in
// the matching palette and keeps the mode for the next start.
void setDarkModeSetting(const QWidget *context, ThemeMode mode);
