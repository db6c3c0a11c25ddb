// The last registration page's action on both roads, without a widget: the requests in order,
// what each carries, and where each failure leaves the person.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "support/patience.h"
#include "support/registration_backend.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"

#include <QTest>

#include <ctime>

using namespace velmora::test;

namespace {

// The requests a creation sends, without the log entries that nobody waits for.
QStringList awaitedNames(const RegistrationBackend &backend)
{
    // Every "log" is dropped wherever it stands, so a comparison of order does not depend on when
    // an unawaited entry happens to arrive.
    QStringList names = backend.names();
    names.removeAll(QStringLiteral("log"));
    return names;
}

// Runs the tests of one case in a time zone, and puts the machine's back afterwards.
class ZoneScope final
{
public:
    // The initialisers read the old value before the body overwrites it. The flag is needed
    // because qgetenv gives an empty array both for an unset variable and for one set to nothing.
    explicit ZoneScope(const QByteArray &zone)
        : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // Changing the variable alone does not make the C library reread it; tzset applies the new
        // zone to the local time conversions that follow.
        tzset();
    }
    ~ZoneScope()
    {
        // A TZ that was unset has to be removed, not set to an empty text, which the C library
        // would take for UTC.
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back when it dies, while the first scope is still in use.
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    QByteArray m_previous;
    bool m_had;
};

// The three requests of the closing sign-in, in order, for the press that has nothing else left to
// do.
const QStringList kSignInSteps{"token", "user", "roles"};

} // namespace

