// The registration page's widgets, offscreen, on a test session whose backend is the loopback
// server: what each page shows, its messages, its back buttons, its link to sign-in and what
// closing the window asks.
#include "auth/custom_auth/custom_auth_manager.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_unsaved_input.h"
#include "kit/theme/keyboard_rules.h"
#include "screens/auth/register_model.h"
#include "screens/auth/register_widget.h"
#include "support/patience.h"
#include "support/registration_backend.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/shared/warning_card_widget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace velmora::test;

namespace {

// The lookup goes by object name and type through the whole widget tree, hidden pages included,
// and gives null when nothing matches. The callers use the result directly, so a name passed here
// must be one the page sets on a CorvaneTextField.
CorvaneTextField *field(RegisterWidget &page, const char *name)
{
    return page.findChild<CorvaneTextField *>(QString::fromLatin1(name));
}

// The old text is cleared first, so the new text replaces it instead of being added at the cursor;
// an empty text just leaves the field empty. The keys are sent straight to the line edit, so a
// field on a page that is not showing can be filled too, and the keyboard focus does not move.
void type(RegisterWidget &page, const char *name, const QString &text)
{
    QLineEdit *input = field(page, name)->lineEdit();
    input->clear();
    QTest::keyClicks(input, text);
}

// QVERIFY2 returns from this helper only: a missing or hidden button is recorded as a failure
// under its name, but the calling test runs on to its own next check.
void press(RegisterWidget &page, const char *name)
{
    auto *button = page.findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY2(button && button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A widget counts as visible only when all its parents are, so one on a page that is not current
// is not shown. A name that matches nothing also gives false, so a `!shows(...)` check proves
// something only while the name exists in the page.
bool shows(RegisterWidget &page, const char *name)
{
    auto *widget = page.findChild<QWidget *>(QString::fromLatin1(name));
    return widget && widget->isVisible();
}

// A page shown in a window of the given width, on the backend's session.
std::unique_ptr<RegisterWidget> openPage(RegistrationBackend &backend, std::optional<QString> email = {},
                                         int width = 1280)
{
    // The page works on the session held by the backend, so a test must declare the backend before
    // the page: locals are destroyed in reverse order, and the page then goes first.
    auto page = std::make_unique<RegisterWidget>(*backend.session, std::move(email));
    // The size is set before show(), so the page is first laid out at the width under test.
    page->resize(width, 800);
    page->show();
    return page;
}

// Fills page 1 and turns to page 2.
bool reachPersonalData(RegistrationBackend &backend, RegisterWidget &page,
                       const QString &email = QStringLiteral("ana@velmora.test"))
{
    Q_UNUSED(backend);
    type(page, "emailAddressField", email);
    press(page, "emailContinueButton");
    // qWaitFor keeps the event loop running until the page has turned, and gives false once
    // kPatience has passed. The result has to be checked by the caller, since nothing here fails
    // the test on a timeout.
    return QTest::qWaitFor([&] { return page.currentPage() == RegisterModel::PersonalDataPage; }, kPatience);
}

// These values pass the page's checks: the two passwords are equal and have 8 characters, over the
// minimum of 6. The birth date is left out on purpose of the checks on it; a test that wants page
// 3 sets `datePicked` on the model itself. The phone and the national id come back in the expected
// searches.
void fillPersonalData(RegisterWidget &page)
{
    type(page, "dniField", QStringLiteral("30111222"));
    type(page, "phoneNumberField", QStringLiteral("1144443333"));
    type(page, "nameField", QStringLiteral("Ana"));
    type(page, "surnameField", QStringLiteral("Sosa"));
    type(page, "passwordField", QStringLiteral("secreto1"));
    type(page, "confirmationField", QStringLiteral("secreto1"));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// one it is named after. Every test builds its own backend and page, so the tests do not depend on
// one another's order.
class TestRegisterPage final : public QObject
{
    Q_OBJECT

private slots:
    void theRouteEmailFillsPageOne_data()
    {
        // The column is an optional so that a route without an e-mail stays distinct from one with
        // an empty e-mail.
        QTest::addColumn<std::optional<QString>>("email");
        QTest::addColumn<QString>("text");
        QTest::newRow("given") << std::optional<QString>(QStringLiteral("ana@velmora.test"))
                               << "ana@velmora.test";
        QTest::newRow("none") << std::optional<QString>() << "";
    }
    void theRouteEmailFillsPageOne()
    {
        QFETCH(std::optional<QString>, email);
        QFETCH(QString, text);
        RegistrationBackend backend;
        auto page = openPage(backend, email);
        // The enumerator is cast so that both sides of the comparison are int.
        QCOMPARE(page->currentPage(), int(RegisterModel::EmailPage));
        QVERIFY(shows(*page, "emailPage"));
        QVERIFY(!shows(*page, "personalDataPage"));
        QVERIFY(!shows(*page, "lastStepPage"));
        QCOMPARE(field(*page, "emailAddressField")->text(), text);
        // In the row "none" the field reads as an empty text while email() must still hold no
        // value, so the page may not turn a missing e-mail into an empty one.
        QCOMPARE(page->email(), email);
    }

    // Messages show only when "Continuar" is pressed, and then nothing is sent.
    void pageOneMessages_data()
    {
        // The second row has a name, an at sign and a host, but no dot in the host, which is
        // enough for the page to refuse it.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Campo requerido";
        QTest::newRow("not an address") << "ana@velmora"
                                        << "Tiene que ser un email válido";
    }
    void pageOneMessages()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        RegistrationBackend backend;
        auto page = openPage(backend);
        type(*page, "emailAddressField", email);
        // Typing alone must leave the optional message unset; this is read before the press, which
        // is what brings the message up.
        QVERIFY(!field(*page, "emailAddressField")->errorText());
        press(*page, "emailContinueButton");
        // value_or turns "no message" into an empty text, so the comparison simply fails and is
        // tried again until the message appears.
        QTRY_COMPARE(field(*page, "emailAddressField")->errorText().value_or(QString()), message);
        // Read only after the message has come up, when the check of the form has already run, so
        // an empty list means that the press sent nothing.
        QVERIFY(backend.server.requests().isEmpty());
        QCOMPARE(page->currentPage(), int(RegisterModel::EmailPage));
    }

    // Each half stands in its own block, so the first page and its backend are gone before the
    // second pair is made.
    void pageTwoWithoutAndWithAnInvitation()
    {
        {
            RegistrationBackend backend;
            auto page = openPage(backend);
            QVERIFY(reachPersonalData(backend, *page));
            QVERIFY(shows(*page, "welcomeLine"));
            QVERIFY(!shows(*page, "invitationCard"));
            QVERIFY(!shows(*page, "invitationNote"));
            // With no date picked the label carries a prompt in place of the date;
            // theBackButtonOfPageTwoResets covers the text with a date.
            QCOMPARE(page->findChild<QLabel *>(QStringLiteral("birthDateText"))->text(),
                     QStringLiteral("Fecha de nacimiento: Seleccione una fecha"));
        }
        {
            RegistrationBackend backend;
            // The invitation has to be in the backend before page 1 is sent, because page 2 is
            // built from what comes back then.
            backend.inviteWith(RegistrationBackend::invitationRow());
            auto page = openPage(backend);
            QVERIFY(reachPersonalData(backend, *page, QStringLiteral("invitado@velmora.test")));
            QVERIFY(!shows(*page, "welcomeLine"));
            QVERIFY(shows(*page, "invitationCard"));
            QVERIFY(shows(*page, "invitationNote"));
            QCOMPARE(
                page->findChild<WarningCardWidget *>(QStringLiteral("invitationCard"))->message(),
                QStringLiteral("Marta Quiroga te invitó a usar Velmora como Mozo en la sucursal Casa central "
                               "de la empresa La Esquina Bodegón"));
            // Nothing was typed on page 2, so these four values can only come from the invitation
            // row.
            QCOMPARE(field(*page, "phoneNumberField")->text(), QStringLiteral("1155550005"));
            QCOMPARE(field(*page, "dniField")->text(), QStringLiteral("42111222"));
            QCOMPARE(field(*page, "nameField")->text(), QStringLiteral("Tomás"));
            QCOMPARE(field(*page, "surnameField")->text(), QStringLiteral("Herrera"));
            // The cursor of a filled field is at the end of its text.
            QLineEdit *phone = field(*page, "phoneNumberField")->lineEdit();
            // For the ten digits of "1155550005" the cursor stands at position 10, so further
            // typing is added after the number and not before it.
            QCOMPARE(phone->cursorPosition(), phone->text().size());
        }
    }

    // One page is taken through all the stages, and each stage starts from what the one before
    // left in the fields, so their order matters: refused fields, missing date, page 3, empty
    // business name, and back.
    void pageTwoMessagesAndTheMissingBirthDate()
    {
        RegistrationBackend backend;
        auto page = openPage(backend);
        QVERIFY(reachPersonalData(backend, *page));
        // Reaching page 2 has already used the server. Its record is emptied here so that the
        // check for no requests further down speaks only of page 2's button.
        backend.server.clear();
        // Five characters, one below the minimum of 6, while the other fields stay empty: one
        // press then has to bring up both the length message and the "required" ones.
        type(*page, "passwordField", QStringLiteral("12345"));
        press(*page, "personalDataContinueButton");
        QTRY_COMPARE(field(*page, "passwordField")->errorText().value_or(QString()),
                     QStringLiteral("Se requiere un mínimo de 6 caracteres."));
        // The wait above has already seen the form checked, so the remaining messages are read
        // without another wait.
        QCOMPARE(field(*page, "dniField")->errorText().value_or(QString()),
                 QStringLiteral("Campo requerido"));
        QCOMPARE(field(*page, "confirmationField")->errorText().value_or(QString()),
                 QStringLiteral("Campo requerido"));

        // Every field valid but no birth date: nothing happens.
        fillPersonalData(*page);
        press(*page, "personalDataContinueButton");
        // The old message going away is the sign that this second press has checked the form
        // again; only then does it mean something that the page has not turned.
        QTRY_VERIFY(!field(*page, "passwordField")->errorText());
        QCOMPARE(page->currentPage(), int(RegisterModel::PersonalDataPage));
        QVERIFY(backend.server.requests().isEmpty());
        // The missing date raises no error prompt either: the press ends silently.
        QVERIFY(backend.session.prompts.errors.isEmpty());

        // With a birth date the checks run and page 3 asks for the business.
        page->model()->datePicked = QDate(1990, 5, 3);
        press(*page, "personalDataContinueButton");
        QTRY_COMPARE(page->currentPage(), int(RegisterModel::LastStepPage));
        // The record was emptied on page 2 and the earlier presses sent nothing, so these are the
        // searches of this one press: the phone first, then the national id. The comparison
        // includes the order.
        QCOMPARE(backend.searches(), (QStringList{"1144443333", "30111222"}));
        // The title takes the name from page 2's field, here "Ana".
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("lastStepTitle"))->text(),
                 QStringLiteral("¡Último paso Ana!"));
        QVERIFY(shows(*page, "businessStep"));
        QVERIFY(!shows(*page, "invitedStep"));
        QVERIFY(shows(*page, "createBusinessButton"));
        QCOMPARE(page->findChild<CvButtonWidget *>(QStringLiteral("createBusinessButton"))->shownText(),
                 std::optional<QString>(QStringLiteral("¡Revolucionar mi negocio!")));

        // An empty business name is asked for, and nothing is sent.
        backend.server.clear();
        press(*page, "createBusinessButton");
        QTRY_COMPARE(field(*page, "companyNameField")->errorText().value_or(QString()),
                     QStringLiteral("Campo requerido"));
        // The record was emptied just before the press, so a request to create the business would
        // show up here.
        QVERIFY(backend.server.requests().isEmpty());

        // Page 3's back button only turns back.
        press(*page, "lastStepBackButton");
        QTRY_COMPARE(page->currentPage(), int(RegisterModel::PersonalDataPage));
        // Turning back from page 3 keeps what was typed, unlike the back button of page 2, which
        // empties the fields.
        QCOMPARE(field(*page, "nameField")->text(), QStringLiteral("Ana"));
    }

    // An invitation is used here because it gives the reset more to undo: fields filled by the
    // page, the card and the model's `isInvited` flag, besides a typed password.
    void theBackButtonOfPageTwoResets()
    {
        RegistrationBackend backend;
        backend.inviteWith(RegistrationBackend::invitationRow());
        auto page = openPage(backend);
        QVERIFY(reachPersonalData(backend, *page, QStringLiteral("invitado@velmora.test")));
        page->model()->datePicked = QDate(1990, 5, 3);
        type(*page, "passwordField", QStringLiteral("secreto1"));
        press(*page, "personalDataBackButton");
        QTRY_COMPARE(page->currentPage(), int(RegisterModel::EmailPage));
        QVERIFY(!page->model()->isInvited);
        // The list spans fields filled by the invitation, the typed password and the business name
        // of page 3, which was never visited. The name is passed to QVERIFY2 so that a failure
        // tells which field kept its text.
        for (const char *name : {"dniField", "phoneNumberField", "nameField", "surnameField", "passwordField",
                                 "confirmationField", "companyNameField"})
            QVERIFY2(field(*page, name)->text().isEmpty(), name);
        // Two things outlive the reset: the e-mail, so that it can be corrected, and the picked
        // birth date.
        QCOMPARE(field(*page, "emailAddressField")->text(), QStringLiteral("invitado@velmora.test"));
        QCOMPARE(page->model()->datePicked, std::optional<QDate>(QDate(1990, 5, 3)));

        // Another e-mail without an invitation: page 2 empty, no card.
        backend.answers.remove(QStringLiteral("invitation"));
        QVERIFY(reachPersonalData(backend, *page, QStringLiteral("otra@velmora.test")));
        QVERIFY(!shows(*page, "invitationCard"));
        QVERIFY(shows(*page, "welcomeLine"));
        QVERIFY(field(*page, "nameField")->text().isEmpty());
        // The date kept through the reset is shown day first and without leading zeros:
        // QDate(1990, 5, 3), year, month and day, reads 3/5/1990.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("birthDateText"))->text(),
                 QStringLiteral("Fecha de nacimiento: 3/5/1990"));
    }

