// Registering against the seeded stand-in through the real pages: a new owner and their company,
// an invited person, an e-mail already in use, and a second creation with the same session.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "screens/auth/login_widget.h"
#include "screens/auth/register_model.h"
#include "screens/auth/register_widget.h"
#include "screens/home/home_widget.h"
#include "support/app_session.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "ui/shared/warning_card_widget.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

using namespace velmora::test;

namespace {

// Values no other user has: a run's own e-mail, phone number and national identity number.
struct Person {
    QString email;
    QString phone;
    QString nationalId;
};

Person newPerson(const QString &prefix)
{
    const quint32 unique = QRandomGenerator::global()->bounded(10000000u, 99999999u);
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    return {prefix + QLatin1Char('.') + stamp + QStringLiteral("@velmora.test"),
            QStringLiteral("15") + QString::number(unique), QStringLiteral("9") + QString::number(unique)};
}

// Returned as a list, so a caller can append further headers, as inviteAsWaiter does with the
// role.
HeaderPairs bearer(const QString &token)
{
    return {{"Authorization", "Bearer " + token.toUtf8()}};
}

// Encodes a value for a filter in a URL, so that "Parrilla 912345678" goes out as
// "Parrilla%20912345678". The encoded text is plain ASCII, so fromLatin1 loses nothing.
QString query(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Waits until the splash is gone and some page is there before it navigates, then polls until the
// current page is the register page. Gives null when either wait runs out, so callers check the
// result before they use it.
RegisterWidget *openRegister(AppSession &session)
{
    if (!QTest::qWaitFor(
            [&] { return !session.router()->isShowingSplash() && session.router()->currentPage(); },
            kPatience))
        return nullptr;
    session.router()->go(QStringLiteral("/register"));
    // The outcome of the wait is dropped because page carries it: the cast gives null as long as
    // another page is current.
    RegisterWidget *page = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            page = qobject_cast<RegisterWidget *>(session.router()->currentPage());
            return page != nullptr;
        },
        kPatience);
    return page;
}

// Searches the whole tree below the page by object name and type; a child with that name but
// another type is not found, and the result is then null.
CorvaneTextField *field(RegisterWidget *page, const char *name)
{
    return page->findChild<CorvaneTextField *>(QString::fromLatin1(name));
}

// findChild also finds hidden widgets, so the visibility check keeps a click from going to a
// button of a step that is not showing. QVERIFY2 returns without a value, which is why this is a
// void function; a failed check is recorded and leaves press, while the calling test goes on.
void press(QWidget *page, const char *name)
{
    auto *button = page->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Picks the day in the calendar that the page's calendar button opens.
bool pickBirthDate(AppSession &session, RegisterWidget *page, const QDate &day)
{
    press(page, "birthDateButton");
    CvDatePicker *picker = nullptr;
    // The picker is searched from the window, not from the page, and again on each poll, since it
    // need not exist yet when the click returns.
    if (!QTest::qWaitFor(
            [&] {
                picker = session.window->findChild<CvDatePicker *>();
                return picker && picker->isVisible();
            },
            kPatience))
        return false;
    // Selecting the day sets it in the calendar alone; the accept button hands it on to the page.
    picker->calendar()->setSelectedDate(day);
    press(picker, "acceptButton");
    // True only once the model holds exactly this day, so a day that the picker did not take ends
    // in false after the wait.
    return QTest::qWaitFor([&] { return page->model()->datePicked == day; }, kPatience);
}

// The index is one of the RegisterModel page constants. It is polled because a Continue button
// need not have changed the page by the time its click returns.
bool waitForPage(RegisterWidget *page, int index)
{
    return QTest::qWaitFor([&] { return page->currentPage() == index; }, kPatience);
}

} // namespace

