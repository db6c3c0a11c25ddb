/*
 * Points the process-wide lookups the shell uses at objects owned by a test. Constructing
 * ShellFixture hands its state and sign-in to ShellContext and installs the app settings; its
 * destructor sets both ShellContext entries back to null before the members go.
 * AnsweringDialogHost does the same with DialogHost's current host and replies without showing a
 * dialog. Neither restores what was set before it, so two fixtures or two hosts should not be
 * alive together.
 */
#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "corvane/theme/app_fonts.h"
#include "corvane/util/asset_paths.h"
#include "state/secure_store.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "ui/alert_dialogs/dialog_host.h"
#include "ui/navigation/shell_context.h"

#include <QCoreApplication>
#include <QDateTime>

#include <memory>
#include <optional>

// The shell's views over an application state and a sign-in state of their own, kept in a
// temporary secure store, with the source tree's assets and fonts.
struct ShellFixture {
    ShellFixture() : store(dir.path(), SecureStore::KeySource::KeyFile), state(&store), auth(&store)
    {
        // A function-local static, so the assets directory and fonts are set up once per process,
        // by the first fixture. VELMORA_SOURCE_DIR has to be in the environment by then; later
        // changes have no effect here.
        static const bool fontsLoaded = [] {
            const QString assets = qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets");
            setAssetsDirectory(assets);
            loadAppFonts(assets + QStringLiteral("/fonts"));
            return true;
        }();
        Q_UNUSED(fontsLoaded);
        ShellContext::setAppState(&state);
        ShellContext::setAuth(&auth);
        AppSettings settings;
        settings.setValue(QStringLiteral("staffEmailDomain"), QStringLiteral("corvane.dev"));
        settings.setValue(QStringLiteral("productWebsiteUrl"), QStringLiteral("https://velmora.example/"));
        AppSettings::setCurrent(settings);
    }
    ~ShellFixture()
    {
        ShellContext::setAppState(nullptr);
        ShellContext::setAuth(nullptr);
    }
    ShellFixture(const ShellFixture &) = delete;
    ShellFixture &operator=(const ShellFixture &) = delete;

    void signIn(std::optional<UsersStruct> user, const QString &uid = QStringLiteral("user-1"),
                const QString &token = QStringLiteral("access-token-value"),
                const QString &refresh = QStringLiteral("refresh-token-value"))
    {
        velmora::test::runSync(
            auth.signIn(uid, token, refresh, QDateTime::currentDateTime().addSecs(3600), std::move(user)));
    }

    // A null argument leaves its field unset, while an empty non-null string is stored: a null
    // surname is skipped, an empty one is set. The id matches signIn's default uid.
    static UsersStruct user(const QString &name, const QString &surname, const QString &email)
    {
        UsersStruct record;
        record.setUserId(QStringLiteral("user-1"));
        if (!name.isNull())
            record.setUserName(name);
        if (!surname.isNull())
            record.setUserSurname(surname);
        if (!email.isNull())
            record.setEmail(email);
        return record;
    }

    // Declaration order matters: the store is built on dir's path, and state and auth on the
    // store. Destruction runs in reverse, so the store outlives both its users.
    velmora::test::TempDir dir;
    SecureStore store;
    CvAppState state;
    CustomAuthManager auth;
};

// Answers every confirmation with a fixed answer and records what was asked.
class AnsweringDialogHost final : public DialogHost
{
public:
    explicit AnsweringDialogHost(bool answer) : m_answer(answer) { DialogHost::setCurrent(this); }
    ~AnsweringDialogHost() override { DialogHost::setCurrent(nullptr); }
    AnsweringDialogHost(const AnsweringDialogHost &) = delete;
    AnsweringDialogHost &operator=(const AnsweringDialogHost &) = delete;

    // The text is kept as "title|description"; the two delete questions below get the same answer
    // but leave asked unchanged.
    QCoro::Task<bool> confirm(QWidget *, QString title, QString description) override
    {
        asked.append(title + QLatin1Char('|') + description);
        co_return m_answer;
    }
    QCoro::Task<bool> confirmDelete(QWidget *, QString, QString) override { co_return m_answer; }
    QCoro::Task<bool> confirmSecureDelete(QWidget *, QString, QString, QString) override
    {
        co_return m_answer;
    }
    QCoro::Task<> showError(QWidget *, ErrorDialogRequest) override { co_return; }
    QCoro::Task<> showPermissionDenied(QWidget *) override { co_return; }
    void showSnackBar(QWidget *, const SnackBarRequest &request) override
    {
        snackBars.append(request.message);
    }
    void hideSnackBar(QWidget *) override {}

    QStringList asked;
    QStringList snackBars;

private:
    bool m_answer;
};
