#pragma once

#include "kit/util/lifetime_guard.h"
#include "my_app.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

class CvSession;
class QSettings;

// Brings the application up in its fixed order, each step finished before the next: the
// toolkit (Spanish texts; the fonts once the splash is up), the environment values, the
// session's backend client, the theme's preferences, the sign-in state, the persisted
// application state; then the window follows the sign-in state. The window itself shows its
// splash from before the two restores, which wait on the system keychain.
class AppStartup final
{
public:
    struct Options {
        CvSession *session = nullptr;     // required; not owned
        QString environmentFile;          // the asset beside the executable when empty
        QString settingsFile;             // the settings beside the assets when empty
        QSettings *preferences = nullptr; // theme mode; not owned
        MyApp::Options app;
        // The first window, whose stacked layout takes the application window; the application
        // window is a window of its own when there is none. Not owned; outlives this object.
        QWidget *host = nullptr;
        // The session's own restores when empty.
        std::function<QCoro::Task<>()> restoreSignInState;
        std::function<QCoro::Task<>()> restoreApplicationState;
    };

    explicit AppStartup(Options options);
    ~AppStartup();
    AppStartup(const AppStartup &) = delete;
    AppStartup &operator=(const AppStartup &) = delete;

    // Fonts, Spanish texts of the toolkit's own controls and the Spanish locale, whatever the
    // system's.
    static void prepareToolkit();

    // Runs the steps and shows the window; the window lives as long as this object. Destroyed
    // at any step, this object ends the start-up there: the step it waited on may still end
    // later, and the task then gives nullptr without touching what went.
    QCoro::Task<MyApp *> run();

    MyApp *window() const { return m_window.get(); }

private:
    struct HeldSubscription;

    // The two halves of prepareToolkit: the start-up loads the fonts only once the window has
    // shown its first frame.
    static void prepareLanguage();
    static void loadFonts();

    Options m_options;
    std::unique_ptr<MyApp> m_window;
    LifetimeGuard m_lifetime;
};