class TestRegistrationFlow final : public QObject
{
    Q_OBJECT

private slots:
    // When this fails, Qt Test runs none of the test functions, so they can dereference m_standIn
    // without checking it again.
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
    }

    // A new owner: three pages, a birth date and a business name; signed in on the home page
    // with the new company, its branch and the owner role, and exactly that in the stand-in.
    void aNewOwnerRegistersACompany()
    {
        const Person person = newPerson(QStringLiteral("duena.nueva"));
        // Built on the run's identity number, so the search by company name further down can
        // expect exactly one row.
        const QString business = QStringLiteral("Parrilla ") + person.nationalId;
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        RegisterWidget *page = openRegister(session);
        QVERIFY(page);

        typeIntoField(field(page, "emailAddressField"), person.email);
        press(page, "emailContinueButton");
        QVERIFY(waitForPage(page, RegisterModel::PersonalDataPage));
        // Without an invitation the page shows the welcome line and hides the invitation card; the
        // invited person's test expects the reverse.
        QVERIFY(!page->model()->isInvited);
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("welcomeLine"))->isVisible());
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("invitationCard"))->isVisible());

        typeIntoField(field(page, "dniField"), person.nationalId);
        typeIntoField(field(page, "phoneNumberField"), person.phone);
        typeIntoField(field(page, "nameField"), QStringLiteral("Carolina"));
        typeIntoField(field(page, "surnameField"), QStringLiteral("Ibáñez"));
        typeIntoField(field(page, "passwordField"), QStringLiteral("Parrilla-2024"));
        typeIntoField(field(page, "confirmationField"), QStringLiteral("Parrilla-2024"));
        QVERIFY(pickBirthDate(session, page, QDate(1990, 5, 3)));
        // Day and month are written without leading zeros, the day first: 3 May 1990 reads
        // 3/5/1990.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("birthDateText"))->text(),
                 QStringLiteral("Fecha de nacimiento: 3/5/1990"));
        press(page, "personalDataContinueButton");
        QVERIFY(waitForPage(page, RegisterModel::LastStepPage));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("lastStepTitle"))->text(),
                 QStringLiteral("¡Último paso Carolina!"));

        typeIntoField(field(page, "companyNameField"), business);
        press(page, "createBusinessButton");
        QVERIFY(QTest::qWaitFor(
            [&] { return session.router()->currentRouteName() == QStringLiteral("Home"); }, kPatience));
        // A session of the new account of its own, opened with the e-mail and password typed.
        const QString signUpToken =
            TestBackend::instance().signIn(person.email, QStringLiteral("Parrilla-2024"));
        // This token is separate from the one the app holds, and is the one the second creation
        // below is sent with. Getting it also shows that the typed password works for the new
        // account.
        QVERIFY(!signUpToken.isEmpty());
        QVERIFY2(session.errors().isEmpty(), qPrintable(session.errors().join(QLatin1Char('\n'))));

        // Signed in, with the stored record's e-mail from the new profile, on the new company.
        QVERIFY(session.auth().loggedIn());
        const QString userId = session.auth().uid().value_or(QString());
        QCOMPARE(session.auth().currentUserData()->email(), person.email);
        QCOMPARE(session.auth().currentUserData()->userName(), QStringLiteral("Carolina"));
        const CurrentCompanyStruct &current = session.state().currentCompany();
        QCOMPARE(current.company().companyName(), business);
        QCOMPARE(current.branch().branchName(), QStringLiteral("Casa central"));
        QCOMPARE(current.role().roleName(), QStringLiteral("Dueño"));
        QVERIFY(qobject_cast<HomeWidget *>(session.router()->currentPage()));

        // The stand-in holds one profile, one role, one company and one branch for them.
        const QString token = session.auth().authenticationToken().value_or(QString());
        const QJsonArray profiles = rowsAs(token, QStringLiteral("/USERS?user_id=eq.") + userId);
        QCOMPARE(profiles.size(), 1);
        const QJsonObject profile = profiles.first().toObject();
        QCOMPARE(profile.value(QStringLiteral("national_identity_number")).toString(), person.nationalId);
        QCOMPARE(profile.value(QStringLiteral("phone_number")).toString(), person.phone);
        const QDateTime birth =
            QDateTime::fromString(profile.value(QStringLiteral("birth_date")).toString(), Qt::ISODateWithMs);
        // Both sides are compared as instants, so the time zone in which the stored text is
        // written does not matter. The expected instant is the start of 3 May 1990 in the local
        // time zone of the test.
        QCOMPARE(birth.toMSecsSinceEpoch(), QDate(1990, 5, 3).startOfDay().toMSecsSinceEpoch());
        const QJsonArray userRoles = rowsAs(token, QStringLiteral("/USER_ROLES?user_id=eq.") + userId);
        QCOMPARE(userRoles.size(), 1);
        const QJsonArray companies =
            rowsAs(token, QStringLiteral("/COMPANIES?company_name=eq.") + query(business));
        QCOMPARE(companies.size(), 1);
        const QString companyId = companies.first()[QStringLiteral("company_id")].toString();
        // No filter here: a single row means the new owner sees their own company and not the
        // seeded one that other tests use.
        QCOMPARE(rowsAs(token, QStringLiteral("/COMPANIES")).size(), 1);
        QCOMPARE(rowsAs(token, QStringLiteral("/BRANCHES?company_id=eq.") + companyId).size(), 1);
        // Follows the link from the person's user role to the role itself. The company check after
        // it shows that this owner role belongs to the new company, not to another one with a role
        // of the same name.
        const QJsonArray roles = rowsAs(token, QStringLiteral("/ROLES?role_id=eq.") +
                                                   userRoles.first()[QStringLiteral("role_id")].toString());
        QCOMPARE(roles.size(), 1);
        QCOMPARE(roles.first()[QStringLiteral("role_name")].toString(), QStringLiteral("Dueño"));
        QCOMPARE(roles.first()[QStringLiteral("company_id")].toString(), companyId);

        // A second creation with the new account's session is refused and changes nothing.
        PostInitialSetupFunctionCall::Args again;
        // Everything but the company name repeats the first registration. The new name ends in "
        // bis", so a company created by mistake would appear as a second row in the unfiltered
        // count below.
        again.supabaseAccessToken = signUpToken;
        again.email = person.email;
        again.phoneNumber = person.phone;
        again.userName = QStringLiteral("Carolina");
        again.surname = QStringLiteral("Ibáñez");
        again.companyName = business + QStringLiteral(" bis");
        again.userId = userId;
        again.birthDate = RegisterModel::birthDateText(QDate(1990, 5, 3));
        again.nationalIdentityNumber = person.nationalId;
        // Sent straight through the API rather than the pages, so the refusal comes from the
        // backend and not from a check in the form.
        const ApiCallResponse refused =
            runSync(CompanySettingsGroup::postInitialSetupFunctionCall.call(session.session->api(), again));
        QVERIFY2(!refused.succeeded(), refused.bodyText.constData());
        // P0001 is PostgreSQL's code for an exception raised by a function itself. It tells a
        // deliberate refusal from a constraint failure such as 23505, a duplicate key.
        QCOMPARE(refused.jsonBody[QStringLiteral("code")].toString(), QStringLiteral("P0001"));
        // The same four counts as before the call: a refused creation must not leave a profile,
        // role, company or branch behind.
        QCOMPARE(rowsAs(token, QStringLiteral("/USERS?user_id=eq.") + userId).size(), 1);
        QCOMPARE(rowsAs(token, QStringLiteral("/USER_ROLES?user_id=eq.") + userId).size(), 1);
        QCOMPARE(rowsAs(token, QStringLiteral("/COMPANIES")).size(), 1);
        QCOMPARE(rowsAs(token, QStringLiteral("/BRANCHES?company_id=eq.") + companyId).size(), 1);
    }

    // An invited person: the inviter's data on page 2, no business name, and the invited role
    // in the inviting company.
    void anInvitedPersonJoinsTheInvitingCompany()
    {
        const Person person = newPerson(QStringLiteral("invitada"));
        // The invitation has to exist before the e-mail is entered, because the step after the
        // e-mail already depends on it.
        inviteAsWaiter(person);
        // A failed check inside inviteAsWaiter returns from that helper alone, so the test has to
        // stop here by itself.
        if (QTest::currentTestFailed())
            return;
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        RegisterWidget *page = openRegister(session);
        QVERIFY(page);

        typeIntoField(field(page, "emailAddressField"), person.email);
        press(page, "emailContinueButton");
        QVERIFY(waitForPage(page, RegisterModel::PersonalDataPage));
        QVERIFY(page->model()->isInvited);
        auto *card = page->findChild<WarningCardWidget *>(QStringLiteral("invitationCard"));
        QVERIFY(card->isVisible());
        // The invitation row holds ids for the role, branch and company, while this sentence shows
        // their names, so the check covers the lookup as well as the wording.
        QCOMPARE(card->message(),
                 QStringLiteral("Martina Gómez te invitó a usar Velmora como Mozo en la sucursal "
                                "Casa central de la empresa La Esquina Bodegón"));
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("invitationNote"))->isVisible());
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("welcomeLine"))->isVisible());
        // Identity number and phone come from person; the two names are fixed texts in
        // inviteAsWaiter and have to be changed in both places together.
        QCOMPARE(field(page, "dniField")->text(), person.nationalId);
        QCOMPARE(field(page, "phoneNumberField")->text(), person.phone);
        QCOMPARE(field(page, "nameField")->text(), QStringLiteral("Tomasa"));
        QCOMPARE(field(page, "surnameField")->text(), QStringLiteral("Herrera"));
        // An invitation carries no birth date, so nothing is picked yet and the person still has
        // to choose one.
        QVERIFY(!page->model()->datePicked);

        typeIntoField(field(page, "passwordField"), QStringLiteral("Mesas-2024"));
        typeIntoField(field(page, "confirmationField"), QStringLiteral("Mesas-2024"));
        QVERIFY(pickBirthDate(session, page, QDate(2001, 8, 20)));
        press(page, "personalDataContinueButton");
        QVERIFY(waitForPage(page, RegisterModel::LastStepPage));
        // The last page is shared with new owners. For an invited person its business part is
        // hidden, and createAccountButton takes the place of createBusinessButton.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("businessStep"))->isVisible());
        press(page, "createAccountButton");
        QVERIFY(QTest::qWaitFor(
            [&] { return session.router()->currentRouteName() == QStringLiteral("Home"); }, kPatience));
        QVERIFY2(session.errors().isEmpty(), qPrintable(session.errors().join(QLatin1Char('\n'))));

        const CurrentCompanyStruct &current = session.state().currentCompany();
        QCOMPARE(current.company().companyName(), QStringLiteral("La Esquina Bodegón"));
        QCOMPARE(current.branch().branchName(), QStringLiteral("Casa central"));
        QCOMPARE(current.role().roleName(), QStringLiteral("Mozo"));
        const QString userId = session.auth().uid().value_or(QString());
        const QString token = session.auth().authenticationToken().value_or(QString());
        const QJsonArray userRoles = rowsAs(token, QStringLiteral("/USER_ROLES?user_id=eq.") + userId);
        QCOMPARE(userRoles.size(), 1);
        // The app state above was compared by name; here the stored ids must be those the
        // invitation was written with.
        QCOMPARE(userRoles.first()[QStringLiteral("role_id")].toString(),
                 QString::fromLatin1(kFlowWaiterRole));
        QCOMPARE(userRoles.first()[QStringLiteral("branch_id")].toString(), QString::fromLatin1(kMainBranch));
        // The invitation is used up.
        const QByteArray lookup =
            QJsonDocument(QJsonObject{{QStringLiteral("p_invited_user_email"), person.email}}).toJson();
        // An empty array means that no invitation is left for this e-mail.
        QCOMPARE(TestBackend::instance()
                     .send("POST", QStringLiteral("/rest/v1/rpc/fn_invited_user_information"), lookup)
                     .json()
                     .array()
                     .size(),
                 0);
    }

    // An e-mail in use is told, and the sign-in page opens with it filled in.
    void anEmailInUseLeavesForTheSignIn()
    {
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        RegisterWidget *page = openRegister(session);
        QVERIFY(page);
        // The seeded owner's e-mail, the same account that inviteAsWaiter signs in with.
        typeIntoField(field(page, "emailAddressField"), QStringLiteral("dueno@velmora.test"));
        press(page, "emailContinueButton");
        // The test presses nothing more: the change to the sign-in page has to follow from the
        // Continue button alone.
        QVERIFY(QTest::qWaitFor(
            [&] { return session.router()->currentRouteName() == QStringLiteral("Login"); }, kPatience));
        // The whole list is compared, so a second message would fail the test as well as a
        // different text.
        QCOMPARE(
            session.errors(),
            QStringList{
                "Email en uso / El correo electrónico ingresado ya está en uso. Por favor, inicia sesión."});
        auto *login = qobject_cast<LoginWidget *>(session.router()->currentPage());
        QVERIFY(login);
        // Checks the value the page was given, and the next line the text in its field, which is
        // what the person sees.
        QCOMPARE(login->email(), std::optional<QString>(QStringLiteral("dueno@velmora.test")));
        QCOMPARE(login->emailField()->lineEdit()->text(), QStringLiteral("dueno@velmora.test"));
        // Recognising the e-mail must not sign anyone in; the password is still to be asked for.
        QVERIFY(!session.auth().loggedIn());
    }

