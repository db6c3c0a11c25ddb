// The user information dialog through its widgets on a scripted backend: the profile and its
// "N/A" rules, the contact actions' encoded addresses, the branch cards, adding and removing a
// role with the error dialogs in order, the orders paged by rows, and the order card's refresh
// wait, which ends however the restarted first page comes back.
#include "backend/api_requests/api_manager.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/cv_network_image.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/orders/order_detail_request.h"
#include "screens/users/user_info_widget.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "ui/help/help_requests.h"
#include "ui/shared/order_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"
#include "users/views/users_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

using namespace users_test;

namespace {

const QString kRoles = QStringLiteral("vw_user_roles_by_branch");

QJsonObject lucas()
{
    return QJsonObject{{"user_id", "u7"},
                       {"user_name", "Lucas"},
                       {"user_surname", "Fernández"},
                       {"phone_number", "1155550002"},
                       {"birth_date", "1998-07-01T15:00:00+00:00"},
                       {"email", "mozo@velmora.test"},
                       {"national_identity_number", "40111222"}};
}

QJsonObject userRole(const QString &id, const QString &role)
{
    return QJsonObject{{"user_role_id", id}, {"role_id", role}};
}

// Lucas holds two roles in Casa central (one of a role the cache does not know) and one in
// Sucursal Norte.
QJsonArray lucasRoles()
{
    return {
        QJsonObject{{"branch_id", "b1"},
                    {"branch_name", "Casa central"},
                    {"user_roles", QJsonArray{userRole("ur-a", kWaiterRole), userRole("ur-b", "r-gone")}}},
        QJsonObject{{"branch_id", "b2"},
                    {"branch_name", "Sucursal Norte"},
                    {"user_roles", QJsonArray{userRole("ur-c", kCashierRole)}}}};
}

QJsonObject order(int number)
{
    return QJsonObject{{"order_id", QStringLiteral("o%1").arg(number)},
                       {"order_number", number},
                       {"created_at", "2024-05-01T12:00:00+00:00"},
                       {"branch_id", "b1"},
                       {"created_by", "ur-a"}};
}

// The orders' answers: `count` orders, newest first, cut to the Range asked for.
ScriptedReply ordersPage(const RecordedRequest &request, int count)
{
    const QList<QByteArray> bounds = request.header("Range").split('-');
    const int first = bounds.value(0).toInt();
    const int last = bounds.value(1).toInt();
    QJsonArray page;
    for (int i = first; i <= last && i < count; ++i)
        page.append(order(count - i));
    return rows(page);
}

struct OpenUserInfo {
    OpenUserInfo(UsersFixture &fixture, const QString &userId = QStringLiteral("u7")) : fixture(fixture)
    {
        fixture.routes.insert(QStringLiteral("USERS"),
                              [this](const RecordedRequest &) { return rows(users); });
        fixture.routes.insert(kRoles, [this](const RecordedRequest &) { return rows(branchesAndRoles); });
        fixture.routes.insert(QStringLiteral("BRANCHES"), [](const RecordedRequest &) {
            return rows({QJsonObject{{"branch_id", "b1"}, {"branch_name", "Casa central"}},
                         QJsonObject{{"branch_id", "b2"}, {"branch_name", "Sucursal Norte"}}});
        });
        fixture.routes.insert(QStringLiteral("ORDERS"),
                              [this](const RecordedRequest &request) { return ordersPage(request, orders); });
        running = run(fixture.session, &window, userId, m_done);
        view = window.findChild<UserInfoWidget *>();
    }
    static QCoro::Task<> run(CvSession &session, QWidget *window, QString userId, std::shared_ptr<bool> done)
    {
        co_await UserInfoWidget::openAndWait(session, window, std::move(userId));
        *done = true;
    }
    // Whether the profile shows the user's read and the branches have arrived.
    bool loaded() const
    {
        const QNetworkAccessManager &network = *fixture.session.api().network();
        return velmora::test::answered(fixture.backend.server, network, "/USERS", 1) &&
               velmora::test::answered(fixture.backend.server, network, "/BRANCHES", 1) &&
               QTest::qWaitFor(
                   [&] { return view->nameLabel()->isVisible() && view->model()->orders()->hasAnswer(); },
                   velmora::test::kPatience);
    }
    QString text(const char *name) const
    {
        return view->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    void pressNamed(const char *name) const { press(view->findChild<QWidget *>(QString::fromLatin1(name))); }

    UsersFixture &fixture;
    QJsonArray users{lucas()};
    QJsonArray branchesAndRoles = lucasRoles();
    int orders = 0;
    // Shared with the waiting task, which a dialog resumes from the event loop and which may
    // therefore end after this is gone.
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);
    bool &done = *m_done;
    QCoro::Task<> running;
    TestWindow window;
    UserInfoWidget *view = nullptr;
};

// Scrolls every scroll area around `widget` until it is in view, so that a press lands on it and
// not outside the dialog.
void reveal(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(widget);
    QCoreApplication::processEvents();
}

QStringList ordersRanges(const UsersFixture &fixture)
{
    QStringList ranges;
    for (const RecordedRequest &request : fixture.requestsTo(QStringLiteral("ORDERS")))
        ranges << QString::fromLatin1(request.header("Range"));
    return ranges;
}

} // namespace

