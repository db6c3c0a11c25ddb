// Signing in against the stand-in with the seeded demo accounts, through the real pages.
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "screens/auth/login_widget.h"
#include "screens/home/home_widget.h"
#include "screens/home/welcome_widget.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/initial_config_widget.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace velmora::test;

namespace {

// The notification requests addressed to `email`: other test programs share the stand-in.
QJsonArray notificationRequests(const QString &email)
{
    const QJsonArray all = TestBackend::instance()
                               .send("GET", QStringLiteral("/__stand_in/requests?service=notifications"))
                               .json()
                               .array();
    QJsonArray mine;
    for (const QJsonValue &request : all) {
        const QJsonObject body = request.toObject().value(QStringLiteral("body")).toObject();
        if (body.value(QStringLiteral("include_email_tokens")).toArray().contains(email))
            mine.append(request);
    }
    return mine;
}

// The home page the router shows, when it is the one shown.
HomeWidget *homePage(const AppSession &session)
{
    return qobject_cast<HomeWidget *>(session.router()->currentPage());
}

// The branch line of the frame for a selection: "<number> - <name>".
QString branchLine(const CurrentCompanyStruct &current)
{
    return QString::number(current.branch().branchNumber()) + QStringLiteral(" - ") +
           current.branch().branchName();
}

void typeCredentials(LoginWidget *page, const QString &email, const QString &password)
{
    auto *emailField = page->emailField()->lineEdit();
    auto *passwordField = page->passwordField()->lineEdit();
    emailField->clear();
    QTest::keyClicks(emailField, email);
    passwordField->clear();
    QTest::keyClicks(passwordField, password);
}

void pressSignIn(LoginWidget *page)
{
    QTest::mouseClick(page->findChild<CvButtonWidget *>(QStringLiteral("signInButton")), Qt::LeftButton);
}

} // namespace

class TestSignInFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
    }

    void refusedSignInShowsWhy_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "dueno@velmora.test"
                                        << "Dueno-2023";
        QTest::newRow("unknown account") << "nadie@velmora.test"
                                         << "Dueno-2024";
    }
    void refusedSignInShowsWhy()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        LoginWidget *page = openLogin(session);
        QVERIFY(page);
        typeCredentials(page, email, password);
        pressSignIn(page);
        QVERIFY(QTest::qWaitFor([&] { return !session.errors().isEmpty(); }, kPatience));

        QCOMPARE(session.errors(), QStringList{"Error / El email o contraseña es incorrecto."});
        QVERIFY(!session.auth().loggedIn());
        QCOMPARE(session.router()->currentRouteName(), QStringLiteral("Login"));
    }

    void oneRoleLandsOnHome()
    {
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        LoginWidget *page = openLogin(session);
        QVERIFY(page);
        const int mailsBefore = notificationRequests(QStringLiteral("mozo@velmora.test")).size();
        const QDateTime pressedAt = QDateTime::currentDateTime();
        typeCredentials(page, QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024"));
        pressSignIn(page);
        QVERIFY(QTest::qWaitFor(
            [&] { return session.router()->currentRouteName() == QStringLiteral("Home"); }, kPatience));

        QVERIFY(session.auth().loggedIn());
        QCOMPARE(session.auth().currentUserData()->email(), QStringLiteral("mozo@velmora.test"));
        QVERIFY(!session.auth().currentUserData()->hasUserId());
        const CurrentCompanyStruct &current = session.state().currentCompany();
        QCOMPARE(current.company().companyName(), QStringLiteral("La Esquina Bodegón"));
        QCOMPARE(current.branch().branchName(), QStringLiteral("Casa central"));
        QCOMPARE(current.role().roleName(), QStringLiteral("Mozo"));
        QCOMPARE(current.userRole().userRoleId(), QStringLiteral("e0000000-0000-4000-8000-000000000003"));
        QVERIFY2(session.errors().isEmpty(), qPrintable(session.errors().join(QLatin1Char('\n'))));

        // The home page is built on the same session and shows its selection and user.
        HomeWidget *home = homePage(session);
        QVERIFY(home);
        QCOMPARE(&home->session(), session.session.get());
        QTRY_COMPARE(home->sideNav()->companyName(), QStringLiteral("La Esquina Bodegón"));
        QCOMPARE(home->sideNav()->branchLine(), branchLine(current));
        QCOMPARE(home->topHeader()->accountEmail(), QStringLiteral("mozo@velmora.test"));

        // A second, unrelated session changes nothing the page shows.
        {
            TestSession unrelated;
            CurrentCompanyStruct elsewhere;
            CompaniesStruct company;
            company.setCompanyName(QStringLiteral("Otra Empresa"));
            BranchesStruct branch;
            branch.setBranchNumber(99);
            branch.setBranchName(QStringLiteral("Otra Sucursal"));
            elsewhere.setCompany(company);
            elsewhere.setBranch(branch);
            // Announced to that session's views, as a real change is.
            unrelated->appState().update([&] { unrelated->appState().setCurrentCompany(elsewhere); });
            QCoreApplication::processEvents();
            QCOMPARE(home->sideNav()->companyName(), QStringLiteral("La Esquina Bodegón"));
            QCOMPARE(home->sideNav()->branchLine(), branchLine(current));
            QCOMPARE(session.state().currentCompany().branch().branchName(), QStringLiteral("Casa central"));
        }

        // One new-sign-in e-mail, to the user, stamped with the time of the sign-in.
        // Other test programs sign the waiter in on the same stand-in meanwhile, so their e-mails
        // may come too: at least this one came.
        const QJsonArray mails = notificationRequests(QStringLiteral("mozo@velmora.test"));
        QVERIFY(mails.size() >= mailsBefore + 1);
        const QJsonObject mail = mails.last().toObject();
        QVERIFY(mail.value(QStringLiteral("authorized")).toBool());
        const QJsonObject body = mail.value(QStringLiteral("body")).toObject();
        QCOMPARE(body.value(QStringLiteral("app_id")).toString(), QStringLiteral("velmora-test"));
        QCOMPARE(body.value(QStringLiteral("template_id")).toString(), QStringLiteral("new-sign-in"));
        QCOMPARE(body.value(QStringLiteral("include_email_tokens")).toArray(),
                 QJsonArray{"mozo@velmora.test"});
        const QString stamp = body.value(QStringLiteral("custom_data"))
                                  .toObject()
                                  .value(QStringLiteral("timestamp"))
                                  .toString();
        const QDateTime readAt = QDateTime::currentDateTime();
        const QDateTime sentAt =
            QDateTime::fromString(stamp, QStringLiteral("dd/MM/yy - HH:mm:ss")).addYears(100);
        QVERIFY2(sentAt.isValid(), qPrintable(stamp));
        // The sign-in's own moment: between the press (to the second the stamp keeps) and the mail
        // read here, however long the sign-in took.
        const QDateTime pressedToTheSecond = pressedAt.addMSecs(-pressedAt.time().msec());
        QVERIFY2(sentAt >= pressedToTheSecond && sentAt <= readAt, qPrintable(stamp));
    }

    // Two roles: the card asks for company, branch and role; the choice survives a restart, and
    // signing out leads back to onboarding.
    void severalRolesChooseAndKeepTheChoice()
    {
        TempDir folder;
        {
            AppSession session(folder.path(), *m_standIn);
            LoginWidget *page = openLogin(session);
            QVERIFY(page);
            typeCredentials(page, QStringLiteral("cajera@velmora.test"), QStringLiteral("Cajera-2024"));
            // The shortcuts of an earlier case went with its window; this sign-in registers its own.
            runSync(shortcuts(nullptr, {}, {}, {}, false));
            QSignalSpy locations(session.router(), &CvRouter::locationChanged);
            pressSignIn(page);

            InitialConfigWidget *card = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    card = session.window->findChild<InitialConfigWidget *>();
                    return card && card->isVisible();
                },
                kPatience));
            SelectBranchAndRoleWidget *selector = card->selector();
            // The selection was cleared: every drop-down waits on its hint, marked as missing.
            for (QComboBox *box :
                 {selector->companyDropDown(), selector->branchDropDown(), selector->roleDropDown()}) {
                QCOMPARE(box->currentIndex(), -1);
                QVERIFY(box->property("missing").toBool());
            }
            // The card offers what the sign-in loaded into this session.
            QVERIFY(!session.state().cacheManager().myUserRoles().isEmpty());
            QVERIFY(choose(selector->companyDropDown(), QStringLiteral("La Esquina Bodegón")));
            QCOMPARE(selector->branchDropDown()->count(), 2);
            QVERIFY(choose(selector->branchDropDown(), QStringLiteral("Sucursal Norte")));
            // Only the role held in that branch is offered.
            QCOMPARE(selector->roleDropDown()->count(), 1);
            QVERIFY(choose(selector->roleDropDown(), QStringLiteral("Encargado")));

            QVERIFY(QTest::qWaitFor(
                [&] { return session.router()->currentRouteName() == QStringLiteral("Home"); }, kPatience));
            // The card opens the home page itself; the sign-in sequence that asked for the choice
            // takes it up afterwards and ends there.
            QVERIFY(QTest::qWaitFor([&] { return !userRolesLoading(*session.session); }, kPatience));
            const CurrentCompanyStruct &current = session.state().currentCompany();
            QCOMPARE(current.branch().branchName(), QStringLiteral("Sucursal Norte"));
            QCOMPARE(current.role().roleName(), QStringLiteral("Encargado"));
            QCOMPARE(current.userRole().userRoleId(), QStringLiteral("e0000000-0000-4000-8000-000000000005"));
            // The home page shows the choice made in the card: both read the one session.
            HomeWidget *home = homePage(session);
            QVERIFY(home);
            QCOMPARE(&home->session(), session.session.get());
            QTRY_COMPARE(home->sideNav()->branchLine(), branchLine(current));
            QVERIFY2(session.errors().isEmpty(), qPrintable(session.errors().join(QLatin1Char('\n'))));
            // The home page was opened once, and it is the page the shortcuts act for: Alt+T
            // answers that no table sector is chosen (the role choice cleared it), Shift+3 opens
            // the orders page.
            QTRY_VERIFY(KeyboardShortcuts::registered());
            QCOMPARE(locations.count(), 1);
            QCOMPARE(locations.first().first().toString(), QStringLiteral("/home"));
            // The welcome greets this first arrival; a shortcut opens nothing over it, so the
            // user reads it and closes it first.
            if (auto *welcome = session.window->findChild<WelcomeWidget *>();
                welcome && welcome->isVisible()) {
                QTest::mouseClick(welcome->findChild<CvButtonWidget *>(QStringLiteral("understoodButton")),
                                  Qt::LeftButton);
                QTRY_VERIFY(!session.window->findChild<WelcomeWidget *>());
            }
            QTest::keyClick(session.window, Qt::Key_T, Qt::AltModifier);
            QTRY_COMPARE(session.errors(),
                         QStringList({"No hay un sector seleccionado / Para poder crear una orden en el "
                                      "sector de mesas debe seleccionar un sector."}));
            QTest::keyClick(session.window, Qt::Key_3, Qt::ShiftModifier);
            QTRY_COMPARE(session.router()->currentRouteName(), QStringLiteral("orders"));
            runSync(shortcuts(nullptr, {}, {}, {}, false));
        }

        // A new start on the same store is signed in, on the home page, with the same choice.
        {
            AppSession session(folder.path(), *m_standIn);
            QVERIFY(session.auth().loggedIn());
            QVERIFY(QTest::qWaitFor(
                [&] {
                    QWidget *page = session.router()->currentPage();
                    return page && page->objectName() == QStringLiteral("HomeWidget");
                },
                kPatience));
            const CurrentCompanyStruct &current = session.state().currentCompany();
            QCOMPARE(current.branch().branchName(), QStringLiteral("Sucursal Norte"));
            QCOMPARE(current.role().roleName(), QStringLiteral("Encargado"));
            QCOMPARE(session.auth().currentUserData()->email(), QStringLiteral("cajera@velmora.test"));
            HomeWidget *home = homePage(session);
            QVERIFY(home);
            QCOMPARE(&home->session(), session.session.get());
            QCOMPARE(home->sideNav()->branchLine(), branchLine(current));

            runSync(session.auth().signOut());
            QVERIFY(QTest::qWaitFor(
                [&] {
                    QWidget *page = session.router()->currentPage();
                    return page && page->objectName() == QStringLiteral("OnboardingWidget");
                },
                kPatience));
        }
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
};

VELMORA_TEST(TestSignInFlow)
#include "tst_sign_in_flow.moc"