private:
    static constexpr const char *kMainBranch = "b0000000-0000-4000-8000-000000000001";
    static constexpr const char *kFlowWaiterRole = "a0000000-0000-4000-8000-000000000002";

    // The seeded owner invites the person to wait tables in Casa central, as the seeded pending
    // invitation does; the seeded one stays for the tests that read it.
    static void inviteAsWaiter(const Person &person)
    {
        // Talks to the backend directly, without an app session, in two requests: a password
        // sign-in for the owner's token, then the insert made with that token. A failed check
        // returns from here, and the caller finds out through currentTestFailed().
        const TestBackend &backend = TestBackend::instance();
        const QByteArray credentials =
            QJsonDocument(QJsonObject{{QStringLiteral("email"), "dueno@velmora.test"},
                                      {QStringLiteral("password"), "Dueno-2024"}})
                .toJson();
        const QString ownerToken =
            backend.send("POST", QStringLiteral("/auth/v1/token?grant_type=password"), credentials)
                .json()[QStringLiteral("access_token")]
                .toString();
        // An empty token means the sign-in was refused; stopping here keeps the insert from
        // failing later for a less obvious reason.
        QVERIFY(!ownerToken.isEmpty());
        // The id of the owner's user role. It is used twice, as the row's created_by and as the
        // user_role_id header, so both name the same acting role.
        const QString ownerRole = QStringLiteral("e0000000-0000-4000-8000-000000000001");
        const QJsonObject invitation{
            {QStringLiteral("branch_id"), QString::fromLatin1(kMainBranch)},
            {QStringLiteral("role_id"), QString::fromLatin1(kFlowWaiterRole)},
            {QStringLiteral("company_id"), QStringLiteral("c0000000-0000-4000-8000-000000000001")},
            {QStringLiteral("created_by"), ownerRole},
            {QStringLiteral("invited_user_name"), QStringLiteral("Tomasa")},
            {QStringLiteral("invited_user_surname"), QStringLiteral("Herrera")},
            {QStringLiteral("invited_user_national_identity_number"), person.nationalId},
            {QStringLiteral("invited_user_email"), person.email},
            {QStringLiteral("invited_user_phone_number"), person.phone}};
        HeaderPairs headers = bearer(ownerToken);
        headers.append({"user_role_id", ownerRole.toUtf8()});
        const BackendReply created = backend.send("POST", QStringLiteral("/rest/v1/INVITED_USERS"),
                                                  QJsonDocument(invitation).toJson(), headers);
        // 201 is HTTP's Created; on another status the reply's body is printed as the reason.
        QVERIFY2(created.status == 201, created.body.constData());
    }

    // Declared before m_standIn, so it is destroyed after it.
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
};

VELMORA_TEST(TestRegistrationFlow)
#include "tst_registration_flow.moc"