// Each case that sends requests builds its own RegistrationBackend, so recorded requests, prepared
// answers and the session never leak from one case to the next. The usual pattern is to fill the
// form, optionally replace the answer to one named request, run createAccount() to its end with
// runSync, then compare the recorded names, bodies and dialogs.
class TestAccountCreation final : public QObject
{
    Q_OBJECT

private slots:
    // The fields' rules hold without the page: a form that breaks one sends nothing at all.
    void aBrokenRuleSendsNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("e-mail") << "email"
                                << "ana.velmora.test";
        QTest::newRow("identity number") << "dni"
                                         << "";
        QTest::newRow("name") << "name"
                              << "";
        // Five characters are too few, while the "secreto1" of the other cases is accepted.
        QTest::newRow("short password") << "password"
                                        << "12345";
        QTest::newRow("business name") << "company"
                                       << "";
    }

    // Starts from a form that is complete and breaks a single field, so the refusal can only come
    // from that field's rule.
    void aBrokenRuleSendsNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        RegistrationBackend backend;
        backend.fillForm();
        RegisterModel &model = *backend.model;
        // Maps the row's key to the field it overwrites. A key without an entry here would give a
        // null controller in the lookup below, so a new row needs its entry too.
        const QHash<QString, FormFieldController<QString> *> controllers{
            {"email", model.emailAddressTextController},
            {"dni", model.dniTextController},
            {"name", model.nameTextController},
            {"password", model.passwordTextController1},
            {"company", model.companyNameTextController}};
        controllers.value(field)->setValue(text);
        // The repeated password follows the first one, so the two still match and the length is
        // what gets refused.
        if (field == QStringLiteral("password"))
            model.passwordTextController2->setValue(text);
        QVERIFY(!runSync(model.createAccount()));
        // The page that holds the field refuses to go on as well.
        if (field == QStringLiteral("email"))
            QCOMPARE(runSync(model.continueFromEmailPage()), RegisterModel::EmailPageOutcome::Stay);
        else if (field != QStringLiteral("company"))
            QVERIFY(!runSync(model.continueFromPersonalDataPage()));
        // The unfiltered names are compared here, so even a log entry would fail the case. The
        // business name is tried through createAccount() alone, without a page step.
        QCOMPARE(backend.names(), QStringList());
    }

    // A person without an invitation: the account, the company set up with the new session's
    // token, the log entry, then the sign-in without its e-mail.
    void aNewCompanyInOrder()
    {
        // The sign in a POSIX zone is the hours to add to local time to reach UTC, so "<-03>3" is
        // three hours behind. Midnight of 3 May is then 03:00 UTC on the same day.
        const ZoneScope zone("<-03>3");
        RegistrationBackend backend;
        // The accent and the quotes show that the name is encoded and escaped properly: the set-up
        // body must parse back to exactly this text.
        backend.fillForm(QStringLiteral("Café \"Sur\""));

        QVERIFY(runSync(backend.model->createAccount()));
        // Only the first five requests are pinned; whatever the signed-in session asks for
        // afterwards is left open.
        QCOMPARE(awaitedNames(backend).mid(0, 5), (QStringList{"signup", "setup", "token", "user", "roles"}));
        // createAccount() does not wait for the log entry, so it may still be on its way when the
        // call returns and has to be polled for.
        QTRY_COMPARE(backend.requests(QStringLiteral("log")).size(), 1);
        QVERIFY(!backend.names().contains(QStringLiteral("mail")));
        QVERIFY(!backend.names().contains(QStringLiteral("accept")));
        QVERIFY(!backend.names().contains(QStringLiteral("report")));
        QVERIFY2(backend.session.prompts.errors.isEmpty(),
                 qPrintable(backend.session.prompts.titles().join(u',')));

        // The sign-up: the e-mail and password as typed, with the key alone.
        const RecordedRequest signUp = backend.requests(QStringLiteral("signup")).first();
        QCOMPARE(signUp.method, QByteArray("POST"));
        // The whole object is compared, so an extra field in the body fails as well as a missing
        // one.
        QCOMPARE(bodyOf(signUp), (QJsonObject{{"email", "ana@velmora.test"}, {"password", "secreto1"}}));
        QCOMPARE(signUp.header("apikey"), QByteArray("anon"));
        QVERIFY(!signUp.hasHeader("Authorization"));

        // The company set-up carries the new session's token and every field as typed.
        const RecordedRequest setup = backend.requests(QStringLiteral("setup")).first();
        QCOMPARE(setup.header("Authorization"), QByteArray("Bearer signup-token"));
        // QJsonObject keeps its keys sorted, so comparing objects says nothing about the order
        // sent. The raw body is read for that.
        QCOMPARE(keysInOrder(setup.body),
                 (QStringList{"email", "phone_number", "user_name", "surname", "company_name", "user_id",
                              "birth_date", "national_identity_number"}));
        QCOMPARE(bodyOf(setup), (QJsonObject{{"email", "ana@velmora.test"},
                                             {"phone_number", "1144443333"},
                                             {"user_name", "Ana"},
                                             {"surname", "Sosa"},
                                             {"company_name", "Café \"Sur\""},
                                             {"user_id", "new-user"},
                                             {"birth_date", "1990-05-03 03:00:00.000Z"},
                                             {"national_identity_number", "30111222"}}));

        // The log entry names the new user and nothing else.
        const QJsonObject log = bodyOf(backend.requests(QStringLiteral("log")).first());
        QCOMPARE(log.value(QStringLiteral("name")).toString(), QStringLiteral("Se creó una cuenta"));
        const QJsonArray fields = log.value(QStringLiteral("custom_fields")).toArray();
        // An entry without custom fields gives an undefined value here, which reads as an empty
        // text and fails the comparison instead of crashing.
        QCOMPARE(fields.at(0).toObject().value(QStringLiteral("value")).toString(),
                 QStringLiteral("new-user"));

        // Signed in with the account's own session; the record's e-mail is the profile's.
        const CustomAuthManager &auth = backend.session->auth();
        QVERIFY(auth.loggedIn());
        QCOMPARE(auth.uid().value_or(QString()), QStringLiteral("new-user"));
        // This is not the "signup-token" that authorised the set-up: the closing sign-in has
        // brought a session token of its own.
        QCOMPARE(auth.authenticationToken().value_or(QString()), QStringLiteral("token-1"));
        QCOMPARE(auth.currentUserData()->email(), QStringLiteral("ana@velmora.test"));
        QCOMPARE(auth.currentUserData()->userName(), QStringLiteral("Ana"));
        const CurrentCompanyStruct &selection = backend.session->appState().currentCompany();
        QCOMPARE(selection.userRole().userRoleId(), QStringLiteral("ur1"));
        // The name has no quotes, unlike the typed one, so the selection is not a plain copy of
        // the form's text.
        QCOMPARE(selection.company().companyName(), QStringLiteral("Café Sur"));
        QCOMPARE(selection.role().roleName(), QStringLiteral("Dueño"));
        // A 204 carries no body, so the set-up must count as done on the status alone.
        QCOMPARE(backend.requests(QStringLiteral("setup")).first().answeredStatus, 204);
        QCOMPARE(backend.requests(QStringLiteral("signup")).first().answeredStatus, 200);
    }

    // The invited road: the e-mail page has to run first, because it finds the invitation and sets
    // isInvited, which makes createAccount() send "accept" in place of "setup".
    void anInvitationInOrder()
    {
        // Two hours ahead of UTC, so midnight of 3 May falls at 22:00 on 2 May.
        const ZoneScope zone("<+02>-2");
        RegistrationBackend backend;
        backend.inviteWith(RegistrationBackend::invitationRow());
        RegisterModel &model = *backend.model;
        model.emailAddressTextController->setValue(QStringLiteral("ana@velmora.test"));
        QCOMPARE(runSync(model.continueFromEmailPage()), RegisterModel::EmailPageOutcome::Continue);
        QVERIFY(model.isInvited);
        // Only the birth date and the passwords are filled in by hand. The name, surname, phone
        // and identity number expected in the request below come with the invitation.
        model.datePicked = QDate(1990, 5, 3);
        model.passwordTextController1->setValue(QStringLiteral("secreto1"));
        model.passwordTextController2->setValue(QStringLiteral("secreto1"));
        // Forgets the requests of the e-mail page, so the recorded names start at the sign-up.
        backend.server.clear();

        QVERIFY(runSync(model.createAccount()));
        QCOMPARE(awaitedNames(backend).mid(0, 5),
                 (QStringList{"signup", "accept", "token", "user", "roles"}));
        QVERIFY(!backend.names().contains(QStringLiteral("setup")));
        QVERIFY(!backend.names().contains(QStringLiteral("mail")));
        const RecordedRequest accept = backend.requests(QStringLiteral("accept")).first();
        QCOMPARE(accept.header("Authorization"), QByteArray("Bearer signup-token"));
        // No e-mail and no business name; the birth date is the day before in UTC here.
        QCOMPARE(keysInOrder(accept.body),
                 (QStringList{"p_invited_user_id", "p_user_id", "p_phone_number", "p_user_name",
                              "p_user_surname", "p_birth_date", "p_national_identity_number"}));
        // Two different ids travel together: "inv-1" belongs to the invitation and "new-user" to
        // the account just made.
        QCOMPARE(bodyOf(accept), (QJsonObject{{"p_invited_user_id", "inv-1"},
                                              {"p_user_id", "new-user"},
                                              {"p_phone_number", "1155550005"},
                                              {"p_user_name", "Tomás"},
                                              {"p_user_surname", "Herrera"},
                                              {"p_birth_date", "1990-05-02 22:00:00.000Z"},
                                              {"p_national_identity_number", "42111222"}}));
        QVERIFY(backend.session->auth().loggedIn());
    }

    void birthDateText_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("three hours behind")
            << QByteArray("<-03>3") << QDate(1990, 5, 3) << "1990-05-03 03:00:00.000Z";
        QTest::newRow("two hours ahead")
            << QByteArray("<+02>-2") << QDate(1990, 5, 3) << "1990-05-02 22:00:00.000Z";
        // With no offset the text keeps the day and midnight unchanged, here on a leap day.
        QTest::newRow("UTC") << QByteArray("UTC0") << QDate(2000, 2, 29) << "2000-02-29 00:00:00.000Z";
        // A day before 1970 has a negative time stamp, and the same three hours must still come
        // out.
        QTest::newRow("first day of the picker")
            << QByteArray("<-03>3") << QDate(1900, 1, 1) << "1900-01-01 03:00:00.000Z";
        QTest::newRow("no day") << QByteArray("<-03>3") << QDate() << "";
    }
    void birthDateText()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QString, text);
        // The zone must be in place before the call below, since the text is worked out from local
        // midnight at that moment.
        const ZoneScope scope(zone);
        // An invalid QDate stands for no choice in the table; it becomes an empty optional, for
        // which the text is empty.
        const std::optional<QDate> chosen = day.isValid() ? std::optional<QDate>(day) : std::nullopt;
        QCOMPARE(RegisterModel::birthDateText(chosen), text);
    }

    // Where each refusal stops, what the person is told and what is reported.
    void failures_data()
    {
        // "failing" names the one request answered with "status" and "body"; the others keep their
        // normal answers. "sent" lists the names without log entries, and "dialogs" the titles in
        // the order shown.
        QTest::addColumn<bool>("invited");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("report"); // the text of the creation report, "" for none
        const QByteArray taken =
            R"({"code":422,"error_code":"user_already_exists","msg":"User already registered"})";
        const QByteArray refused =
            R"({"code":"P0001","message":"El usuario ya tiene un perfil registrado."})";
        // A report request is expected although the last column is empty: that column holds only
        // the text about an account left without a profile, and here no account was made.
        QTest::newRow("sign-up refused") << false << "signup" << 422 << taken
                                         << QStringList{"signup", "report"} << QStringList{"422"} << "";
        // The account exists by now but has no profile, so a second dialog follows and the report
        // names the user id to be removed.
        QTest::newRow("company set-up refused")
            << false << "setup" << 400 << refused << QStringList{"signup", "setup", "report"}
            << QStringList{"Ha ocurrido un error", "Error Crítico"}
            << "El usuario debe ser eliminado porque no se pudo crear su empresa. USER ID: new-user";
        QTest::newRow("invitation refused")
            << true << "accept" << 400 << refused << QStringList{"signup", "accept", "report"}
            << QStringList{"Ha ocurrido un error", "Error Crítico"}
            << "El usuario debe ser eliminado porque no pudo ser invitado. USER ID: new-user";
        // Unlike the 400 above, an unknown failure is reported in its own right, so two reports go
        // out: first the failed request, then the creation.
        QTest::newRow("company set-up failing unknown")
            << false << "setup" << 500 << QByteArray(R"({"message":"boom"})")
            << QStringList{"signup", "setup", "report", "report"} << QStringList{"500", "Error Crítico"}
            << "El usuario debe ser eliminado porque no se pudo crear su empresa. USER ID: new-user";
        // The profile is made by now, so there is no talk of removing the user. Refused
        // credentials give one dialog and no report.
        QTest::newRow("closing sign-in refused")
            << false << "token" << 400
            << QByteArray(
                   R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})")
            << QStringList{"signup", "setup", "token"} << QStringList{"Error"} << "";
        // The token is granted here and the read of the user fails, yet the session must not count
        // as signed in.
        QTest::newRow("closing user read refused")
            << true << "user" << 500 << QByteArray(R"({"message":"boom"})")
            << QStringList{"signup", "accept", "token", "user", "report"} << QStringList{"500"} << "";
    }
    void failures()
    {
        QFETCH(bool, invited);
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, report);
        RegistrationBackend backend;
        backend.fillForm();
        if (invited) {
            backend.inviteWith(RegistrationBackend::invitationRow());
            QCOMPARE(runSync(backend.model->continueFromEmailPage()),
                     RegisterModel::EmailPageOutcome::Continue);
            // The e-mail page leaves a log entry that nobody waits for. It has to arrive before
            // the clear, or it would be counted among the entries of the creation further down.
            QTRY_VERIFY(backend.names().contains(QStringLiteral("log")));
            backend.server.clear();
        }
        // Set only after the e-mail page has run, so the failure meets the creation alone.
        backend.answers.insert(failing, reply(status, body));

        QVERIFY(!runSync(backend.model->createAccount()));
        QCOMPARE(awaitedNames(backend), sent);
        QCOMPARE(backend.session.prompts.titles(), dialogs);
        QVERIFY(!backend.session->auth().loggedIn());
        // Everything typed stays for another press.
        QCOMPARE(backend.model->emailAddressTextController->value(), QStringLiteral("ana@velmora.test"));
        QCOMPARE(backend.model->passwordTextController1->value(), QStringLiteral("secreto1"));
        // The log entry of a made account goes out only once the profile exists.
        const bool profileMade = sent.contains(QStringLiteral("token"));
        // Rows that reach "token" have passed the set-up or the acceptance, so they expect one
        // entry; rows that stop earlier expect none.
        QTRY_COMPARE(backend.requests(QStringLiteral("log")).size(), profileMade ? 1 : 0);

        if (!report.isEmpty()) {
            // The last report is the one about the creation; in the unknown failure row another
            // comes before it.
            const QJsonObject filed = bodyOf(backend.requests(QStringLiteral("report")).last());
            QCOMPARE(filed.value(QStringLiteral("name")).toString(),
                     QStringLiteral("Hubo un problema al crear la cuenta."));
            QCOMPARE(filed.value(QStringLiteral("description")).toString(), report);
            QCOMPARE(
                backend.session.prompts.errors.last().text,
                QStringLiteral("Hubo un problema al crear la cuenta. - El equipo ya fue informado acerca de "
                               "este error y se pondrá en contacto en caso de ser necesario. Lamentamos los "
                               "inconvenientes ocasionados :("));
        }
    }

    // After the company set-up failed, another press makes the profile of the account already
    // made (a second sign-up of the e-mail would be refused); after the closing sign-in failed,
    // another press only signs in.
    void anotherPressGoesOnWhereTheFirstStopped()
    {
        // The model remembers how far it got between presses, so all three presses must go through
        // the same backend and form.
        RegistrationBackend backend;
        backend.fillForm();
        backend.answers.insert(QStringLiteral("setup"),
                               reply(400, R"({"code":"P0001","message":"El teléfono ya está en uso."})"));
        QVERIFY(!runSync(backend.model->createAccount()));
        backend.server.clear();
        // Removing the prepared answer brings the normal one back, so this press gets past the
        // set-up and stops one step later, at the token.
        backend.answers.remove(QStringLiteral("setup"));
        backend.answers.insert(QStringLiteral("token"), reply(503, R"({"msg":"down"})"));
        QVERIFY(!runSync(backend.model->createAccount()));
        // No "signup" in the list: the account of the first press is reused, and so is its token,
        // as the header below shows.
        QCOMPARE(awaitedNames(backend), (QStringList{"setup", "token", "report"}));
        QCOMPARE(backend.requests(QStringLiteral("setup")).first().header("Authorization"),
                 QByteArray("Bearer signup-token"));
        // The entry belongs to the press that made the profile, even though that press as a whole
        // returned false.
        QTRY_COMPARE(backend.requests(QStringLiteral("log")).size(), 1);

        backend.server.clear();
        backend.answers.remove(QStringLiteral("token"));
        QVERIFY(runSync(backend.model->createAccount()));
        // Neither "signup" nor "setup" comes back: the account and its profile are both remembered
        // as made.
        QCOMPARE(awaitedNames(backend).mid(0, 3), kSignInSteps);
        QVERIFY(backend.session->auth().loggedIn());

        // Another e-mail is another account: it signs up anew.
        RegistrationBackend other;
        other.fillForm();
        // The set-up stays refused for both presses, so each returns false; what matters is only
        // which requests the second one sends.
        other.answers.insert(QStringLiteral("setup"), reply(400, R"({"code":"P0001","message":"No."})"));
        QVERIFY(!runSync(other.model->createAccount()));
        // The remembered account is tied to its e-mail, so changing the field makes the next press
        // start at the sign-up again.
        other.model->emailAddressTextController->setValue(QStringLiteral("otra@velmora.test"));
        other.server.clear();
        QVERIFY(!runSync(other.model->createAccount()));
        QCOMPARE(awaitedNames(other).mid(0, 2), (QStringList{"signup", "setup"}));
    }
};

VELMORA_TEST(TestAccountCreation)
#include "tst_account_creation.moc"
