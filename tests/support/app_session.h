#pragma once

#include "app_startup.h"
#include "backend/app_settings.h"
#include "kit/router/cv_router.h"
#include "kit/util/asset_paths.h"
#include "my_app.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "test_backend.h"
#include "ui/alert_dialogs/widget_dialog_host.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora::test {

// The window's own prompts, except that every error notice is kept (title and text) and closed
// at once: the test reads what the user was told and the sequence goes on.
class ErrorRecordingPrompts final : public CvPrompts
{
public:
    ErrorRecordingPrompts(QWidget *window, CvSession &session) : m_window(window, session) {}

    QCoro::Task<bool> confirm(QString title, QString description) override
    {
        return m_window.confirm(std::move(title), std::move(description));
    }
    QCoro::Task<bool> confirmDelete(QString title, QString description) override
    {
        return m_window.confirmDelete(std::move(title), std::move(description));
    }
    QCoro::Task<bool> confirmSecureDelete(QString title, QString description, QString word) override
    {
        return m_window.confirmSecureDelete(std::move(title), std::move(description), std::move(word));
    }
    QCoro::Task<> showError(ErrorDialogRequest request) override
    {
        errors.append(request.title + QStringLiteral(" / ") + request.description);
        co_return;
    }
    QCoro::Task<> showPermissionDenied() override { return m_window.showPermissionDenied(); }
    void showSnackBar(const SnackBarRequest &request) override { m_window.showSnackBar(request); }
    void hideSnackBar() override { m_window.hideSnackBar(); }
    QCoro::Task<> showAccessBlocked(QString newVersion) override
    {
        return m_window.showAccessBlocked(std::move(newVersion));
    }
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override
    {
        return m_window.chooseUserRole();
    }

    QStringList errors;

private:
    WidgetDialogHost m_window;
};

// What a start-up against the stand-in reads: the environment values (its address and key) and
// the settings (the task tracker and the notification service at the stand-in too).
struct StandIn {
    QString environmentFile;
    QString settingsFile;
};

// Writes the files in `dir`, and puts the two secrets in the environment variables a start-up
// takes them from. None when the local_backend fixture left no status file.
inline std::optional<StandIn> useStandIn(const TempDir &dir)
{
    const TestBackend &backend = TestBackend::instance();
    if (!backend.isValid())
        return std::nullopt;
    const QJsonObject environment{{QStringLiteral("supabaseBaseURL"), backend.apiUrl},
                                  {QStringLiteral("supabaseApiKey"), backend.anonKey}};
    const QJsonObject settings{{QStringLiteral("taskTrackerApiUrl"), backend.apiUrl},
                               {QStringLiteral("errorReportListId"), QStringLiteral("901")},
                               {QStringLiteral("activityLogListId"), QStringLiteral("902")},
                               {QStringLiteral("notificationServiceUrl"), backend.apiUrl},
                               {QStringLiteral("notificationAppId"), QStringLiteral("velmora-test")},
                               {QStringLiteral("newSignInTemplateId"), QStringLiteral("new-sign-in")}};
    if (!dir.write(QStringLiteral("production.json"), QJsonDocument(environment).toJson()) ||
        !dir.write(QStringLiteral("app_settings.json"), QJsonDocument(settings).toJson()))
        return std::nullopt;
    qputenv(AppSettings::TaskTrackerTokenVariable, backend.taskTrackerToken.toUtf8());
    qputenv(AppSettings::NotificationApiKeyVariable, backend.notificationKey.toUtf8());
    setAssetsDirectory(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets"));
    return StandIn{dir.filePath(QStringLiteral("production.json")),
                   dir.filePath(QStringLiteral("app_settings.json"))};
}

// One run of the application against the stand-in: one session on a store in `folder`, brought
// up by the start-up (which restores its sign-in and application state), and the window with its
// router on that session. Error notices are recorded; everything else is drawn over the window.
class AppSession final
{
public:
    AppSession(const QString &folder, const StandIn &standIn)
        : store(std::make_unique<SecureStore>(folder, SecureStore::KeySource::KeyFile)),
          session(std::make_unique<CvSession>(*store))
    {
        AppStartup::Options options;
        options.session = session.get();
        options.environmentFile = standIn.environmentFile;
        options.settingsFile = standIn.settingsFile;
        options.app.splashTime = std::chrono::milliseconds(0);
        startup = std::make_unique<AppStartup>(std::move(options));
        window = runSync(startup->run());
        prompts = std::make_unique<ErrorRecordingPrompts>(window, *session);
        session->setPrompts(prompts.get());
    }
    ~AppSession()
    {
        session->setPrompts(nullptr);
        startup.reset();
        prompts.reset();
        // Whatever the run wrote reaches the store before the next run reads it.
        runSync(store->whenIdle());
        session.reset();
    }
    AppSession(const AppSession &) = delete;
    AppSession &operator=(const AppSession &) = delete;

    CvRouter *router() const { return window->router(); }
    CvAppState &state() const { return session->appState(); }
    CustomAuthManager &auth() const { return session->auth(); }
    const QStringList &errors() const { return prompts->errors; }

    std::unique_ptr<SecureStore> store;
    std::unique_ptr<CvSession> session;
    std::unique_ptr<AppStartup> startup;
    MyApp *window = nullptr;
    std::unique_ptr<ErrorRecordingPrompts> prompts;
};

} // namespace velmora::test
