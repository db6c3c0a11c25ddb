#pragma once

// The steps a flow test takes through the real window against the stand-in, one way for every
// flow area: opening the sign-in page, signing in through it (choosing the company, branch and
// role in the card when the account has several) and waiting for the home page with the roles
// loaded. Typing, choosing and clicking come from widget_input.h, shared with the views tests.

#include "actions/role_actions.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/router/cv_router.h"
#include "screens/auth/login_widget.h"
#include "support/app_session.h"
#include "support/patience.h"
#include "support/widget_input.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/initial_config_widget.h"
#include "ui/navigation/page_frame.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace velmora::test {

// The rows of a REST path and query ("/CATEGORIES?category_id=eq.…") as the user of `token` sees
// them on the stand-in.
inline QJsonArray rowsAs(const QString &token, const QString &pathAndQuery)
{
    return TestBackend::instance()
        .send("GET", QStringLiteral("/rest/v1") + pathAndQuery, {},
              {{"Authorization", "Bearer " + token.toUtf8()}})
        .json()
        .array();
}

// The sign-in page, opened once the start-up's page shows; none when it did not come.
inline LoginWidget *openLogin(AppSession &app)
{
    if (!QTest::qWaitFor([&] { return !app.router()->isShowingSplash() && app.router()->currentPage(); },
                         kPatience))
        return nullptr;
    app.router()->go(QStringLiteral("/login"));
    LoginWidget *page = nullptr;
    (void)QTest::qWaitFor([&] { return (page = qobject_cast<LoginWidget *>(app.router()->currentPage())); },
                          kPatience);
    return page;
}

// What the selection card is answered with for an account of several roles: the company, the
// branch and the role by their labels (no role: the first one offered). No branch: the account
// has one role and no card shows.
struct CardChoice {
    CardChoice(QString company = {}, QString branch = {}, QString role = {})
        : company(std::move(company)), branch(std::move(branch)), role(std::move(role))
    {
    }
    QString company;
    QString branch;
    QString role;
};

// Signs in through the sign-in page and, when asked, the selection card; true once the home page
// shows with the roles loaded.
inline bool signInThroughThePages(AppSession &app, const QString &email, const QString &password,
                                  const CardChoice &choice = {})
{
    LoginWidget *page = openLogin(app);
    if (!page)
        return false;
    QTest::keyClicks(page->emailField()->lineEdit(), email);
    QTest::keyClicks(page->passwordField()->lineEdit(), password);
    QTest::mouseClick(page->findChild<CvButtonWidget *>(QStringLiteral("signInButton")), Qt::LeftButton);
    if (!choice.branch.isEmpty()) {
        InitialConfigWidget *card = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (card = app.window->findChild<InitialConfigWidget *>()) && card->isVisible(); },
                kPatience))
            return false;
        SelectBranchAndRoleWidget *selector = card->selector();
        if (!choose(selector->companyDropDown(), choice.company) ||
            !choose(selector->branchDropDown(), choice.branch))
            return false;
        QComboBox *roles = selector->roleDropDown();
        const QString role = choice.role.isEmpty() && roles->count() > 0 ? roles->itemText(0) : choice.role;
        if (!choose(roles, role))
            return false;
    }
    // The sign-in sequence that asked for the choice ends on the home page too: wait for it.
    return QTest::qWaitFor([&] { return app.router()->currentRouteName() == QStringLiteral("Home"); },
                           kPatience) &&
           QTest::qWaitFor([&] { return !userRolesLoading(*app.session); }, kPatience);
}

// Signs the demo owner in through the pages at "La Esquina Bodegón", "Casa central" as "Dueño",
// with no welcome dialog over the home page, in a window 1280 by 800 made active; true once the
// home page shows.
[[nodiscard]] inline bool signInAsDemoOwner(AppSession &app)
{
    app.state().updateAppValuesStruct(
        [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
    app.window->resize(1280, 800);
    if (!signInThroughThePages(app, QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"),
                               CardChoice(QStringLiteral("La Esquina Bodegón"),
                                          QStringLiteral("Casa central"), QStringLiteral("Dueño"))))
        return false;
    app.window->activateWindow();
    return QTest::qWaitForWindowActive(app.window, kPatience);
}

// The real window against the seeded stand-in on a store of its own, with the demo owner signed in
// (signInAsDemoOwner): what a flow test class of the window holds, started in its initTestCase.
struct DemoOwnerWindow {
    [[nodiscard]] bool start()
    {
        standIn = useStandIn(environment);
        if (!standIn) {
            qWarning("the local_backend fixture did not leave a status file");
            return false;
        }
        app = std::make_unique<AppSession>(folder.path(), *standIn);
        return signInAsDemoOwner(*app);
    }

    TempDir environment;
    std::optional<StandIn> standIn;
    TempDir folder;
    std::unique_ptr<AppSession> app;
};

// Goes to `path` through the router; true once its page has arrived and shows.
[[nodiscard]] inline bool openPage(AppSession &app, const QString &path)
{
    app.router()->go(path);
    return QTest::qWaitFor(
        [&] {
            auto *page = qobject_cast<PageFrame *>(app.router()->currentPage());
            return page && page->arrived() && page->isVisible();
        },
        kPatience);
}

} // namespace velmora::test
