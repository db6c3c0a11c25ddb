// The registration form's rules and the sequences of its first two pages, without a widget.
#include "support/patience.h"
#include "support/registration_backend.h"
#include "support/test_main.h"

#include <QTest>

using namespace velmora::test;

namespace {

using Availability = RegisterModel::Availability;
using Outcome = RegisterModel::EmailPageOutcome;

// The rule of a field, by the field's name in the model.
FieldValidator validatorOf(const QString &field)
{
    // Keys match those of controllerOf(), so one field name in a data row reaches both the rule
    // and the controller of the same field.
    const QHash<QString, FieldValidator> validators{
        {"email", RegisterModel::emailAddressTextControllerValidator},
        {"dni", RegisterModel::dniTextControllerValidator},
        {"phone", RegisterModel::phoneNumberTextControllerValidator},
        {"name", RegisterModel::nameTextControllerValidator},
        {"surname", RegisterModel::surnameTextControllerValidator},
        {"password", RegisterModel::passwordTextController1Validator},
        {"confirmation", RegisterModel::passwordTextController2Validator},
        {"company", RegisterModel::companyNameTextControllerValidator},
    };
    // An unknown name yields a default-constructed validator, which is why validators() checks the
    // result with QVERIFY before calling it.
    return validators.value(field);
}

// Finds the controller by the same names as validatorOf() and returns the pointer that the model
// itself holds, so the result belongs to that one model. An unknown name gives a null pointer and
// the callers dereference without a check: a data row may only use one of the eight names listed
// here.
FormFieldController<QString> *controllerOf(const RegisterModel &model, const QString &field)
{
    const QHash<QString, FormFieldController<QString> *> controllers{
        {"email", model.emailAddressTextController},     {"dni", model.dniTextController},
        {"phone", model.phoneNumberTextController},      {"name", model.nameTextController},
        {"surname", model.surnameTextController},        {"password", model.passwordTextController1},
        {"confirmation", model.passwordTextController2}, {"company", model.companyNameTextController},
    };
    return controllers.value(field);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data", where there is one. Each test builds its own session or backend, so no row sees
// the state left by another. The page tests set up the backend's answers first, type into the
// model's controllers, run one continuation to its end with runSync(), and then compare the
// outcome, the requests and the dialogs.
class TestRegisterModel final : public QObject
{
    Q_OBJECT

private slots:
    void validators_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: passes
        const QString required = QStringLiteral("Campo requerido");
        const QString notEmail = QStringLiteral("Tiene que ser un email válido");
        const QString tooShort = QStringLiteral("Se requiere un mínimo de 6 caracteres.");
        QTest::newRow("email empty") << "email"
                                     << "" << required;
        QTest::newRow("email without at") << "email"
                                          << "ana.velmora.test" << notEmail;
        // The address itself is well formed, so this row fails only if the rule trims the text
        // before judging it.
        QTest::newRow("email with a leading blank") << "email"
                                                    << " ana@velmora.test" << notEmail;
        // In a regular expression "$" also matches just before a final line feed, so a pattern
        // anchored that way would let this address pass.
        QTest::newRow("email with a trailing line feed") << "email"
                                                         << "ana@velmora.test\n"
                                                         << notEmail;
        QTest::newRow("email of one label") << "email"
                                            << "ana@localhost" << notEmail;
        QTest::newRow("email") << "email"
                               << "ana.sosa+caja@velmora.test"
                               << "";
        // These five fields only need to be non-empty: a single blank passes, because the text is
        // not trimmed. Each turn adds three rows, tagged with the field's name, such as "dni of a
        // blank".
        for (const char *field : {"dni", "phone", "name", "surname", "company"}) {
            QTest::addRow("%s empty", field) << field << "" << required;
            QTest::addRow("%s of a blank", field) << field << " "
                                                  << "";
            QTest::addRow("%s", field) << field << "x"
                                       << "";
        }
        // Both password fields have the same rule, judged on one text alone. Whether the two texts
        // agree is not a matter for the validators; personalDataPage() covers it.
        for (const char *field : {"password", "confirmation"}) {
            QTest::addRow("%s empty", field) << field << "" << required;
            QTest::addRow("%s of one character", field) << field << "a" << tooShort;
            // Five characters but seven bytes in UTF-8, since "ñ" and "ú" take two each. A rule
            // that counted bytes would find 7, above the minimum of 6, and wrongly accept it.
            QTest::addRow("%s of five characters", field) << field << "ñandú" << tooShort;
            QTest::addRow("%s of six blanks", field) << field << "      "
                                                     << "";
            QTest::addRow("%s of six characters", field) << field << "123456"
                                                         << "";
        }
    }
    void validators()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const FieldValidator validator = validatorOf(field);
        QVERIFY(validator);
        // A passing rule returns no message. value_or() turns that into an empty string, so it
        // compares equal to the empty message column of the passing rows.
        QCOMPARE(validator(text).value_or(QString()), message);
        // The controller the field writes into holds the same text the rule judged.
        TestSession session;
        RegisterModel model(*session);
        FormFieldController<QString> *controller = controllerOf(model, field);
        controller->setValue(text);
        QCOMPARE(validator(controller->value()).value_or(QString()), message);
    }

