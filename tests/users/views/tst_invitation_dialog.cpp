// The invitation dialog through its widgets on a scripted backend: the look-up and where each of
// its outcomes leads, a new person's form and invitation, an existing user given a role at once,
// the choices' checks in order, the owner's warning, and when closing asks first.
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "screens/users/crud_invited_user_widget.h"
#include "support/patience.h"
#include "support/registration_backend.h"
#include "support/restyle_counter.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/shared/warning_card_widget.h"
#include "users/views/users_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <memory>

using namespace users_test;

namespace {

const QString kLookup = QStringLiteral("rpc/fn_invitation_user_lookup");

QJsonObject person(const QString &id, const QString &name, const QString &surname, const QString &email)
{
    return QJsonObject{{"user_id", id}, {"user_name", name}, {"user_surname", surname}, {"email", email}};
}

struct OpenInvitation {
    explicit OpenInvitation(UsersFixture &fixture)
    {
        // The company's branches, by branch number, for the branch box.
        fixture.routes.insert(QStringLiteral("BRANCHES"), [](const RecordedRequest &) {
            return rows({QJsonObject{{"branch_id", "b1"}, {"branch_name", "Casa central"}},
                         QJsonObject{{"branch_id", "b2"}, {"branch_name", "Sucursal Norte"}}});
        });
        running = run(fixture.session, &window, m_done);
        view = window.findChild<CrudInvitedUserWidget *>();
    }
    static QCoro::Task<> run(CvSession &session, QWidget *window, std::shared_ptr<bool> done)
    {
        co_await CrudInvitedUserWidget::openAndWait(session, window);
        *done = true;
    }
    void consult(const QString &text)
    {
        QLineEdit *line = view->lookupField()->lineEdit();
        line->clear();
        QTest::keyClicks(line, text);
        press(view->consultButton());
    }
    void fillNewPerson(const QString &name, const QString &surname, const QString &phone,
                       const QString &identity)
    {
        QTest::keyClicks(view->nameField()->lineEdit(), name);
        QTest::keyClicks(view->surnameField()->lineEdit(), surname);
        QTest::keyClicks(view->phoneField()->lineEdit(), phone);
        QTest::keyClicks(view->identityField()->lineEdit(), identity);
    }
    bool branchesShown() const
    {
        return QTest::qWaitFor([&] { return view->branchDropDown()->isVisible(); }, velmora::test::kPatience);
    }

    // Shared with the waiting task, which a dialog resumes from the event loop and which may
    // therefore end after this is gone.
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);
    bool &done = *m_done;
    QCoro::Task<> running;
    TestWindow window;
    CrudInvitedUserWidget *view = nullptr;
};

// The user's roles in the current company, as the dialog reads them once the user is found: one
// in the given branch, or none for somebody who does not work for the company.
void worksFor(UsersFixture &fixture, const QString &user, const QString &branch)
{
    fixture.routes.insert(QStringLiteral("vw_user_roles_by_branch"), [user, branch](const RecordedRequest &) {
        if (branch.isEmpty())
            return rows({});
        return rows({QJsonObject{{"user_id", user},
                                 {"company_id", "c1"},
                                 {"branch_id", branch},
                                 {"user_roles", QJsonArray{QJsonObject{{"user_role_id", "ur-" + user}}}}}});
    });
}

} // namespace

class TestInvitationDialog final : public QObject
{
    Q_OBJECT

private slots:
    // "Consultar": an empty field asks for a value and sends nothing; otherwise the text goes
    // as it was typed, under the acting role, and the answer decides the step: nobody leads to
    // the new person's form with the text as its e-mail, one user to the branch and role with
    // who was found, and several users or a refusal keep the look-up with a notice the user sees.
    // The card is built so that each of its widgets, those of the steps not shown yet
    // included, is styled once, under the window that shows it.
    void eachWidgetStyledOnce()
    {
        appStyle::install(*qApp);
        UsersFixture fixture;
        velmora::test::RestyleCounter counter;
        OpenInvitation open(fixture);
        QVERIFY(open.view);
        QVERIFY(QTest::qWaitForWindowExposed(&open.window, velmora::test::kPatience));
        QVERIFY(open.view->lookupField()->isVisible());
        QStringList restyled = counter.restyledIn(open.view);
        restyled.removeIf([](const QString &name) { return name.startsWith(QStringLiteral("QScrollBar#")); });
        QCOMPARE(restyled, QStringList());
    }

