/*
 * Gives shell view tests a session of their own, with direct references to the parts they inspect
 * or change. Assets, fonts and style are set up once per process by the first fixture, while
 * settings are applied to every fixture's session. A QApplication must exist before the first
 * fixture is built. Signing in is a separate step, and the static builders only return data for a
 * test to hand on.
 */
#pragma once

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/util/asset_paths.h"
#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/recording_prompts.h"
#include "support/run_sync.h"
#include "support/test_session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>

#include <optional>

// The shell's views over one session of their own (its application state and sign-in state kept
// in a temporary secure store, its prompts recorded), with the source tree's assets and fonts and
// the application's style.
struct ShellFixture {
    // The references are bound into `session`, which must therefore stay declared before them.
    ShellFixture()
        : state(session->appState()), auth(session->auth()), store(*session.store), prompts(session.prompts)
    {
        // A function-local static, so the block runs for the first fixture only; the style goes on
        // the application, which outlives a single fixture. VELMORA_SOURCE_DIR is read just that
        // once, so it must be set beforehand.
        static const bool fontsLoaded = [] {
            const QString assets = qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets");
            setAssetsDirectory(assets);
            loadAppFonts(assets + QStringLiteral("/fonts"));
            // The application's one style, as the start-up installs it.
            appStyle::install(*qApp);
            return true;
        }();
        Q_UNUSED(fontsLoaded);
        AppSettings settings;
        settings.setValue(QStringLiteral("staffEmailDomain"), QStringLiteral("corvane.dev"));
        settings.setValue(QStringLiteral("productWebsiteUrl"), QStringLiteral("https://velmora.example/"));
        settings.setValue(QStringLiteral("manualUrl"),
                          QStringLiteral("https://docs.velmora.example/velmora"));
        settings.setValue(QStringLiteral("supportAnchorUrl"),
                          QStringLiteral("https://docs.velmora.example/velmora#necesitas-ayuda"));
        session->setSettings(settings);
    }
    // A copy's references would still point into the first fixture's session.
    ShellFixture(const ShellFixture &) = delete;
    ShellFixture &operator=(const ShellFixture &) = delete;

    void signIn(std::optional<UsersStruct> user, const QString &uid = QStringLiteral("user-1"),
                const QString &token = QStringLiteral("access-token-value"),
                const QString &refresh = QStringLiteral("refresh-token-value"))
    {
        // Blocks until the sign-in ends, so a test can check state on the next line; a failure or
        // a timeout is thrown from here. The token expires in an hour. `uid` does not alter the id
        // inside `user`, so a caller passing another uid must keep the two in step.
        velmora::test::runSync(
            auth.signIn(uid, token, refresh, QDateTime::currentDateTime().addSecs(3600), std::move(user)));
    }

    static UsersStruct user(const QString &name, const QString &surname, const QString &email)
    {
        UsersStruct record;
        record.setUserId(QStringLiteral("user-1"));
        // A null string leaves the field unset, while an empty but non-null one is stored, so a
        // test can tell a missing name from a blank one.
        if (!name.isNull())
            record.setUserName(name);
        if (!surname.isNull())
            record.setUserSurname(surname);
        if (!email.isNull())
            record.setEmail(email);
        return record;
    }

    // One company with two branches, Centro (b1) and Puerto (b2), and the user's role in each
    // (Mozo, Cajero): the role selection card has a choice to offer.
    static CacheManagerStruct twoBranches()
    {
        CompaniesStruct company;
        company.setCompanyId(QStringLiteral("c1"));
        company.setCompanyName(QStringLiteral("Bar Sur"));
        QList<BranchesStruct> branches;
        QList<RolesStruct> roles;
        QList<UserRolesStruct> mine;
        // Each pass adds one linked set. For b1 these are branch Centro, role r-b1 (Mozo) and user
        // role ur-b1 joining them; for b2, Puerto, r-b2 (Cajero) and ur-b2.
        for (const QString &id : {QStringLiteral("b1"), QStringLiteral("b2")}) {
            BranchesStruct branch;
            branch.setBranchId(id);
            branch.setCompanyId(QStringLiteral("c1"));
            branch.setBranchName(id == QStringLiteral("b1") ? QStringLiteral("Centro")
                                                            : QStringLiteral("Puerto"));
            branches.append(branch);
            RolesStruct role;
            role.setRoleId(QStringLiteral("r-") + id);
            role.setCompanyId(QStringLiteral("c1"));
            role.setRoleName(id == QStringLiteral("b1") ? QStringLiteral("Mozo") : QStringLiteral("Cajero"));
            roles.append(role);
            UserRolesStruct userRole;
            userRole.setUserRoleId(QStringLiteral("ur-") + id);
            userRole.setRoleId(role.roleId());
            userRole.setBranchId(id);
            mine.append(userRole);
        }
        // Returned without touching any session; the caller puts it where the views read it.
        CacheManagerStruct cache;
        cache.setCompanies(QList<CompaniesStruct>{company});
        cache.setBranches(branches);
        cache.setRoles(roles);
        cache.setMyUserRoles(mine);
        return cache;
    }

    velmora::test::TestSession session;
    CvAppState &state;
    CustomAuthManager &auth;
    SecureStore &store;
    velmora::test::RecordingPrompts &prompts;
};