    void theRouteEmailIsTheInitialText_data()
    {
        // The column holds an optional so that the "none" row can pass no e-mail at all, which the
        // model must show as an empty field.
        QTest::addColumn<std::optional<QString>>("email");
        QTest::addColumn<QString>("text");
        QTest::newRow("given") << std::optional<QString>(QStringLiteral("ana@velmora.test"))
                               << "ana@velmora.test";
        QTest::newRow("none") << std::optional<QString>() << "";
    }
    void theRouteEmailIsTheInitialText()
    {
        QFETCH(std::optional<QString>, email);
        QFETCH(QString, text);
        TestSession session;
        RegisterModel model(*session, email);
        QCOMPARE(model.emailAddressTextController->value(), text);
        // The cast gives QCOMPARE two operands of the same type, since pageIndex is compared as an
        // int and EmailPage is an enumerator.
        QCOMPARE(model.pageIndex, int(RegisterModel::EmailPage));
        QVERIFY(!model.isInvited);
        QVERIFY(!model.datePicked);
        QVERIFY(!model.passwordVisibility1);
        QVERIFY(!model.passwordVisibility2);
    }

    // The user search: every value compared, as typed, with the three columns, before anybody
    // is signed in.
    void availability_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Availability>("outcome");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("nobody has it")
            << "1144443333" << 200 << QByteArray("[]") << Availability::Free << QStringList();
        // The row counts even though its user_id is null: a returned record is enough for Taken,
        // whatever it holds.
        QTest::newRow("somebody has it") << "1144443333" << 200 << QByteArray(R"([{"user_id":null}])")
                                         << Availability::Taken << QStringList();
        // The array has two elements, but neither is a JSON object. The outcome therefore depends
        // on the records found and not on the length of the array.
        QTest::newRow("rows that are no record")
            << "1144443333" << 200 << QByteArray("[1, null]") << Availability::Free << QStringList();
        // The expected query below is built from the value as it stands, so a search that trimmed
        // the blanks would fail the comparison.
        QTest::newRow("blanks kept") << " 30111222 " << 200 << QByteArray("[]") << Availability::Free
                                     << QStringList();
        // Comma, dot, parentheses and the double quote all have a meaning in the filter. They must
        // arrive inside a quoted value, or the condition would be split at them.
        QTest::newRow("filter syntax kept as text")
            << "a,b.c(d)\"e" << 200 << QByteArray("[]") << Availability::Free << QStringList();
        QTest::newRow("search refused") << "1144443333" << 500 << QByteArray(R"({"message":"boom"})")
                                        << Availability::Failed << QStringList{"500"};
        // The same outcome as any refused search, but the dialog's title is a fixed text here
        // instead of the HTTP status.
        QTest::newRow("business refusal")
            << "1144443333" << 400 << QByteArray(R"({"code":"P0001","message":"No disponible."})")
            << Availability::Failed << QStringList{"Ha ocurrido un error"};
    }
    void availability()
    {
        QFETCH(QString, value);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Availability, outcome);
        QFETCH(QStringList, dialogs);
        RegistrationBackend backend;
        // Must be in place before validateFields() runs, because the server looks the answer up
        // when the request arrives.
        backend.answers.insert(QStringLiteral("search"), reply(status, body));

        QCOMPARE(runSync(backend.model->validateFields(value)), outcome);
        QCOMPARE(backend.session.prompts.titles(), dialogs);
        const QList<RecordedRequest> searches = backend.requests(QStringLiteral("search"));
        // One request covers the three columns; separate searches per column would break this
        // count.
        QCOMPARE(searches.size(), 1);
        const RecordedRequest &search = searches.first();
        QCOMPARE(search.method, QByteArray("GET"));
        QString quoted = value;
        // Backslashes have to be doubled first. In the other order the backslash put before each
        // quote would be doubled as well. The value a,b.c(d)"e becomes "a,b.c(d)\"e" once the
        // outer quotes are added.
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        quoted = u'"' + quoted + u'"';
        // The query is decoded before the comparison, so the test does not depend on which
        // characters were percent-encoded. arg() replaces all three %1 markers with the same
        // quoted value.
        QCOMPARE(
            QUrl::fromPercentEncoding(search.query()),
            QStringLiteral("or=(email.eq.%1,phone_number.eq.%1,national_identity_number.eq.%1)").arg(quoted));
        QCOMPARE(search.header("apikey"), QByteArray("anon"));
        // "Bearer " with nothing after it (the test server drops the trailing blank).
        QCOMPARE(search.header("Authorization").trimmed(), QByteArray("Bearer"));
        // Nobody has chosen a role yet at registration, so the header has to be absent altogether
        // and not merely empty.
        QVERIFY(!search.hasHeader("user_role_id"));
    }

    void anEmailInUseIsToldAndLeavesForTheSignIn()
    {
        RegistrationBackend backend;
        backend.taken.insert(QStringLiteral("ana@velmora.test"));
        backend.model->emailAddressTextController->setValue(QStringLiteral("ana@velmora.test"));

        QCOMPARE(runSync(backend.model->continueFromEmailPage()), Outcome::EmailInUse);
        // The search is the only request: a taken e-mail ends the page before the invitation is
        // looked up and before the log entry is written.
        QCOMPARE(backend.names(), QStringList{"search"});
        QCOMPARE(backend.session.prompts.errors.size(), 1);
        QCOMPARE(backend.session.prompts.errors.first().title, QStringLiteral("Email en uso"));
        QCOMPARE(backend.session.prompts.errors.first().text,
                 QStringLiteral("El correo electrónico ingresado ya está en uso. Por favor, inicia sesión."));
        QCOMPARE(backend.model->emailCheck, std::optional<Availability>(Availability::Taken));
        QVERIFY(!backend.model->isInvited);
    }

    void aFailedEmailCheckOrLookupStaysOnPageOne_data()
    {
        // "failing" names the request that gets the error status, and "sent" lists the expected
        // requests in order. A failing search must leave out the invitation lookup, while a
        // failing lookup still comes after a completed search. In both cases the error report is
        // the last request.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("search") << "search" << 500 << "500" << QStringList{"search", "report"};
        QTest::newRow("invitation lookup")
            << "invitation" << 500 << "500" << QStringList{"search", "invitation", "report"};
        // An unavailable service shows the dialog of a request that got no answer.
        QTest::newRow("search, service unavailable")
            << "search" << 503 << "-1" << QStringList{"search", "report"};
        QTest::newRow("invitation lookup, service unavailable")
            << "invitation" << 503 << "-1" << QStringList{"search", "invitation", "report"};
    }
    void aFailedEmailCheckOrLookupStaysOnPageOne()
    {
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QStringList, sent);
        RegistrationBackend backend;
        backend.answers.insert(failing, reply(status, R"({"message":"down"})"));
        backend.model->emailAddressTextController->setValue(QStringLiteral("ana@velmora.test"));

        // Both failures end in Stay, unlike a taken e-mail, which has an outcome of its own that
        // sends the user to the sign-in.
        QCOMPARE(runSync(backend.model->continueFromEmailPage()), Outcome::Stay);
        // Only the error check's dialog: no "en uso" dialog, no log entry, nothing filled.
        QCOMPARE(backend.session.prompts.titles(), QStringList{title});
        QCOMPARE(backend.names(), sent);
        QVERIFY(!backend.model->isInvited);
        QVERIFY(backend.model->phoneNumberTextController->value().isEmpty());
    }

    void anInvitationFillsPageTwo()
    {
        RegistrationBackend backend;
        backend.inviteWith(RegistrationBackend::invitationRow());
        backend.model->emailAddressTextController->setValue(QStringLiteral("invitado@velmora.test"));

        QCOMPARE(runSync(backend.model->continueFromEmailPage()), Outcome::Continue);
        // The comparison is retried because the log entry may reach the server after the
        // continuation has already returned. The extra parentheses keep the commas inside the
        // braces from being read as separators of macro arguments.
        QTRY_COMPARE(backend.names(), (QStringList{"search", "invitation", "log"}));
        RegisterModel &model = *backend.model;
        QVERIFY(model.isInvited);
        QCOMPARE(model.phoneNumberTextController->value(), QStringLiteral("1155550005"));
        QCOMPARE(model.dniTextController->value(), QStringLiteral("42111222"));
        QCOMPARE(model.nameTextController->value(), QStringLiteral("Tomás"));
        QCOMPARE(model.surnameTextController->value(), QStringLiteral("Herrera"));
        // The invitation fills four fields but no birth date, so page 2 still stops until the user
        // picks one.
        QVERIFY(!model.datePicked);
        QCOMPARE(model.invitation()->invitedUserId(), QStringLiteral("inv-1"));
        QCOMPARE(
            model.invitationCardText(),
            QStringLiteral("Marta Quiroga te invitó a usar Velmora como Mozo en la sucursal Casa central de "
                           "la empresa La Esquina Bodegón"));

        // The lookup goes out before anybody is signed in, with the e-mail as typed.
        const RecordedRequest lookup = backend.requests(QStringLiteral("invitation")).first();
        QCOMPARE(lookup.method, QByteArray("POST"));
        // The whole body is compared as an object, so an additional parameter would fail the test
        // just as a wrong e-mail would.
        QCOMPARE(QJsonDocument::fromJson(lookup.body).object(),
                 (QJsonObject{{"p_invited_user_email", "invitado@velmora.test"}}));
        QCOMPARE(lookup.header("Authorization").trimmed(), QByteArray("Bearer"));
        // The registration under way is logged with the e-mail and no ids.
        const QJsonObject log =
            QJsonDocument::fromJson(backend.requests(QStringLiteral("log")).first().body).object();
        QCOMPARE(log.value(QStringLiteral("name")).toString(),
                 QStringLiteral("Creación de cuenta en proceso..."));
        QCOMPARE(log.value(QStringLiteral("description")).toString(),
                 QStringLiteral("invitado@velmora.test"));
        QVERIFY(backend.session.prompts.errors.isEmpty());
    }

    // With no answers set, the e-mail is free and the lookup finds no invitation. The page
    // continues all the same, which makes an invitation optional and sets this case apart from a
    // lookup that fails.
    void noInvitationLeavesPageTwoEmpty()
    {
        RegistrationBackend backend;
        backend.model->emailAddressTextController->setValue(QStringLiteral("ana@velmora.test"));
        QCOMPARE(runSync(backend.model->continueFromEmailPage()), Outcome::Continue);
        QVERIFY(!backend.model->isInvited);
        QVERIFY(!backend.model->invitation());
        // Without an invitation the card text is empty as a whole, while an invitation with gaps
        // still yields the full sentence, as invitationCardWithAbsentValues() shows.
        QVERIFY(backend.model->invitationCardText().isEmpty());
        for (const char *field : {"dni", "phone", "name", "surname"})
            QVERIFY2(controllerOf(*backend.model, field)->value().isEmpty(), field);
        QCOMPARE(backend.model->emailCheck, std::optional<Availability>(Availability::Free));
    }

    void invitationCardWithAbsentValues()
    {
        RegistrationBackend backend;
        // Only an id and a role name are given, which is enough to count as invited.
        backend.inviteWith(QJsonObject{{"invited_user_id", "inv-2"}, {"role_name", "Cajero"}});
        backend.model->emailAddressTextController->setValue(QStringLiteral("x@velmora.test"));
        QCOMPARE(runSync(backend.model->continueFromEmailPage()), Outcome::Continue);
        QVERIFY(backend.model->isInvited);
        // Absent values become empty strings while the fixed blanks around them stay. The text
        // starts with two blanks, one after the missing name and one after the missing surname,
        // and "sucursal" is followed by two for the same reason.
        QCOMPARE(backend.model->invitationCardText(),
                 QStringLiteral("  te invitó a usar Velmora como Cajero en la sucursal  de la empresa "));
        QVERIFY(backend.model->phoneNumberTextController->value().isEmpty());
    }

    // Page 2's checks, each stopping the page where it fails.
    void personalDataPage_data()
    {
        // "failingSearch" holds the value whose search gets a 500, or nothing, and "searched" the
        // values in the order they are looked up. Together the rows fix the order of the checks:
        // birth date, passwords, phone, national id.
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("failingSearch");
        QTest::addColumn<bool>("continues");
        QTest::addColumn<QStringList>("searched");
        QTest::addColumn<QStringList>("dialogs");
        // These two must equal the phone and national id that fillForm() types, because the
        // searches recorded by the server are compared with them.
        const QString phone = QStringLiteral("1144443333");
        const QString dni = QStringLiteral("30111222");
        QTest::newRow("all free") << true << "secreto1" << QStringList() << "" << true
                                  << QStringList{phone, dni} << QStringList();
        // The missing date stops the page without a dialog and without a request, unlike the other
        // failures in this table.
        QTest::newRow("no birth date")
            << false << "secreto1" << QStringList() << "" << false << QStringList() << QStringList();
        // The passwords are compared before anything is sent, hence the empty list of searches.
        QTest::newRow("passwords differ") << true << "secreto2" << QStringList() << "" << false
                                          << QStringList() << QStringList{"Las contraseñas no coinciden"};
        QTest::newRow("passwords differ in letter case")
            << true << "Secreto1" << QStringList() << "" << false << QStringList()
            << QStringList{"Las contraseñas no coinciden"};
        // A taken phone ends the page at once, so the national id is never searched and only one
        // dialog appears.
        QTest::newRow("phone taken") << true << "secreto1" << QStringList{phone} << "" << false
                                     << QStringList{phone} << QStringList{"Número de teléfono en uso"};
        QTest::newRow("national id taken")
            << true << "secreto1" << QStringList{dni} << "" << false << QStringList{phone, dni}
            << QStringList{"Número de identificación nacional en uso"};
        QTest::newRow("phone search fails") << true << "secreto1" << QStringList() << phone << false
                                            << QStringList{phone} << QStringList{"500"};
        // The phone search has already succeeded here, so both values are searched and only the
        // second one brings up a dialog.
        QTest::newRow("national id search fails") << true << "secreto1" << QStringList() << dni << false
                                                  << QStringList{phone, dni} << QStringList{"500"};
    }
    void personalDataPage()
    {
        QFETCH(bool, withDate);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, taken);
        QFETCH(QString, failingSearch);
        QFETCH(bool, continues);
        QFETCH(QStringList, searched);
        QFETCH(QStringList, dialogs);
        RegistrationBackend backend;
        backend.fillForm();
        // fillForm() leaves a complete form, and each row then spoils just the part it is about.
        // The changes must come after the call, or it would overwrite them.
        if (!withDate)
            backend.model->datePicked.reset();
        backend.model->passwordTextController2->setValue(confirmation);
        for (const QString &value : taken)
            backend.taken.insert(value);
        // An entry for "search" in the table of answers would hit the phone search as well, and
        // the national id row would stop one search too early. The handler tells the two apart by
        // value and passes the rest on to the backend's own answers.
        if (!failingSearch.isEmpty()) {
            // Only the search of that value fails.
            backend.server.setHandler([&backend, failingSearch](const RecordedRequest &request) {
                if (RegistrationBackend::nameOf(request) == QStringLiteral("search") &&
                    RegistrationBackend::searchedValue(request) == failingSearch)
                    return reply(500, R"({"message":"boom"})");
                return backend.answer(request);
            });
        }

        QCOMPARE(runSync(backend.model->continueFromPersonalDataPage()), continues);
        QCOMPARE(backend.searches(), searched);
        QCOMPARE(backend.session.prompts.titles(), dialogs);
    }

    // Runs the page three times on one backend so that the three texts collect in the prompt's
    // list, one error for each run, in the order phone, national id, passwords.
    void personalDataTexts()
    {
        RegistrationBackend backend;
        backend.fillForm();
        backend.taken.insert(QStringLiteral("1144443333"));
        QVERIFY(!runSync(backend.model->continueFromPersonalDataPage()));
        // Assigning replaces the whole set, so the phone is free again and the second run gets as
        // far as the national id.
        backend.taken = {QStringLiteral("30111222")};
        QVERIFY(!runSync(backend.model->continueFromPersonalDataPage()));
        backend.model->passwordTextController2->setValue(QStringLiteral("otra-clave"));
        QVERIFY(!runSync(backend.model->continueFromPersonalDataPage()));
        const auto &errors = backend.session.prompts.errors;
        QCOMPARE(errors.size(), 3);
        QCOMPARE(errors.at(0).text,
                 QStringLiteral("El número ingresado ya está asociado a otro usuario en nuestro sistema."));
        QCOMPARE(errors.at(1).text,
                 QStringLiteral("El número de identificación nacional ingresado ya está asociado "
                                "a otro usuario en nuestro sistema."));
        QCOMPARE(errors.at(2).text, QStringLiteral("Revise sus contraseñas y vuelva a intentarlo."));
        // These outcomes come from the second run. The third stopped at the differing passwords
        // before any search, so it left both checks as they were.
        QCOMPARE(backend.model->phoneCheck, std::optional<Availability>(Availability::Free));
        QCOMPARE(backend.model->dniCheck, std::optional<Availability>(Availability::Taken));
    }

    // A phone number equal to someone's national identity number is taken: every value is
    // compared with the three columns.
    void aValueIsComparedWithEveryColumn()
    {
        RegistrationBackend backend;
        backend.fillForm();
        // Only the phone is changed. The national id typed by fillForm() is a different value, so
        // the handler's condition can match no search but the phone's.
        backend.model->phoneNumberTextController->setValue(QStringLiteral("42111222"));
        backend.server.setHandler([&backend](const RecordedRequest &request) {
            const QString query = QUrl::fromPercentEncoding(request.query());
            if (RegistrationBackend::nameOf(request) == QStringLiteral("search") &&
                query.contains(QStringLiteral("national_identity_number.eq.\"42111222\"")))
                return reply(200, R"([{"national_identity_number":"x"}])");
            return backend.answer(request);
        });
        QVERIFY(!runSync(backend.model->continueFromPersonalDataPage()));
        QCOMPARE(backend.session.prompts.titles(), QStringList{"Número de teléfono en uso"});
    }

    void theBackButtonResetsThePersonalData()
    {
        RegistrationBackend backend;
        backend.inviteWith(RegistrationBackend::invitationRow());
        RegisterModel &model = *backend.model;
        model.emailAddressTextController->setValue(QStringLiteral("invitado@velmora.test"));
        // The first page has to be completed with an invitation, otherwise the personal data would
        // be empty anyway and the reset below would prove nothing.
        QCOMPARE(runSync(model.continueFromEmailPage()), Outcome::Continue);
        model.pageIndex = RegisterModel::PersonalDataPage;
        model.datePicked = QDate(1990, 5, 3);
        model.passwordTextController1->setValue(QStringLiteral("secreto1"));
        model.passwordTextController2->setValue(QStringLiteral("secreto1"));
        model.companyNameTextController->setValue(QStringLiteral("Café Sur"));

        model.backToEmailPage();
        QCOMPARE(model.pageIndex, int(RegisterModel::EmailPage));
        // The flag is cleared although the invitation itself is kept, so a non-empty invitation()
        // does not mean that the user is currently invited; isInvited is what tells.
        QVERIFY(!model.isInvited);
        for (const char *field : {"dni", "phone", "name", "surname", "password", "confirmation", "company"})
            QVERIFY2(controllerOf(model, field)->value().isEmpty(), field);
        // The e-mail, the birth date and the kept invitation answer stay.
        QCOMPARE(model.emailAddressTextController->value(), QStringLiteral("invitado@velmora.test"));
        QCOMPARE(model.datePicked, std::optional<QDate>(QDate(1990, 5, 3)));
        QCOMPARE(model.invitation()->invitedUserId(), QStringLiteral("inv-1"));

        // Continuing with another e-mail that has no invitation leaves page 2 empty.
        backend.answers.remove(QStringLiteral("invitation"));
        // The e-mail is changed together with the backend's answer, so the old invitation must not
        // show through the new lookup, even though the model still held it a moment ago.
        model.emailAddressTextController->setValue(QStringLiteral("otra@velmora.test"));
        QCOMPARE(runSync(model.continueFromEmailPage()), Outcome::Continue);
        QVERIFY(!model.isInvited);
        QVERIFY(model.nameTextController->value().isEmpty());
        // The date picked during the first visit outlives both the step back and the second
        // lookup.
        QCOMPARE(model.datePicked, std::optional<QDate>(QDate(1990, 5, 3)));
    }

    // Leaving for the sign-in page asks first only when a counted field holds text.
    void unsentInformation_data()
    {
        QTest::addColumn<QString>("field"); // "" for none, "date" for the birth date
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing typed") << "" << false;
        // The national id and the birth date are not counted: either can be filled in and the user
        // still leaves without a question.
        QTest::newRow("national id only") << "dni" << false;
        QTest::newRow("birth date only") << "date" << false;
        for (const char *field : {"email", "phone", "name", "surname", "password", "confirmation", "company"})
            QTest::addRow("%s", field) << field << true;
    }
    void unsentInformation()
    {
        QFETCH(QString, field);
        QFETCH(bool, asks);
        // Each row runs with both answers of the user. Where nothing is asked, the answer "no"
        // must not hold the user back, and that is visible only if it is tried too.
        for (const bool answer : {false, true}) {
            TestSession session;
            session.prompts.confirmAnswer = answer;
            RegisterModel model(*session);
            if (field == QStringLiteral("date"))
                model.datePicked = QDate(1990, 5, 3);
            else if (!field.isEmpty())
                controllerOf(model, field)->setValue(QStringLiteral(" "));
            // The text set above is a single blank, so the check looks for any text at all and
            // does not trim it.
            QCOMPARE(model.hasUnsentInformation(), asks);

            const bool leaves = runSync(model.confirmNavigateLogin());
            // Without a question the result is true for both answers; with one it follows the
            // answer. For example, asks = true and answer = false gives false, so the user stays.
            QCOMPARE(leaves, !asks || answer);
            QCOMPARE(session.prompts.questions.size(), asks ? 1 : 0);
            // first() must not be called on an empty list, so the texts are only read when a
            // question was expected.
            if (asks) {
                QCOMPARE(session.prompts.questions.first().title,
                         QStringLiteral("Hay información sin enviar"));
                QCOMPARE(session.prompts.questions.first().text,
                         QStringLiteral("¿Quieres volver al menú de ingreso de todos modos?"));
            }
        }
    }
};

// The .moc file included below holds the generated meta-object code, which a Q_OBJECT class
// defined in a .cpp needs in order to link.
VELMORA_TEST(TestRegisterModel)
#include "tst_register_model.moc"
