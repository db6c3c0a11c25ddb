// Signing in against the stand-in with the seeded demo accounts, through the real pages.
#include "components/select_branch_and_role_widget.h"
#include "corvane/cv_button_widget.h"
#include "pages/auth/login_widget.h"
#include "signin_fixture.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/initial_config_widget.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using namespace velmora::test;

namespace {
// Limit in milliseconds for each QTest::qWaitFor below. A wait ends as soon as its condition
// holds, so only a failing run spends the full 30 seconds.
constexpr int kWait = 30000;

// The notification requests addressed to `email`: other test programs share the stand-in.
QJsonArray notificationRequests(const QString &email)
{
    // The query narrows the list to one service; the narrowing to one address happens below. Qt's
    // JSON getters give an empty object or array for a missing or differently typed field, so a
    // request without a body or without recipients is skipped and causes no error.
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

// Returns null when the login page does not show within kWait, and also when another page has
// replaced it by the time things settle. Callers must check the result before they type into it.
LoginWidget *openLogin(AppSession &session)
{
    session.router()->go(QStringLiteral("/login"));
    LoginWidget *page = nullptr;
    // The wait's result is kept apart from the pointer, because the page seen during the wait may
    // be gone after settling. A timeout thus gives null even if a login page turns up late.
    const bool shown = QTest::qWaitFor(
        [&] {
            return !session.router()->isShowingSplash() &&
                   qobject_cast<LoginWidget *>(session.router()->currentPage()) != nullptr;
        },
        kWait);
    // Redirects the splash's end still has queued may replace the page; take the one that stays.
    velmora::test::settle();
    page = qobject_cast<LoginWidget *>(session.router()->currentPage());
    return shown ? page : nullptr;
}

// Types through key events, as a user would, so the fields send their editing signals; setText
// would not send textEdited. Each field is cleared first because keyClicks inserts at the cursor
// and would add to text already there.
void typeCredentials(LoginWidget *page, const QString &email, const QString &password)
{
    auto *emailField = page->findChild<QLineEdit *>(QStringLiteral("emailAddressField"));
    auto *passwordField = page->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    emailField->clear();
    QTest::keyClicks(emailField, email);
    passwordField->clear();
    QTest::keyClicks(passwordField, password);
}

void pressSignIn(LoginWidget *page)
{
    // With no position given, the click lands in the centre of the button. The answer to the
    // sign-in arrives later, so each test waits for a visible result after this call.
    QTest::mouseClick(page->findChild<CvButtonWidget *>(QStringLiteral("signInButton")), Qt::LeftButton);
}

// Picks, in the card's three drop-downs, the option whose label is given.
bool choose(QComboBox *box, const QString &label)
{
    // findText matches the whole label, case included, and gives -1 when there is none. The caller
    // then sees false and the box keeps its selection.
    const int index = box->findText(label);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    // Qt sends activated only when a user picks an entry, not from setCurrentIndex. It is emitted
    // by hand so that slots listening for a user's choice run too.
    emit box->activated(index);
    return true;
}
} // namespace

// Each test row opens its own AppSession on its own folder, so no sign-in carries over to the
// next. Shared between them are the environment and the dialog recorder.
class TestSignInFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without its
        // backend.
        QVERIFY2(useStandIn(m_environment), "the local_backend fixture did not leave a status file");
        DialogHost::setCurrent(&m_dialogs);
    }
    void cleanupTestCase() { DialogHost::setCurrent(nullptr); }
    // Qt Test calls this before each data row as well. An error left from an earlier row would
    // otherwise end the wait in refusedSignInShowsWhy at once.
    void init() { m_dialogs.errors.clear(); }

    // Both rows are checked against one expected text: a user can't tell an unknown address from a
    // wrong password.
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
        AppSession session(folder.path());
        LoginWidget *page = openLogin(session);
        QVERIFY(page);
        typeCredentials(page, email, password);
        pressSignIn(page);
        QVERIFY(QTest::qWaitFor([&] { return !m_dialogs.errors.isEmpty(); }, kWait));

        // The whole list is compared, so a second dialog recorded by now fails the test as well.
        QCOMPARE(m_dialogs.errors, QStringList{"Error / El email o contraseña es incorrecto."});
        QVERIFY(!session.auth->loggedIn());
        QCOMPARE(session.router()->currentRouteName(), QStringLiteral("Login"));
    }

    // With a single role there is nothing to choose: Home follows directly, and company, branch
    // and role are already filled in.
    void oneRoleLandsOnHome()
    {
        TempDir folder;
        AppSession session(folder.path());
        LoginWidget *page = openLogin(session);
        QVERIFY(page);
        const int mailsBefore = notificationRequests(QStringLiteral("mozo@velmora.test")).size();
        const QDateTime pressedAt = QDateTime::currentDateTime();
        typeCredentials(page, QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024"));
        pressSignIn(page);
        QVERIFY(QTest::qWaitFor(
            [&] { return session.router()->currentRouteName() == QStringLiteral("Home"); }, kWait));

        QVERIFY(session.auth->loggedIn());
        QCOMPARE(session.auth->currentUserData()->email(), QStringLiteral("mozo@velmora.test"));
        QVERIFY(!session.auth->currentUserData()->hasUserId());
        const CurrentCompanyStruct &current = session.state->currentCompany();
        QCOMPARE(current.company().companyName(), QStringLiteral("La Esquina Bodegón"));
        QCOMPARE(current.branch().branchName(), QStringLiteral("Casa central"));
        QCOMPARE(current.role().roleName(), QStringLiteral("Mozo"));
        QCOMPARE(current.userRole().userRoleId(), QStringLiteral("e0000000-0000-4000-8000-000000000003"));
        QVERIFY(m_dialogs.errors.isEmpty());

        // One new-sign-in e-mail, to the user, stamped with the time of the sign-in.
        const QJsonArray mails = notificationRequests(QStringLiteral("mozo@velmora.test"));
        // Read without a further wait once Home is reached. The exact count also catches a mail
        // sent twice.
        QCOMPARE(mails.size(), mailsBefore + 1);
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
        // Qt reads a two-digit year as 19yy, so "24" becomes 1924 and the added century makes it
        // 2024. An unparsable stamp stays invalid through addYears, which the next check reports.
        const QDateTime sentAt =
            QDateTime::fromString(stamp, QStringLiteral("dd/MM/yy - HH:mm:ss")).addYears(100);
        QVERIFY2(sentAt.isValid(), qPrintable(stamp));
        // Allows a minute either way: pressed at 10:00:58 and stamped 10:01:03 gives 5. The stamp
        // carries whole seconds and no time zone, so it is read as local time, like pressedAt.
        QVERIFY2(qAbs(pressedAt.secsTo(sentAt)) <= 60, qPrintable(stamp));
    }

    // Two roles: the card asks for company, branch and role; the choice survives a restart, and
    // signing out leads back to onboarding.
    void severalRolesChooseAndKeepTheChoice()
    {
        // Declared outside both blocks so that the folder outlasts the first session and the
        // second one opens the same store.
        TempDir folder;
        {
            AppSession session(folder.path());
            LoginWidget *page = openLogin(session);
            QVERIFY(page);
            typeCredentials(page, QStringLiteral("cajera@velmora.test"), QStringLiteral("Cajera-2024"));
            pressSignIn(page);

            InitialConfigWidget *card = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // Looked up anew on each poll, since the card does not exist until the sign-in
                    // has been answered.
                    card = session.window->findChild<InitialConfigWidget *>();
                    return card && card->isVisible();
                },
                kWait));
            SelectBranchAndRoleWidget *selector = card->selector();
            // The selection was cleared: every drop-down waits on its hint, marked as missing.
            for (QComboBox *box :
                 {selector->companyDropDown(), selector->branchDropDown(), selector->roleDropDown()}) {
                QCOMPARE(box->currentIndex(), -1);
                QVERIFY(box->property("missing").toBool());
            }
            // The order matters: the branch list is checked after the company is picked, and the
            // role list after the branch is.
            QVERIFY(choose(selector->companyDropDown(), QStringLiteral("La Esquina Bodegón")));
            QCOMPARE(selector->branchDropDown()->count(), 2);
            QVERIFY(choose(selector->branchDropDown(), QStringLiteral("Sucursal Norte")));
            // Only the role held in that branch is offered.
            QCOMPARE(selector->roleDropDown()->count(), 1);
            // No button is pressed after this. Completing the third choice is what leads to Home.
            QVERIFY(choose(selector->roleDropDown(), QStringLiteral("Encargado")));

            QVERIFY(QTest::qWaitFor(
                [&] { return session.router()->currentRouteName() == QStringLiteral("Home"); }, kWait));
            const CurrentCompanyStruct &current = session.state->currentCompany();
            QCOMPARE(current.branch().branchName(), QStringLiteral("Sucursal Norte"));
            QCOMPARE(current.role().roleName(), QStringLiteral("Encargado"));
            QCOMPARE(current.userRole().userRoleId(), QStringLiteral("e0000000-0000-4000-8000-000000000005"));
            runSync(session.store->whenIdle()); // the queued writes reach the store
        }

        // A new start on the same store is signed in, on the home page, with the same choice.
        {
            AppSession session(folder.path());
            // Checked without waiting, so the stored sign-in must be restored by the time the
            // session is constructed.
            QVERIFY(session.auth->loggedIn());
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // Looks at the page on display and not at the route name; there may be no page
                    // yet, hence the null check.
                    QWidget *page = session.router()->currentPage();
                    return page && page->objectName() == QStringLiteral("HomeWidget");
                },
                kWait));
            const CurrentCompanyStruct &current = session.state->currentCompany();
            QCOMPARE(current.branch().branchName(), QStringLiteral("Sucursal Norte"));
            QCOMPARE(current.role().roleName(), QStringLiteral("Encargado"));
            QCOMPARE(session.auth->currentUserData()->email(), QStringLiteral("cajera@velmora.test"));

            runSync(session.auth->signOut());
            QVERIFY(QTest::qWaitFor(
                [&] {
                    QWidget *page = session.router()->currentPage();
                    return page && page->objectName() == QStringLiteral("OnboardingWidget");
                },
                kWait));
        }
    }

private:
    TempDir m_environment;
    // DialogHost points at this member from initTestCase to cleanupTestCase, which resets the
    // pointer before the member is destroyed.
    RecordingDialogHost m_dialogs;
};

// Because the Q_OBJECT class is defined in a .cpp file, its moc output has to be included after
// it, as the next line does.
VELMORA_TEST(TestSignInFlow)
#include "tst_sign_in_flow.moc"