    void lookupOutcomes_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("reports");
        const QByteArray one = users_test::json(QJsonArray{person("u7", "Lucas", "", "mozo@velmora.test")});
        const QByteArray two =
            users_test::json(QJsonArray{person("u7", "Lucas", "Fernández", "mozo@velmora.test"),
                                        person("u8", "Sofía", "Ramírez", "cajera@velmora.test")});
        QTest::newRow("nothing typed") << QString() << 0 << QByteArray() << 1 << "Campo requerido" << 0;
        QTest::newRow("nobody") << "nueva@velmora.test" << 200 << QByteArray("[]") << 2 << "" << 0;
        QTest::newRow("one user by phone")
            << "1155550002" << 200 << one << 3
            << "Se encontró el siguiente usuario:\nNombre: Lucas\nApellido: N/A\nEmail: mozo@velmora.test"
            << 0;
        QTest::newRow("a literal text with a filter's characters")
            << "a\"b,(c).d" << 200 << QByteArray("[]") << 2 << "" << 0;
        QTest::newRow("two users") << "1155550002" << 200 << two << 1 << "Error / El email no es único" << 1;
        QTest::newRow("refused")
            << "1155550002" << 400
            << QByteArray(R"({"code":"P0001","message":"No tienes permiso para invitar usuarios."})") << 1
            << "Ha ocurrido un error / No tienes permiso para invitar usuarios." << 0;
    }
    void lookupOutcomes()
    {
        QFETCH(QString, search);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, step);
        QFETCH(QString, shown);
        QFETCH(int, reports);
        UsersFixture fixture;
        fixture.routes.insert(kLookup, [=](const RecordedRequest &) { return reply(status, answer); });
        OpenInvitation dialog(fixture);
        QVERIFY(dialog.view);
        QVERIFY(dialog.view->lookupField()->isVisible());
        dialog.consult(search);

        if (search.isEmpty()) {
            QTRY_COMPARE(dialog.view->lookupField()->errorText(), std::optional(shown));
            QVERIFY(fixture.requestsTo(kLookup).isEmpty());
            return;
        }
        QTRY_COMPARE(fixture.requestsTo(kLookup).size(), 1);
        const RecordedRequest sent = fixture.requestsTo(kLookup).first();
        QCOMPARE(QJsonDocument::fromJson(sent.body).object(), QJsonObject({{"p_search", search}}));
        QCOMPARE(sent.header("user_role_id"), QByteArray("ur1"));
        if (step == 1) {
            QTRY_VERIFY(!fixture.prompts.errors.isEmpty());
            QCOMPARE(fixture.prompts.errors.last().title + " / " + fixture.prompts.errors.last().text, shown);
            QTRY_COMPARE(fixture.backend.trackerReports(), reports);
            QCOMPARE(dialog.view->model()->step(), 1);
            QVERIFY(dialog.view->lookupField()->isVisible());
            QCOMPARE(dialog.view->lookupField()->text(), search);
            return;
        }
        QTRY_COMPARE(dialog.view->model()->step(), step);
        QVERIFY(fixture.prompts.errors.isEmpty());
        if (step == 2) {
            QVERIFY(dialog.view->emailField()->isVisible());
            QCOMPARE(dialog.view->emailField()->text(), search);
            QCOMPARE(dialog.view->emailField()->lineEdit()->cursorPosition(), int(search.size()));
            QVERIFY(dialog.view->model()->isNewPerson());
        } else {
            QVERIFY(!dialog.view->model()->isNewPerson());
            QCOMPARE(dialog.view->summary()->text(), shown);
            QVERIFY(dialog.branchesShown());
            QVERIFY(!dialog.view->emailNotice()->isVisible());
        }
    }

    // A new person: the form's required fields, the summary without the empty optional lines,
    // the choices checked in order (branch, then role), the owner's warning only while the
    // owner's role is chosen, and the invitation sent with its keys in order under the acting
    // role; the dialog closes once the cache was read again.
    void aNewPersonIsInvited()
    {
        UsersFixture fixture;
        fixture.routes.insert(kLookup, [](const RecordedRequest &) { return rows({}); });
        OpenInvitation dialog(fixture);
        dialog.consult(QStringLiteral("nueva@velmora.test"));
        QTRY_VERIFY(dialog.view->continueButton()->isVisible());
        press(dialog.view->continueButton());
        QTRY_COMPARE(dialog.view->nameField()->errorText(), std::optional(QStringLiteral("Campo requerido")));
        QCOMPARE(dialog.view->surnameField()->errorText(), std::optional(QStringLiteral("Campo requerido")));
        QCOMPARE(dialog.view->emailField()->errorText(), std::nullopt);
        QCOMPARE(dialog.view->model()->step(), 2);

        dialog.fillNewPerson(QStringLiteral("Ana"), QStringLiteral("Paz"), QString(), QString());
        press(dialog.view->continueButton());
        QTRY_COMPARE(dialog.view->model()->step(), 3);
        QCOMPARE(dialog.view->summary()->text(),
                 QStringLiteral("Datos ingresados:\nNombre: Ana\nApellido: Paz\nEmail: nueva@velmora.test"));
        QVERIFY(dialog.view->emailNotice()->isVisible());
        QVERIFY(dialog.branchesShown());
        QCOMPARE(dialog.view->branchDropDown()->choices(), (QStringList{"b1", "b2"}));
        // The current company's roles in the cache's order; another company's never.
        QCOMPARE(dialog.view->roleDropDown()->choices(),
                 (QStringList{"r1", kOwnerRole, kWaiterRole, kCashierRole}));

        press(dialog.view->inviteButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        QCOMPARE(fixture.prompts.errors.last().text, QStringLiteral("Debe seleccionar una sucursal"));
        dialog.view->branchDropDown()->pick(QStringLiteral("b2"));
        press(dialog.view->inviteButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 2);
        QCOMPARE(fixture.prompts.errors.last().title, QStringLiteral("Error"));
        QCOMPARE(fixture.prompts.errors.last().text, QStringLiteral("Debe seleccionar un rol."));
        QVERIFY(fixture.requestsTo(QStringLiteral("INVITED_USERS")).isEmpty());

        QVERIFY(!dialog.view->ownerWarning()->isVisible());
        dialog.view->roleDropDown()->pick(kOwnerRole);
        QTRY_VERIFY(dialog.view->ownerWarning()->isVisible());
        QCOMPARE(dialog.view->ownerWarning()->message(),
                 QStringLiteral("El rol de dueño se asigna a todas las sucursales, existentes y nuevas."));
        dialog.view->roleDropDown()->pick(kWaiterRole);
        QTRY_VERIFY(!dialog.view->ownerWarning()->isVisible());

        press(dialog.view->inviteButton());
        QTRY_VERIFY(dialog.done);
        const QList<RecordedRequest> sent = fixture.requestsTo(QStringLiteral("INVITED_USERS"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("POST"));
        QCOMPARE(sent.first().header("user_role_id"), QByteArray("ur1"));
        QCOMPARE(velmora::test::keysInOrder(sent.first().body),
                 (QStringList{"branch_id", "role_id", "invited_user_name", "invited_user_surname",
                              "invited_user_national_identity_number", "invited_user_phone_number",
                              "invited_user_email", "created_by", "company_id"}));
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value("branch_id").toString(), QStringLiteral("b2"));
        QCOMPARE(body.value("role_id").toString(), kWaiterRole);
        QCOMPARE(body.value("invited_user_phone_number").toString(), QString());
        QCOMPARE(body.value("invited_user_email").toString(), QStringLiteral("nueva@velmora.test"));
        QCOMPARE(body.value("created_by").toString(), QStringLiteral("ur1"));
        QCOMPARE(body.value("company_id").toString(), QStringLiteral("c1"));
        // The cache was read again before the dialog closed.
        QVERIFY(fixture.backend.reads(QStringLiteral("CACHE_MANAGER_STATUS")) >= 1);
    }

    // An existing user of the company: no choice is checked on the client, so the role goes out
    // with what is chosen and the backend's refusal keeps the dialog, once the cache it says changed
    // has been read again; with both chosen the role is given.
    void anExistingUserIsGivenARole()
    {
        UsersFixture fixture;
        worksFor(fixture, QStringLiteral("u7"), QStringLiteral("b2"));
        fixture.routes.insert(kLookup, [](const RecordedRequest &) {
            return rows({person("u7", "Lucas", "Fernández", "mozo@velmora.test")});
        });
        fixture.backend.refusals.insert(
            QStringLiteral("USER_ROLES"),
            {400,
             R"({"code":"P0001","message":"Los datos indicados no existen o no tienes acceso a ellos."})"});
        OpenInvitation dialog(fixture);
        dialog.consult(QStringLiteral("1155550002"));
        QTRY_COMPARE(dialog.view->model()->step(), 3);
        QVERIFY(dialog.branchesShown());
        press(dialog.view->inviteButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        QCOMPARE(fixture.prompts.errors.first().text,
                 QStringLiteral("Los datos indicados no existen o no tienes acceso a ellos."));
        QList<RecordedRequest> sent = fixture.requestsTo(QStringLiteral("USER_ROLES"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).object(),
                 QJsonObject({{"role_id", ""}, {"user_id", "u7"}, {"branch_id", ""}}));
        QVERIFY(!dialog.done);
        QCOMPARE(dialog.view->model()->step(), 3);
        // The sentence says the data changed meanwhile: the cache is read again, and "Invitar"
        // spins until it has been, as a person sees; a press before then starts nothing.
        QVERIFY(velmora::test::quiet(*fixture.session.api().network()));
        QTRY_VERIFY(!dialog.view->inviteButton()->isLoading());
        QVERIFY(fixture.backend.reads(QStringLiteral("CACHE_MANAGER_STATUS")) >= 1);

        fixture.backend.refusals.clear();
        dialog.view->branchDropDown()->pick(QStringLiteral("b1"));
        dialog.view->roleDropDown()->pick(kCashierRole);
        press(dialog.view->inviteButton());
        QTRY_VERIFY(dialog.done);
        sent = fixture.requestsTo(QStringLiteral("USER_ROLES"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(sent.last().body).object(),
                 QJsonObject({{"role_id", kCashierRole}, {"user_id", "u7"}, {"branch_id", "b1"}}));
        QCOMPARE(sent.last().header("user_role_id"), QByteArray("ur1"));
        QVERIFY(fixture.requestsTo(QStringLiteral("INVITED_USERS")).isEmpty());
    }

    // A user who does not work for the company (no role in it) is not given the role: the dialog says that
    // they are invited, checks the choices as for a new person, and sends an invitation with what the look-up
    // answered, no phone and no identity number.
    void anOutsiderIsInvited()
    {
        UsersFixture fixture;
        worksFor(fixture, QStringLiteral("u9"), QString());
        fixture.routes.insert(kLookup, [](const RecordedRequest &) {
            return rows({person("u9", "Martina", "Gómez", "dueno@velmora.test")});
        });
        OpenInvitation dialog(fixture);
        dialog.consult(QStringLiteral("1155550001"));
        QTRY_COMPARE(dialog.view->model()->step(), 3);
        QVERIFY(dialog.branchesShown());
        QCOMPARE(fixture.requestsTo(QStringLiteral("vw_user_roles_by_branch")).first().target,
                 QByteArray("/rest/v1/vw_user_roles_by_branch?user_id=eq.u9&company_id=eq.c1"));
        QVERIFY(dialog.view->joinNotice()->isVisible());
        QCOMPARE(
            dialog.view->joinNotice()->text(),
            QStringLiteral("Este usuario todavía no forma parte de la empresa: recibirá una invitación y "
                           "tendrá el rol cuando la acepte."));
        QVERIFY(!dialog.view->emailNotice()->isVisible());

        press(dialog.view->inviteButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        QCOMPARE(fixture.prompts.errors.last().text, QStringLiteral("Debe seleccionar una sucursal"));
        dialog.view->branchDropDown()->pick(QStringLiteral("b1"));
        dialog.view->roleDropDown()->pick(kWaiterRole);
        press(dialog.view->inviteButton());
        QTRY_VERIFY(dialog.done);
        QVERIFY(fixture.requestsTo(QStringLiteral("USER_ROLES")).isEmpty());
        const QList<RecordedRequest> sent = fixture.requestsTo(QStringLiteral("INVITED_USERS"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("user_role_id"), QByteArray("ur1"));
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value("invited_user_name").toString(), QStringLiteral("Martina"));
        QCOMPARE(body.value("invited_user_surname").toString(), QStringLiteral("Gómez"));
        QCOMPARE(body.value("invited_user_email").toString(), QStringLiteral("dueno@velmora.test"));
        QCOMPARE(body.value("invited_user_phone_number").toString(), QString());
        QCOMPARE(body.value("invited_user_national_identity_number").toString(), QString());
        QCOMPARE(body.value("branch_id").toString(), QStringLiteral("b1"));
        QCOMPARE(body.value("role_id").toString(), kWaiterRole);
    }

    // The dialog from the keyboard alone: it opens in the look-up field, each step opens in its
    // first field (the branch, once the branches are read, not the role beside it), and Escape
    // asks before a chosen branch is dropped.
    void keyboardThroughTheSteps_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("a new person") << false;
        QTest::newRow("a user found") << true;
    }
    void keyboardThroughTheSteps()
    {
        QFETCH(bool, found);
        UsersFixture fixture;
        fixture.routes.insert(kLookup, [found](const RecordedRequest &) {
            return found ? rows({person("u7", "Lucas", "Fernández", "mozo@velmora.test")}) : rows({});
        });
        OpenInvitation dialog(fixture);
        dialog.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog.window, velmora::test::kPatience));
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        const auto focusIn = [](QWidget *widget) {
            QWidget *focused = QApplication::focusWidget();
            return focused && (focused == widget || widget->isAncestorOf(focused));
        };
        const bool opensOnTheLookUp =
            QTest::qWaitFor([&] { return focusIn(dialog.view->lookupField()); }, velmora::test::kPatience);
        QCOMPARE(dialog.view->model()->step(), 1);
        // The steps below start from the look-up field however the dialog opened, so that each
        // step's start is seen apart from the opening's.
        dialog.view->lookupField()->setFocus(Qt::TabFocusReason);

        QTest::keyClicks(QApplication::focusWidget(), found ? "1155550002" : "nueva@velmora.test");
        press(Qt::Key_Return); // on to "Consultar"
        QVERIFY(focusIn(dialog.view->consultButton()));
        press(Qt::Key_Return);
        if (!found) {
            QTRY_COMPARE(dialog.view->model()->step(), 2);
            QTRY_VERIFY(focusIn(dialog.view->nameField()));
            QTest::keyClicks(QApplication::focusWidget(), "Ana");
            press(Qt::Key_Return);
            QVERIFY(focusIn(dialog.view->surnameField()));
            QTest::keyClicks(QApplication::focusWidget(), "Paz");
            for (int i = 0; i < 4; ++i) // phone, e-mail, identity number, "Continuar"
                press(Qt::Key_Return);
            QVERIFY(focusIn(dialog.view->continueButton()));
            press(Qt::Key_Return);
        }
        QTRY_COMPARE(dialog.view->model()->step(), 3);
        QVERIFY(dialog.branchesShown());
        QTRY_VERIFY2(focusIn(dialog.view->branchDropDown()),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                            : QStringLiteral("none")));

        // A branch chosen with the keyboard; Escape asks before it is dropped, and "no" keeps it.
        press(Qt::Key_Down);
        QVERIFY(dialog.view->model()->branchController.value().value_or(QString()).size() > 0);
        fixture.prompts.confirmAnswer = false;
        press(Qt::Key_Escape);
        QTRY_COMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Hay información sin guardar"));
        velmora::test::settle();
        QVERIFY(!dialog.done);
        QVERIFY(dialog.view->branchDropDown()->currentValue().has_value());
        // Checked last, so that the steps above are shown apart from it.
        QVERIFY2(opensOnTheLookUp, "the dialog did not open in its look-up field");
    }

    // The close control asks first while a new person's field holds text or a branch or role is
    // chosen (the look-up text does not count); "no" keeps the dialog as it was, "yes" closes it.
    void closeAsksOverInputToLose_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("asks");
        QTest::newRow("just opened") << "open" << false;
        QTest::newRow("a look-up typed") << "typed" << false;
        QTest::newRow("nobody found: the e-mail holds the text") << "nobody" << true;
        QTest::newRow("one user found, nothing chosen") << "found, none" << false;
        QTest::newRow("one user found and both chosen") << "found" << true;
        QTest::newRow("one user found and a role chosen") << "found, role" << true;
    }
    void closeAsksOverInputToLose()
    {
        QFETCH(QString, road);
        QFETCH(bool, asks);
        UsersFixture fixture;
        fixture.routes.insert(kLookup, [road](const RecordedRequest &) {
            if (road.startsWith(QStringLiteral("found")))
                return rows({person("u7", "Lucas", "Fernández", "mozo@velmora.test")});
            return rows({});
        });
        OpenInvitation dialog(fixture);
        if (road == QStringLiteral("typed"))
            QTest::keyClicks(dialog.view->lookupField()->lineEdit(), QStringLiteral("alguien@velmora.test"));
        if (road == QStringLiteral("nobody")) {
            dialog.consult(QStringLiteral("alguien@velmora.test"));
            QTRY_COMPARE(dialog.view->model()->step(), 2);
        }
        if (road.startsWith(QStringLiteral("found"))) {
            dialog.consult(QStringLiteral("1155550002"));
            QTRY_COMPARE(dialog.view->model()->step(), 3);
            QVERIFY(dialog.branchesShown());
            if (road == QStringLiteral("found"))
                dialog.view->branchDropDown()->pick(QStringLiteral("b1"));
            if (road != QStringLiteral("found, none"))
                dialog.view->roleDropDown()->pick(kWaiterRole);
        }
        fixture.prompts.confirmAnswer = false;
        press(dialog.view->closeButton());
        if (!asks) {
            QTRY_VERIFY(dialog.done);
            QVERIFY(fixture.prompts.questions.isEmpty());
            return;
        }
        QTRY_COMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Hay información sin guardar"));
        QCOMPARE(fixture.prompts.questions.first().text, QStringLiteral("¿Quieres salir de todos modos?"));
        velmora::test::settle();
        QVERIFY(!dialog.done);
        if (road == QStringLiteral("nobody"))
            QCOMPARE(dialog.view->emailField()->text(), QStringLiteral("alguien@velmora.test"));
        else
            QCOMPARE(dialog.view->roleDropDown()->currentValue(), std::optional(kWaiterRole));
        fixture.prompts.confirmAnswer = true;
        QTest::keyClick(dialog.view, Qt::Key_Escape);
        QTRY_VERIFY(dialog.done);
        QCOMPARE(fixture.prompts.questions.size(), 2);
        QVERIFY(fixture.requestsTo(QStringLiteral("INVITED_USERS")).isEmpty());
    }
};

VELMORA_TEST(TestInvitationDialog)
#include "tst_invitation_dialog.moc"