    // Only the two passwords and the birth date are supplied by the test. Everything else that
    // page 2 requires comes from the invitation, and so does the name "Tomás" in the title.
    void anInvitedPersonsLastPage()
    {
        RegistrationBackend backend;
        backend.inviteWith(RegistrationBackend::invitationRow());
        auto page = openPage(backend);
        QVERIFY(reachPersonalData(backend, *page, QStringLiteral("invitado@velmora.test")));
        page->model()->datePicked = QDate(1990, 5, 3);
        type(*page, "passwordField", QStringLiteral("secreto1"));
        type(*page, "confirmationField", QStringLiteral("secreto1"));
        press(*page, "personalDataContinueButton");
        QTRY_COMPARE(page->currentPage(), int(RegisterModel::LastStepPage));
        QVERIFY(shows(*page, "invitedStep"));
        QVERIFY(!shows(*page, "businessStep"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("lastStepTitle"))->text(),
                 QStringLiteral("¡Último paso Tomás!"));
    }

    // Each password field's eye shows and hides its own text, and the model keeps the flag.
    void theEyesFlipTheirOwnField()
    {
        RegistrationBackend backend;
        auto page = openPage(backend);
        QVERIFY(reachPersonalData(backend, *page));
        CorvaneTextField *password = field(*page, "passwordField");
        CorvaneTextField *confirmation = field(*page, "confirmationField");
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        // The action is triggered directly, without a click on the icon, so the test depends
        // neither on its position nor on its size.
        password->visibilityAction()->trigger();
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        // The other field is read after each field's first flip alone: were both eyes tied to one
        // flag, this one would already show its text. `passwordVisibility1` goes with the password
        // and `passwordVisibility2` with the confirmation.
        QCOMPARE(confirmation->lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(page->model()->passwordVisibility1);
        QVERIFY(!page->model()->passwordVisibility2);
        confirmation->visibilityAction()->trigger();
        QVERIFY(page->model()->passwordVisibility2);
    }

    // The link asks first only when a counted field holds text; "Cancelar" keeps the page.
    void theLinkAsksWhenDataWouldBeLost_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("asks");
        // The national id is not among the fields that count as data to lose, so leaving with only
        // that one filled asks nothing.
        QTest::newRow("national id only") << "dniField" << false;
        QTest::newRow("phone") << "phoneNumberField" << true;
        QTest::newRow("confirmation") << "confirmationField" << true;
    }
    void theLinkAsksWhenDataWouldBeLost()
    {
        QFETCH(QString, fieldName);
        QFETCH(bool, asks);
        RegistrationBackend backend;
        auto page = openPage(backend);
        QVERIFY(reachPersonalData(backend, *page));
        // The e-mail typed to get past page 1 counts as data too and would make every row ask.
        // With it cleared, the row's own field is the only one holding text.
        field(*page, "emailAddressField")->lineEdit()->clear();
        type(*page, fieldName.toLatin1().constData(), QStringLiteral("1"));
        QWidget *link = nullptr;
        // The page may hold more than one widget of this name, and findChild could return one from
        // a hidden page, so the visible one is picked out.
        for (QWidget *line : page->findChildren<QWidget *>(QStringLiteral("loginLink")))
            if (line->isVisible())
                link = line;
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton);
        // There is no wait between the click and this check: the question has to be recorded by
        // the time the click returns.
        QCOMPARE(backend.session.prompts.questions.size(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(backend.session.prompts.questions.first().title,
                     QStringLiteral("Hay información sin enviar"));
        // Refused, or no router to leave with: the page stays as it was.
        QCOMPARE(page->currentPage(), int(RegisterModel::PersonalDataPage));
    }

    // Closing the window over the form asks first while it holds what the link asks about, until
    // the account is made (what was typed has then been sent); "Cancelar" keeps the window.
    void closingTheWindowAsksWhileTheFormHoldsTyping_data()
    {
        // The last row differs from the second only in `signedIn`, so it shows that the account,
        // and not an empty form, is what stops the question.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing typed") << false << false << false;
        QTest::newRow("an e-mail typed") << true << false << true;
        QTest::newRow("the account made") << true << true << false;
    }
    void closingTheWindowAsksWhileTheFormHoldsTyping()
    {
        QFETCH(bool, typed);
        QFETCH(bool, signedIn);
        QFETCH(bool, asks);
        RegistrationBackend backend;
        auto page = openPage(backend);
        // The page is a top-level window here, so the question on closing is attached to the page
        // itself.
        CvUnsavedInput::askBeforeClosing(page.get());
        if (typed)
            type(*page, "emailAddressField", QStringLiteral("ana@velmora.test"));
        if (signedIn)
            velmora::test::runSync(backend.session->auth().signIn(
                QStringLiteral("u1"), QStringLiteral("token-1"), QStringLiteral("refresh-1"),
                QDateTime::currentDateTime().addSecs(3600), std::nullopt));
        // close() may leave work behind for the event loop, so settle() runs before the prompts
        // and the window are looked at.
        page->close();
        velmora::test::settle();
        QCOMPARE(backend.session.prompts.questions.size(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(backend.session.prompts.questions.first().title,
                     QStringLiteral("Hay información sin guardar"));
        // The visibility must equal `asks`: where the question came up it was refused and the
        // window stays, and where none came up the window has closed.
        QCOMPARE(page->isVisible(), asks);
    }

    // Wherever the person arrives, by the buttons or the back arrows, the keyboard waits in the
    // page's first field (the invited person's last step has none: its button), never on the
    // help button below the form.
    void eachPageTurnLeavesTheFocusOnTheFirstField_data()
    {
        // `buttons` lists the presses in order, `landing` is the page they must end on and
        // `focused` the object name expected to have the focus. "back to page 2", for example,
        // goes through pages 2 and 3 and back to 2, and ends in "dniField".
        QTest::addColumn<bool>("invited");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("landing");
        QTest::addColumn<QString>("focused");
        const QString toTwo = QStringLiteral("emailContinueButton");
        const QString toThree = QStringLiteral("personalDataContinueButton");
        QTest::newRow("arrival") << false << QStringList() << int(RegisterModel::EmailPage)
                                 << "emailAddressField";
        QTest::newRow("on to page 2")
            << false << QStringList{toTwo} << int(RegisterModel::PersonalDataPage) << "dniField";
        QTest::newRow("on to page 3")
            << false << QStringList{toTwo, toThree} << int(RegisterModel::LastStepPage) << "companyNameField";
        QTest::newRow("back to page 2") << false << QStringList{toTwo, toThree, "lastStepBackButton"}
                                        << int(RegisterModel::PersonalDataPage) << "dniField";
        QTest::newRow("back to page 1") << false << QStringList{toTwo, "personalDataBackButton"}
                                        << int(RegisterModel::EmailPage) << "emailAddressField";
        QTest::newRow("invited, on to page 2")
            << true << QStringList{toTwo} << int(RegisterModel::PersonalDataPage) << "dniField";
        QTest::newRow("invited, on to page 3") << true << QStringList{toTwo, toThree}
                                               << int(RegisterModel::LastStepPage) << "createAccountButton";
    }
    void eachPageTurnLeavesTheFocusOnTheFirstField()
    {
        QFETCH(bool, invited);
        QFETCH(QStringList, buttons);
        QFETCH(int, landing);
        QFETCH(QString, focused);
        RegistrationBackend backend;
        if (invited)
            backend.inviteWith(RegistrationBackend::invitationRow());
        auto page = openPage(backend);
        page->activateWindow();
        // hasFocus() can be true only in the active window, so without this wait the last check
        // could fail whatever the page did.
        QVERIFY(QTest::qWaitForWindowActive(page.get(), kPatience));
        type(*page, "emailAddressField",
             invited ? QStringLiteral("invitado@velmora.test") : QStringLiteral("ana@velmora.test"));
        // An invited person's data is left for the invitation to fill in. The fields of later
        // pages are filled now, while hidden, so that the loop below has only buttons to press and
        // no typing comes between a page turn and the focus check.
        if (!invited)
            fillPersonalData(*page);
        type(*page, "passwordField", QStringLiteral("secreto1"));
        type(*page, "confirmationField", QStringLiteral("secreto1"));
        page->model()->datePicked = QDate(1990, 5, 3);
        // Each button is pressed from the keyboard: reached by Tab, pressed with Enter, as the
        // application's keys do.
        KeyboardRules::install(*qApp);
        for (const QString &name : std::as_const(buttons)) {
            auto *button = page->findChild<QAbstractButton *>(name);
            QVERIFY2(button && button->isVisible(), qPrintable(name));
            // The page is remembered before the key and must change before the next round, because
            // the next button in the list becomes visible only once its own page is showing.
            const int from = page->currentPage();
            // This puts the focus on the button itself, so the page has to move it to the next
            // page's field; a focus left behind would be caught at the end.
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
            QTRY_VERIFY2(page->currentPage() != from, qPrintable(name));
        }
        QCOMPARE(page->currentPage(), landing);
        auto *expected = page->findChild<QWidget *>(focused);
        QVERIFY(expected && expected->isVisible());
        // Used only for the failure text, which names the widget that has the focus and its
        // parent. Both can be missing, hence the checks for null.
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(
            expected->hasFocus(),
            qPrintable(QStringLiteral("the focus is on %1 (%2)")
                           .arg(now ? now->objectName() : QStringLiteral("nothing"),
                                now && now->parentWidget() ? now->parentWidget()->objectName() : QString())));
    }

    void photographFromTabletLandscapeUp_data()
    {
        // The two widths stand on either side of the limit: at 766 there is no photograph, and 767
        // is the first width that has it.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("photo");
        QTest::newRow("766") << 766 << false;
        QTest::newRow("767") << 767 << true;
    }
    void photographFromTabletLandscapeUp()
    {
        QFETCH(int, width);
        QFETCH(bool, photo);
        RegistrationBackend backend;
        // The e-mail is passed as std::nullopt only because the width comes after it in the
        // argument list.
        auto page = openPage(backend, std::nullopt, width);
        QTRY_COMPARE(shows(*page, "signedOutPhoto"), photo);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// below the class.
VELMORA_TEST(TestRegisterPage)
#include "tst_register_page.moc"
