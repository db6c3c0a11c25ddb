/*
 * Gives sign-in tests a whole application run against the test backend. useStandIn() publishes the
 * backend's addresses and keys through the environment values and AppSettings; AppSession then
 * builds the store, state, sign-in and window on top of them. Call useStandIn() first, so that
 * start-up work finds those values. Both write to process-wide state, so sessions must follow one
 * another and not overlap. RecordingDialogHost answers dialogs without a user and keeps the errors
 * for checking.
 */
#pragma once

#include "actions/action_context.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "auth/custom_auth/velmora_auth_user_subject.h"
#include "backend/app_settings.h"
#include "corvane/nav/app_state_notifier.h"
#include "corvane/router/cv_router.h"
#include "environment_values.h"
#include "my_app.h"
#include "state/secure_store.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "test_backend.h"
#include "ui/alert_dialogs/dialog_host.h"

#include <QStringList>

#include <memory>

namespace velmora::test {

// Keeps every error dialog's title and text and closes it at once.
class RecordingDialogHost final : public DialogHost
{
public:
    // Confirmations are answered with yes at once, so code awaiting them carries on without a
    // user.
    QCoro::Task<bool> confirm(QWidget *, QString, QString) override { co_return true; }
    QCoro::Task<bool> confirmDelete(QWidget *, QString, QString) override { co_return true; }
    QCoro::Task<bool> confirmSecureDelete(QWidget *, QString, QString, QString) override { co_return true; }
    QCoro::Task<> showError(QWidget *, ErrorDialogRequest request) override
    {
        // Entries read "title / description", in the order the errors were shown.
        errors.append(request.title + QStringLiteral(" / ") + request.description);
        co_return;
    }
    QCoro::Task<> showPermissionDenied(QWidget *) override { co_return; }
    void showSnackBar(QWidget *, const SnackBarRequest &) override {}
    void hideSnackBar(QWidget *) override {}

    QStringList errors;
};

// One run of the application against the stand-in: the sign-in and application state on a
// store in `folder`, and the window with its router.
class AppSession final
{
public:
    explicit AppSession(const QString &folder)
        : store(std::make_unique<SecureStore>(folder, SecureStore::KeySource::KeyFile)),
          state(std::make_unique<CvAppState>(store.get())),
          auth(std::make_unique<CustomAuthManager>(store.get()))
    {
        // Registered before anything is initialised or the window exists, so code that looks them
        // up in ActionContext finds them.
        ActionContext::setAppState(state.get());
        ActionContext::setAuthManager(auth.get());
        // Both steps run to completion here, so the window starts with the sign-in and the
        // persisted state already loaded.
        runSync(auth->initialize());
        runSync(state->initializePersistedState());
        MyApp::Options options;
        options.notifier = &notifier;
        options.splashTime = std::chrono::milliseconds(0);
        // A raw pointer is enough for the lambda: the window is destroyed before `auth`.
        CustomAuthManager *manager = auth.get();
        options.subscribeToSignInState = [manager](QObject *context, const MyApp::SignInListener &listener) {
            manager->subject().subscribe(context, [listener](const VelmoraAuthUser &user) {
                // A user without an id is passed on with an empty string.
                listener(NotifiedAuthUser{user.loggedIn(), user.uid().value_or(QString())});
            });
        };
        window = std::make_unique<MyApp>(options);
        window->resize(1280, 800);
        window->show();
    }
    ~AppSession()
    {
        // The window goes first, while ActionContext still points to live objects; left to the
        // members' own destruction, it would outlast the two resets below.
        window.reset();
        ActionContext::setAppState(nullptr);
        ActionContext::setAuthManager(nullptr);
    }
    AppSession(const AppSession &) = delete;
    AppSession &operator=(const AppSession &) = delete;

    CvRouter *router() const { return window->router(); }

    // Declaration order matters: `state` and `auth` keep to the store's raw pointer, so it is
    // built before them and destroyed after them.
    std::unique_ptr<SecureStore> store;
    std::unique_ptr<CvAppState> state;
    std::unique_ptr<CustomAuthManager> auth;
    AppStateNotifier notifier;
    std::unique_ptr<MyApp> window;
};

// Points the backend calls, the task tracker and the notification service at the stand-in.
inline bool useStandIn(const TempDir &dir)
{
    // On each failure below the function returns before setCurrent(), so the current AppSettings
    // stay as they were.
    const TestBackend &backend = TestBackend::instance();
    if (!backend.isValid())
        return false;
    const QByteArray environment = QByteArrayLiteral("{\"supabaseBaseURL\": \"") + backend.apiUrl.toUtf8() +
                                   QByteArrayLiteral("\", \"supabaseApiKey\": \"") +
                                   backend.anonKey.toUtf8() + QByteArrayLiteral("\"}");
    // The values go through a file because load() takes a path.
    if (!dir.write(QStringLiteral("production.json"), environment))
        return false;
    if (!CvDevEnvironmentValues::instance().load(dir.filePath(QStringLiteral("production.json"))))
        return false;
    AppSettings settings;
    settings.setValue(QStringLiteral("taskTrackerApiUrl"), backend.apiUrl);
    settings.setValue(QStringLiteral("errorReportListId"), QStringLiteral("901"));
    settings.setValue(QStringLiteral("activityLogListId"), QStringLiteral("902"));
    settings.setValue(QStringLiteral("notificationServiceUrl"), backend.apiUrl);
    settings.setValue(QStringLiteral("notificationAppId"), QStringLiteral("velmora-test"));
    settings.setValue(QStringLiteral("newSignInTemplateId"), QStringLiteral("new-sign-in"));
    settings.setTaskTrackerToken(backend.taskTrackerToken);
    settings.setNotificationApiKey(backend.notificationKey);
    // Published in one step, once all values are set.
    AppSettings::setCurrent(settings);
    return true;
}

} // namespace velmora::test