class TestUserInfo final : public QObject
{
    Q_OBJECT

private slots:
    // The profile: a missing or empty value reads "N/A", a birth date or a last connection
    // that is no moment too; a last connection shows as the time since it.
    void profile_data()
    {
        QTest::addColumn<QJsonArray>("users");
        QTest::addColumn<QStringList>("shown"); // name, identity, birth, phone, e-mail, last seen
        QTest::newRow("complete") << QJsonArray{lucas()}
                                  << QStringList{"Lucas Fernández",   "40111222",
                                                 "1/7/1998",          "1155550002",
                                                 "mozo@velmora.test", "Última conexión: N/A"};
        QJsonObject seen = lucas();
        seen.insert("last_seen", QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate));
        QTest::newRow("seen three days ago")
            << QJsonArray{seen}
            << QStringList{"Lucas Fernández", "40111222",          "1/7/1998",
                           "1155550002",      "mozo@velmora.test", "Última conexión: hace 3 días"};
        QJsonObject partial = lucas();
        partial.remove("user_surname");
        partial.insert("birth_date", "ayer");
        partial.insert("phone_number", "");
        partial.insert("last_seen", "ayer");
        QTest::newRow("no surname, no dates, empty phone")
            << QJsonArray{partial} << QStringList{"Lucas N/A", "40111222",          "N/A",
                                                  "N/A",       "mozo@velmora.test", "Última conexión: N/A"};
        QTest::newRow("no user read")
            << QJsonArray{} << QStringList{"N/A N/A", "N/A", "N/A", "N/A", "N/A", "Última conexión: N/A"};
    }
    void profile()
    {
        QFETCH(QJsonArray, users);
        QFETCH(QStringList, shown);
        UsersFixture fixture;
        OpenUserInfo dialog(fixture);
        dialog.users = users;
        // The reads start as the dialog opens; the answers above are the ones they get.
        QVERIFY(dialog.view);
        QVERIFY(dialog.loaded());
        QCOMPARE((QStringList{dialog.view->nameLabel()->text(), dialog.text("identity"),
                              dialog.view->birthLabel()->text(), dialog.view->phoneLabel()->text(),
                              dialog.view->emailLabel()->text(), dialog.text("lastSeen")}),
                 shown);
        // The photo: none stored shows the error image, not a blank.
        QTRY_COMPARE(dialog.view->photo()->state(), CvNetworkImage::State::Failed);
        QCOMPARE(fixture.requestsTo(QStringLiteral("USERS")).first().target,
                 QByteArray("/rest/v1/USERS?user_id=eq.u7"));
    }

    // The contact buttons open addresses built from the stored values with every character
    // encoded: an e-mail cannot add recipients, a phone cannot add parameters. A missing value
    // or an unset chat address opens nothing and says why; copy takes the text shown.
    void contactActions_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("chatBase");
        QTest::addColumn<QStringList>("outcome"); // call, mail, chat: "open <address>" or "tell <notice>"
        const QString whatsApp = QStringLiteral("https://api.whatsapp.com/send?phone=");
        QTest::newRow("plain values") << "1155550002"
                                      << "mozo@velmora.test" << whatsApp
                                      << QStringList{"open tel:1155550002", "open mailto:mozo@velmora.test",
                                                     "open https://api.whatsapp.com/send?phone=1155550002"};
        QTest::newRow("values that try to add more")
            << "+54 11 5555-0002&text=hola"
            << "a@b.c?cc=x@evil.test&body=hola" << whatsApp
            << QStringList{"open tel:+541155550002", "open mailto:a@b.c%3Fcc=x@evil.test&body=hola",
                           "open https://api.whatsapp.com/send?phone=541155550002"};
        QTest::newRow("nothing stored") << ""
                                        << "" << whatsApp
                                        << QStringList{"tell El usuario no tiene un teléfono cargado.",
                                                       "tell El usuario no tiene un email cargado.",
                                                       "tell El usuario no tiene un teléfono cargado."};
        QTest::newRow("chat address not set")
            << "1155550002"
            << "mozo@velmora.test"
            << ""
            << QStringList{"open tel:1155550002", "open mailto:mozo@velmora.test",
                           "tell Esta dirección no está configurada."};
    }
    void contactActions()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, chatBase);
        QFETCH(QStringList, outcome);
        UsersFixture fixture;
        AppSettings settings = fixture.session.settings();
        settings.setValue(QStringLiteral("chatLinkBaseUrl"), chatBase);
        fixture.session.setSettings(settings);
        velmora::test::ScreenAnswers screens(fixture.session);
        screens.on<OpenAddressRequest>([](const OpenAddressRequest &r) { return r.address; });
        OpenUserInfo dialog(fixture);
        QJsonObject user = lucas();
        user.insert("phone_number", phone);
        user.insert("email", email);
        dialog.users = {user};
        QVERIFY(dialog.loaded());

        QStringList seen;
        for (const char *button : {"callButton", "mailButton", "chatButton"}) {
            const qsizetype opened = screens.opened.size();
            const qsizetype told = fixture.prompts.snackBars.size();
            dialog.pressNamed(button);
            QTRY_VERIFY(screens.opened.size() > opened || fixture.prompts.snackBars.size() > told);
            seen << (screens.opened.size() > opened ? "open " + screens.opened.last()
                                                    : "tell " + fixture.prompts.snackBars.last().message);
        }
        QCOMPARE(seen, outcome);

        dialog.pressNamed("copyPhone");
        QTRY_COMPARE(QApplication::clipboard()->text(), phone.isEmpty() ? QStringLiteral("N/A") : phone);
        QCOMPARE(fixture.prompts.snackBars.last().message, QStringLiteral("¡Copiado!"));
    }

    // A phone the backend withholds from the role in use reads "N/A" like a missing one, but
    // offers nothing: copy, call and chat are disabled, a press does nothing (nothing copied,
    // opened or told), and no notice says the user has no phone. It is withheld unless the
    // person looks at herself, holds the owner's role in the company, or acts with a role that
    // manages people in a branch where the user holds a role; a missing phone the backend does
    // answer keeps its actions and their notices.
    void withheldPhoneOffersNoAction_data()
    {
        QTest::addColumn<bool>("managesPeople");
        QTest::addColumn<bool>("ownerElsewhere");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("onlyInOtherBranch");
        QTest::addColumn<bool>("withheld");
        QTest::newRow("manages people in her branch") << true << false << "u7" << false << false;
        QTest::newRow("manages people in another branch") << true << false << "u7" << true << true;
        QTest::newRow("may not manage people") << false << false << "u7" << false << true;
        QTest::newRow("an owner acting with another role") << false << true << "u7" << true << false;
        QTest::newRow("her own information") << false << false << "u1" << true << false;
    }
    void withheldPhoneOffersNoAction()
    {
        QFETCH(bool, managesPeople);
        QFETCH(bool, ownerElsewhere);
        QFETCH(QString, userId);
        QFETCH(bool, onlyInOtherBranch);
        QFETCH(bool, withheld);
        UsersFixture fixture;
        if (!managesPeople)
            fixture.actWithoutPeopleRights(ownerElsewhere);
        AppSettings settings = fixture.session.settings();
        settings.setValue(QStringLiteral("chatLinkBaseUrl"),
                          QStringLiteral("https://api.whatsapp.com/send?phone="));
        fixture.session.setSettings(settings);
        velmora::test::ScreenAnswers screens(fixture.session);
        screens.on<OpenAddressRequest>([](const OpenAddressRequest &r) { return r.address; });
        OpenUserInfo dialog(fixture, userId);
        QJsonObject user = lucas();
        user.insert("user_id", userId);
        user.insert("phone_number", QJsonValue::Null);
        user.insert("national_identity_number", QJsonValue::Null);
        dialog.users = {user};
        if (onlyInOtherBranch)
            dialog.branchesAndRoles = {lucasRoles().at(1)};
        QVERIFY(dialog.loaded());
        QCOMPARE(dialog.view->phoneLabel()->text(), QStringLiteral("N/A"));

        QApplication::clipboard()->setText(QStringLiteral("antes"));
        const QList<CorvaneIconButton *> actions = dialog.view->phoneActions();
        QCOMPARE(actions.size(), 3);
        for (CorvaneIconButton *action : actions) {
            QCOMPARE(action->isEnabled(), !withheld);
            reveal(action);
            press(action);
        }
        if (withheld) {
            QVERIFY(velmora::test::quiet(*fixture.session.api().network()));
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("antes"));
            QVERIFY(fixture.prompts.snackBars.isEmpty());
            QVERIFY(screens.opened.isEmpty());
            QVERIFY(actions.first()->toolTip().contains(QStringLiteral("Tu rol no puede ver")));
        } else {
            QTRY_COMPARE(fixture.prompts.snackBars.size(), 3);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("N/A"));
            QCOMPARE(fixture.prompts.snackBars.at(1).message,
                     QStringLiteral("El usuario no tiene un teléfono cargado."));
        }
        // The e-mail is answered to every colleague: its buttons stay.
        QVERIFY(dialog.view->findChild<QWidget *>(QStringLiteral("mailButton"))->isEnabled());
    }

    // The branch cards follow the user's branches and roles in the answer's order, each role by
    // its cached name (none for a role the cache does not hold). "Agregar" checks the branch,
    // then the role, then gives the role; the choices go back to their hints once it was given
    // and stay when it was refused; every outcome reads again, and the new role shows.
    void addingARole()
    {
        UsersFixture fixture;
        OpenUserInfo dialog(fixture);
        QVERIFY(dialog.loaded());
        QCOMPARE(dialog.view->branchCardTexts(),
                 (QStringList{"Casa central", "• Mozo", "• ", "Sucursal Norte", "• Cajero"}));
        QCOMPARE(dialog.view->branchDropDown()->choices(), (QStringList{"b1", "b2"}));
        QCOMPARE(dialog.view->roleDropDown()->choices(),
                 (QStringList{"r1", kOwnerRole, kWaiterRole, kCashierRole}));

        press(dialog.view->addButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        dialog.view->branchDropDown()->pick(QStringLiteral("b2"));
        press(dialog.view->addButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 2);
        QVERIFY(fixture.requestsTo(QStringLiteral("USER_ROLES")).isEmpty());

        // The backend refuses the owner's role to a non-owner: the choices stay.
        fixture.backend.refusals.insert(
            QStringLiteral("USER_ROLES"),
            {400, R"({"code":"P0001","message":"Solo un dueño puede asignar el rol de dueño."})"});
        dialog.view->roleDropDown()->pick(kOwnerRole);
        press(dialog.view->addButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 3);
        QCOMPARE(dialog.view->branchDropDown()->currentValue(), std::optional(QStringLiteral("b2")));
        QCOMPARE(dialog.view->roleDropDown()->currentValue(), std::optional(kOwnerRole));

        fixture.backend.refusals.clear();
        dialog.view->roleDropDown()->pick(kWaiterRole);
        const int readsBefore = int(fixture.requestsTo(kRoles).size());
        dialog.branchesAndRoles = lucasRoles();
        QJsonObject north = dialog.branchesAndRoles.at(1).toObject();
        north.insert("user_roles", QJsonArray{userRole("ur-c", kCashierRole), userRole("ur-d", kWaiterRole)});
        dialog.branchesAndRoles.replace(1, north);
        press(dialog.view->addButton());
        QTRY_VERIFY(dialog.view->branchDropDown()->showsHint());
        QVERIFY(dialog.view->roleDropDown()->showsHint());
        QTRY_COMPARE(dialog.view->branchCardTexts(),
                     (QStringList{"Casa central", "• Mozo", "• ", "Sucursal Norte", "• Cajero", "• Mozo"}));
        QVERIFY(fixture.requestsTo(kRoles).size() > readsBefore);

        QCOMPARE(fixture.prompts.titles(), (QStringList{"Error", "Error", "Ha ocurrido un error"}));
        QCOMPARE(fixture.prompts.errors.at(0).text, QStringLiteral("Debes seleccionar una sucursal"));
        QCOMPARE(fixture.prompts.errors.at(1).text, QStringLiteral("Debes seleccionar un rol"));
        QCOMPARE(fixture.prompts.errors.at(2).text,
                 QStringLiteral("Solo un dueño puede asignar el rol de dueño."));
        const QList<RecordedRequest> sent = fixture.requestsTo(QStringLiteral("USER_ROLES"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(sent.last().body).object(),
                 QJsonObject({{"role_id", kWaiterRole}, {"user_id", "u7"}, {"branch_id", "b2"}}));
        QCOMPARE(sent.last().header("user_role_id"), QByteArray("ur1"));

        // Right after a role was given the choices are empty again.
        press(dialog.view->addButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 4);
        QCOMPARE(fixture.prompts.errors.last().text, QStringLiteral("Debes seleccionar una sucursal"));
    }

    // A role line's button asks first; "no" removes nothing, "yes" removes that user role with
    // the acting role as `deleted_by`, and a refusal shows the backend's message. Every outcome
    // reads the user's branches and roles again.
    void removingARole()
    {
        UsersFixture fixture;
        OpenUserInfo dialog(fixture);
        QVERIFY(dialog.loaded());
        int reads = int(fixture.requestsTo(kRoles).size());

        fixture.prompts.confirmAnswer = false;
        press(dialog.view->removeButton(QStringLiteral("ur-b")));
        QTRY_COMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Eliminar"));
        QCOMPARE(fixture.prompts.questions.first().text, QStringLiteral("¿Estás seguro?"));
        QTRY_VERIFY(fixture.requestsTo(kRoles).size() > reads);
        QVERIFY(fixture.requestsTo(QStringLiteral("USER_ROLES")).isEmpty());

        fixture.prompts.confirmAnswer = true;
        fixture.backend.refusals.insert(
            QStringLiteral("USER_ROLES"),
            {400, R"({"code":"P0001","message":"No tienes permiso para desasignar roles."})"});
        reads = int(fixture.requestsTo(kRoles).size());
        press(dialog.view->removeButton(QStringLiteral("ur-b")));
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        QCOMPARE(fixture.prompts.errors.first().text,
                 QStringLiteral("No tienes permiso para desasignar roles."));
        QTRY_VERIFY(fixture.requestsTo(kRoles).size() > reads);
        QVERIFY(dialog.view->removeButton(QStringLiteral("ur-b")));

        fixture.backend.refusals.clear();
        QJsonObject central = dialog.branchesAndRoles.at(0).toObject();
        central.insert("user_roles", QJsonArray{userRole("ur-a", kWaiterRole)});
        dialog.branchesAndRoles.replace(0, central);
        press(dialog.view->removeButton(QStringLiteral("ur-b")));
        QTRY_VERIFY(!dialog.view->removeButton(QStringLiteral("ur-b")));
        QCOMPARE(dialog.view->branchCardTexts(),
                 (QStringList{"Casa central", "• Mozo", "Sucursal Norte", "• Cajero"}));
        const QList<RecordedRequest> sent = fixture.requestsTo(QStringLiteral("USER_ROLES"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().method, QByteArray("DELETE"));
        QCOMPARE(sent.last().target, QByteArray("/rest/v1/USER_ROLES?user_role_id=eq.ur-b"));
        QCOMPARE(sent.last().header("deleted_by"), QByteArray("ur1"));
        QCOMPARE(fixture.prompts.errors.size(), 1);
    }

    // The orders of the user's roles in the current branch, newest first, 15 rows a page asked
    // for by rows: after k rows the next page is k to k + 14, and only an empty page ends the
    // list. A user without roles in this branch has none, and nothing is asked.
    void ordersPaging_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("10 orders") << 10 << QStringList{"0-14", "10-24"};
        QTest::newRow("15 orders") << 15 << QStringList{"0-14", "15-29"};
        QTest::newRow("16 orders") << 16 << QStringList{"0-14", "15-29", "16-30"};
        QTest::newRow("no role here") << -1 << QStringList();
    }
    void ordersPaging()
    {
        QFETCH(int, orders);
        QFETCH(QStringList, ranges);
        UsersFixture fixture;
        OpenUserInfo dialog(fixture);
        dialog.orders = qMax(orders, 0);
        if (orders < 0)
            dialog.branchesAndRoles = {lucasRoles().at(1)};
        QVERIFY(dialog.loaded());
        PagedListView *list = dialog.view->ordersList();
        QScrollArea *scroll = list->scrollArea();
        // Scrolled to the end, the list asks for what follows until a page comes back empty.
        QTRY_VERIFY([&] {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            return dialog.view->model()->orders()->isComplete();
        }());
        QCOMPARE(ordersRanges(fixture), ranges);
        QCOMPARE(list->shownRowCount(), qMax(orders, 0));
        if (orders < 0) {
            QVERIFY(list->showsPlaceholder());
            QVERIFY(list->findChild<QLabel *>()->isVisible());
            QStringList texts;
            for (QLabel *label : list->findChildren<QLabel *>())
                if (label->isVisible())
                    texts << label->text();
            QVERIFY(texts.contains(QStringLiteral("No hay ordenes")));
            QVERIFY(texts.contains(QStringLiteral("Este usuario todavía no ha creado ordenes.")));
            return;
        }
        const RecordedRequest first = fixture.requestsTo(QStringLiteral("ORDERS")).first();
        QCOMPARE(first.target, QByteArray("/rest/v1/ORDERS?created_by=in.(ur-a,ur-b)&order=created_at.desc"));
        QCOMPARE(first.header("user_role_id"), QByteArray("ur1"));
        auto *card = qobject_cast<OrderWidget *>(list->rowAt(0));
        QVERIFY(card);
        QCOMPARE(card->order().orderNumber(), orders);
    }

    // Closing an order's detail waits for the list to start again; the wait ends once the new
    // first page is in, whether it holds rows, none, or failed.
    void refreshWaitEnds_data()
    {
        QTest::addColumn<QString>("firstPage");
        QTest::newRow("rows") << "rows";
        QTest::newRow("empty") << "empty";
        QTest::newRow("failed") << "failed";
    }
    void refreshWaitEnds()
    {
        QFETCH(QString, firstPage);
        UsersFixture fixture;
        velmora::test::ScreenAnswers screens(fixture.session);
        CvAsyncAction closeDetail;
        screens.on<OrderDetailRequest>(
            [](const OrderDetailRequest &r) { return r.orderId; },
            [&closeDetail](const OrderDetailRequest &r) { closeDetail = r.onChanged; });
        OpenUserInfo dialog(fixture);
        dialog.orders = 1;
        QVERIFY(dialog.loaded());
        QTRY_COMPARE(dialog.view->ordersList()->shownRowCount(), 1);
        QTRY_VERIFY(dialog.view->model()->orders()->isComplete());
        reveal(dialog.view->ordersList()->rowAt(0));
        press(dialog.view->ordersList()->rowAt(0));
        QTRY_COMPARE(screens.opened, QStringList{"o1"});
        QVERIFY(closeDetail);

        if (firstPage == QStringLiteral("empty"))
            dialog.orders = 0;
        if (firstPage == QStringLiteral("failed"))
            fixture.routes.insert(QStringLiteral("ORDERS"), [](const RecordedRequest &) {
                return reply(500, R"({"message":"caída"})");
            });
        const int asked = int(fixture.requestsTo(QStringLiteral("ORDERS")).size());
        bool waited = false;
        auto closing = [](CvAsyncAction action, bool *flag) -> QCoro::Task<> {
            co_await action();
            *flag = true;
        }(closeDetail, &waited);
        QTRY_VERIFY(waited);
        QTRY_COMPARE(dialog.view->ordersList()->shownRowCount(), firstPage == QStringLiteral("rows") ? 1 : 0);
        // The list started again from its first rows.
        QCOMPARE(fixture.requestsTo(QStringLiteral("ORDERS")).at(asked).header("Range"), QByteArray("0-14"));
    }

    // The close control closes the dialog.
    void closes()
    {
        UsersFixture fixture;
        OpenUserInfo dialog(fixture);
        QVERIFY(dialog.loaded());
        dialog.pressNamed("closeButton");
        QTRY_VERIFY(dialog.done);
    }
};

VELMORA_TEST(TestUserInfo)
#include "tst_user_info.moc"
