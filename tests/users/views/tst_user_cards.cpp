// The roles and users cards of the settings page through their widgets on a scripted backend: the
// company's roles from the cache and the way into the role editor, the users and the pending
// invitations read live, their rows, the way into a user's information and the invitation
// dialog, and withdrawing an invitation.
#include "backend/api_requests/api_manager.h"
#include "kit/controls/cv_expandable_panel.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/settings/settings_model.h"
#include "screens/users/crud_invited_user_request.h"
#include "screens/users/crud_roles_and_role_permissions_request.h"
#include "screens/users/invitation_row_widget.h"
#include "screens/users/role_row_widget.h"
#include "screens/users/roles_card.h"
#include "screens/users/user_info_request.h"
#include "screens/users/user_row_widget.h"
#include "screens/users/users_card.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/tag_component_widget.h"
#include "users/views/users_fixture.h"

using namespace users_test;

namespace {

// A card of the settings grid, shown in a window of its own.
template <typename Card> struct ShownCard {
    explicit ShownCard(UsersFixture &fixture) : model(fixture.session)
    {
        card = new Card(SettingsCardContext{fixture.session, model}, &window);
        card->move(20, 20);
        card->resize(560, 800);
        card->show();
    }
    SettingsModel model;
    TestWindow window;
    Card *card;
};

QString describeEditor(const CrudRolesAndRolePermissionsRequest &request)
{
    if (!request.role)
        return QStringLiteral("create");
    const RolePermissionsStruct flags = request.rolePermissions.value_or(RolePermissionsStruct());
    return QStringLiteral("edit %1 with %2 (menu_c %3)")
        .arg(request.role->roleId(),
             flags.rolePermissionId().isEmpty() ? QStringLiteral("no record") : flags.rolePermissionId())
        .arg(flags.menuC() ? QStringLiteral("on") : QStringLiteral("off"));
}

void setRoles(UsersFixture &fixture, const QList<RolesStruct> &roles,
              const QList<RolePermissionsStruct> &flags)
{
    fixture.session.appState().updateCacheManagerStruct([&](CacheManagerStruct &cache) {
        cache.setRoles(roles);
        cache.setRolePermissions(flags);
    });
}

RolePermissionsStruct flagsOf(const QString &id, const QString &role, bool menuC)
{
    RolePermissionsStruct record;
    record.setRolePermissionId(id);
    record.setRoleId(role);
    record.setMenuC(menuC);
    return record;
}

QJsonObject invitation(const QString &id, const QString &phone, const QString &identity,
                       const QString &createdAt)
{
    return QJsonObject{{"invited_user_id", id},
                       {"invited_user_name", "Tomás"},
                       {"invited_user_surname", "Herrera"},
                       {"invited_user_email", "invitado@velmora.test"},
                       {"invited_user_phone_number", phone},
                       {"invited_user_national_identity_number", identity},
                       {"created_at", createdAt}};
}

} // namespace

class TestUserCards final : public QObject
{
    Q_OBJECT

private slots:
    // The current company's roles in the cache's order, with their descriptions when they have
    // one; the owner's role has the "Predeterminado" tag and no pencil; a company without roles
    // shows the placeholder. The list follows the cache.
    void rolesCardLists()
    {
        UsersFixture fixture;
        setRoles(fixture, {}, {});
        ShownCard<RolesCard> shown(fixture);
        QVERIFY(shown.card->placeholder()->isVisible());
        QCOMPARE(shown.card->placeholder()->shownTitle(), QStringLiteral("No hay roles"));
        QCOMPARE(shown.card->placeholder()->shownDescription(), QString());
        QVERIFY(shown.card->rows().isEmpty());
        QVERIFY(shown.card->createButton()->isVisible());
        QCOMPARE(shown.card->findChild<TagComponentWidget *>(QStringLiteral("betaTag"))->caption(),
                 QStringLiteral("BETA"));

        setRoles(fixture,
                 {RolesStruct({.roleId = "r-owner",
                               .companyId = "c1",
                               .roleName = "Dueño",
                               .description = "Todo",
                               .isOwner = true}),
                  RolesStruct({.roleId = "r-else", .companyId = "c2", .roleName = "Ajeno"}),
                  RolesStruct({.roleId = "r-blank", .companyId = "c1", .roleName = "", .description = ""}),
                  RolesStruct({.roleId = "r-waiter",
                               .companyId = "c1",
                               .roleName = "Mozo",
                               .description = "Toma pedidos"})},
                 {});
        shown.card->refresh();
        QVERIFY(!shown.card->placeholder()->isVisible());
        QStringList lines;
        for (RoleRowWidget *row : shown.card->rows())
            lines << row->name() + " | " + (row->showsDescription() ? row->description() : "-") + " | " +
                         (row->editButton()->isHidden() ? "" : "pencil") +
                         (row->ownerTag()->isHidden() ? "" : "tag");
        QCOMPARE(lines, (QStringList{"Dueño | Todo | tag", " | - | pencil", "Mozo | Toma pedidos | pencil"}));
        TagComponentWidget *tag = shown.card->rows().first()->ownerTag();
        QCOMPARE(tag->caption(), QStringLiteral("Predeterminado"));
        QCOMPARE(tag->tooltipText(), QStringLiteral("El rol de dueño no puede ser editado ni eliminado."));
    }

    // The pencil opens the editor on the role and its first permission record in the cache; a
    // role whose record is missing opens with every flag off rather than not at all; "Crear rol"
    // opens it empty.
    void rolesCardOpensTheEditor()
    {
        UsersFixture fixture;
        setRoles(fixture,
                 {RolesStruct({.roleId = "r-waiter", .companyId = "c1", .roleName = "Mozo"}),
                  RolesStruct({.roleId = "r-new", .companyId = "c1", .roleName = "Nuevo"})},
                 {flagsOf("p-other", "r-other", false), flagsOf("p-first", "r-waiter", true),
                  flagsOf("p-second", "r-waiter", false)});
        velmora::test::ScreenAnswers screens(fixture.session);
        screens.on<CrudRolesAndRolePermissionsRequest>(&describeEditor);
        ShownCard<RolesCard> shown(fixture);
        press(shown.card->rows().at(0)->editButton());
        QTRY_COMPARE(screens.opened.size(), 1);
        press(shown.card->rows().at(1)->editButton());
        QTRY_COMPARE(screens.opened.size(), 2);
        press(shown.card->createButton());
        QTRY_COMPARE(screens.opened.size(), 3);
        QCOMPARE(screens.opened, (QStringList{"edit r-waiter with p-first (menu_c on)",
                                              "edit r-new with no record (menu_c off)", "create"}));
    }

    // Both lists show a spinner until their first answer; then the users with their data (the
    // birth date as the user's information shows it, not the stored moment) and the invitations, whose phone
    // and identity lines show only when given and whose date is local; a company without invitations shows
    // the placeholder.
    void usersCardLists()
    {
        UsersFixture fixture;
        QJsonArray users{QJsonObject{{"user_id", "u7"},
                                     {"user_name", "Lucas"},
                                     {"user_surname", "Fernández"},
                                     {"email", "mozo@velmora.test"},
                                     {"birth_date", "1998-07-01 15:00:00+00"},
                                     {"national_identity_number", "40111222"},
                                     {"phone_number", "1155550002"}},
                         QString("not a row")};
        fixture.routes.insert(QStringLiteral("vw_users_by_company"), [&users](const RecordedRequest &) {
            ScriptedReply answer = rows(users);
            answer.delayMs = 300;
            return answer;
        });
        QJsonArray invitations{invitation("i1", "1155550005", "42111222", "2024-05-01T15:30:00+00:00"),
                               invitation("i2", "", "", "")};
        fixture.routes.insert(QStringLiteral("INVITED_USERS"),
                              [&invitations](const RecordedRequest &) { return rows(invitations); });
        ShownCard<UsersCard> shown(fixture);
        shown.card->refresh();
        QVERIFY(shown.card->usersSpinner()->isVisible());
        QTRY_VERIFY(!shown.card->usersSpinner()->isVisible());
        QVERIFY(!shown.card->invitationsSpinner()->isVisible());
        QCOMPARE(fixture.requestsTo(QStringLiteral("vw_users_by_company")).first().target,
                 QByteArray("/rest/v1/vw_users_by_company?company_id=eq.c1&order=user_surname,user_name"));

        QCOMPARE(shown.card->userRows().size(), 1);
        UserRowWidget *user = shown.card->userRows().first();
        QVERIFY(!user->panel()->isExpanded());
        QTRY_VERIFY(user->panel()->headerLine()->isVisible());
        QCOMPARE(
            user->texts(),
            (QStringList{"Lucas Fernández", "Email: mozo@velmora.test", "Fecha de nacimiento: 1/7/1998",
                         "Número de identificación Nacional: 40111222", "Número de teléfono: 1155550002"}));
        press(user->panel()->headerLine());
        QTRY_VERIFY(user->panel()->isExpanded());

        QVERIFY(!shown.card->noInvitations()->isVisible());
        QCOMPARE(shown.card->invitationRows().size(), 2);
        const QString local = QDateTime::fromString("2024-05-01T15:30:00Z", Qt::ISODate)
                                  .toLocalTime()
                                  .toString(QStringLiteral("dd/MM/yy - HH:mm:ss"));
        QCOMPARE(shown.card->invitationRows().at(0)->texts(),
                 (QStringList{"Nombre: Tomás", "Apellido: Herrera", "Email: invitado@velmora.test",
                              "Número de teléfono: 1155550005", "Número de identificación Nacional: 42111222",
                              "Fecha de invitación: " + local}));
        QCOMPARE(shown.card->invitationRows().at(1)->texts(),
                 (QStringList{"Nombre: Tomás", "Apellido: Herrera", "Email: invitado@velmora.test",
                              "Fecha de invitación: "}));

        // No invitations: the placeholder. No users: nothing at all between the two dividers, no
        // placeholder and no spinner once answered.
        invitations = {};
        users = {};
        shown.card->refresh();
        QTRY_VERIFY(shown.card->noInvitations()->isVisible());
        QCOMPARE(shown.card->noInvitations()->shownTitle(), QStringLiteral("No hay usuarios invitados"));
        QVERIFY(shown.card->invitationRows().isEmpty());
        QTRY_VERIFY(shown.card->userRows().isEmpty());
        QVERIFY(!shown.card->usersSpinner()->isVisible());
        int placeholders = 0;
        for (const EmptyListWidget *placeholder : shown.card->findChildren<EmptyListWidget *>())
            placeholders += placeholder->isVisible();
        QCOMPARE(placeholders, 1);
        QVERIFY(!shown.card->invitationsUnavailable()->isVisible());
    }

    // The invitations are answered to the owners and to a role that manages people (invites
    // users, gives or removes roles); to any other role the card says they are not available to
    // it instead of that there are none, shows no spinner for them and lists none, whatever the
    // backend answered. An owner's role in another branch of the company opens them whatever
    // role she acts with.
    void invitationsUnavailableToTheRole_data()
    {
        QTest::addColumn<bool>("managesPeople");
        QTest::addColumn<bool>("ownerElsewhere");
        QTest::addColumn<bool>("available");
        QTest::newRow("a role that may invite") << true << false << true;
        QTest::newRow("a role that may not") << false << false << false;
        QTest::newRow("a role that may not, of an owner") << false << true << true;
    }
    void invitationsUnavailableToTheRole()
    {
        QFETCH(bool, managesPeople);
        QFETCH(bool, ownerElsewhere);
        QFETCH(bool, available);
        UsersFixture fixture;
        if (!managesPeople)
            fixture.actWithoutPeopleRights(ownerElsewhere);
        QJsonArray invitations;
        fixture.routes.insert(QStringLiteral("INVITED_USERS"),
                              [&invitations](const RecordedRequest &) { return rows(invitations); });
        ShownCard<UsersCard> shown(fixture);
        shown.card->refresh();
        QVERIFY(velmora::test::answered(fixture.backend.server, *fixture.session.api().network(),
                                        "/INVITED_USERS"));
        QCOMPARE(shown.card->invitationsUnavailable()->isVisible(), !available);
        QCOMPARE(shown.card->noInvitations()->isVisible(), available);
        QVERIFY(!shown.card->invitationsSpinner()->isVisible());
        if (!available)
            QCOMPARE(shown.card->invitationsUnavailable()->shownTitle(),
                     QStringLiteral("No disponible para tu rol"));

        // An answer with rows (a backend that answers more than its rule) is listed only where the
        // rule reads them.
        invitations = {invitation("i1", "", "", "")};
        shown.card->refresh();
        QVERIFY(velmora::test::answered(fixture.backend.server, *fixture.session.api().network(),
                                        "/INVITED_USERS", 2));
        QCOMPARE(shown.card->invitationRows().size(), available ? 1 : 0);
        QCOMPARE(shown.card->invitationsUnavailable()->isVisible(), !available);
        QVERIFY(!shown.card->noInvitations()->isVisible());
    }

    // Drawn again while its reads are on their way, the card reads once more after them rather
    // than once per drawing, and shows the latest answer.
    // A colleague's birth date, identity number and phone come as null to a caller who does not
    // manage the company's people: each shows "N/A"; an empty text the backend did answer stays.
    void usersCardShowsWithheldValuesAsNotAvailable()
    {
        UsersFixture fixture;
        const QJsonArray users{QJsonObject{{"user_id", "u7"},
                                           {"user_name", "Martina"},
                                           {"user_surname", "Gómez"},
                                           {"email", "dueno@velmora.test"},
                                           {"birth_date", QJsonValue::Null},
                                           {"national_identity_number", QJsonValue::Null},
                                           {"phone_number", ""},
                                           {"last_seen", QJsonValue::Null}}};
        fixture.routes.insert(QStringLiteral("vw_users_by_company"),
                              [&users](const RecordedRequest &) { return rows(users); });
        fixture.routes.insert(QStringLiteral("INVITED_USERS"),
                              [](const RecordedRequest &) { return rows(QJsonArray{}); });
        ShownCard<UsersCard> shown(fixture);
        shown.card->refresh();
        QTRY_COMPARE(shown.card->userRows().size(), 1);
        QCOMPARE(shown.card->userRows().first()->texts(),
                 (QStringList{"Martina Gómez", "Email: dueno@velmora.test", "Fecha de nacimiento: N/A",
                              "Número de identificación Nacional: N/A", "Número de teléfono: "}));
    }

    void usersCardReadsTheLatest()
    {
        UsersFixture fixture;
        int served = 0;
        fixture.routes.insert(QStringLiteral("vw_users_by_company"), [&served](const RecordedRequest &) {
            ++served;
            ScriptedReply answer =
                rows({QJsonObject{{"user_id", "u7"}, {"user_name", QString::number(served)}}});
            answer.delayMs = 200;
            return answer;
        });
        ShownCard<UsersCard> shown(fixture);
        for (int i = 0; i < 5; ++i)
            shown.card->refresh();
        QTRY_COMPARE(served, 2);
        QTRY_COMPARE(shown.card->userRows().value(0) ? shown.card->userRows().first()->texts().first()
                                                     : QString(),
                     QStringLiteral("2 "));
        // A third read would be on its way by now; the client waits for none.
        QVERIFY(velmora::test::quiet(*fixture.session.api().network(), "/vw_users_by_company"));
        QCOMPARE(served, 2);
    }

    // The eye opens the user's information, "Invitar usuario" the invitation dialog.
    void usersCardOpensTheDialogs()
    {
        UsersFixture fixture;
        fixture.routes.insert(QStringLiteral("vw_users_by_company"), [](const RecordedRequest &) {
            return rows({QJsonObject{{"user_id", "u7"}, {"user_name", "Lucas"}},
                         QJsonObject{{"user_name", "Sin id"}}});
        });
        velmora::test::ScreenAnswers screens(fixture.session);
        screens.on<UserInfoRequest>([](const UserInfoRequest &r) { return "user " + r.userId; });
        screens.on<CrudInvitedUserRequest>(
            [](const CrudInvitedUserRequest &) { return QStringLiteral("invite"); });
        ShownCard<UsersCard> shown(fixture);
        shown.card->refresh();
        QTRY_COMPARE(shown.card->userRows().size(), 2);
        QTRY_VERIFY(shown.card->userRows().first()->viewButton()->isVisible());
        press(shown.card->userRows().first()->viewButton());
        QTRY_COMPARE(screens.opened.size(), 1);
        press(shown.card->inviteButton());
        QTRY_COMPARE(screens.opened.size(), 2);
        // A user without an id opens the information with an empty one.
        press(shown.card->userRows().at(1)->viewButton());
        QTRY_COMPARE(screens.opened, (QStringList{"user u7", "invite", "user "}));
        // The eye opens the dialog and leaves the row as it was.
        QVERIFY(!shown.card->userRows().first()->panel()->isExpanded());
    }

    // Withdrawing asks first: "no" sends nothing; "yes" removes the invitation under the acting
    // role, and a refusal shows the backend's message. Each ends by reading both lists again.
    void withdrawingAnInvitation()
    {
        UsersFixture fixture;
        QJsonArray invitations{invitation("i1", "", "", "")};
        fixture.routes.insert(QStringLiteral("INVITED_USERS"), [&](const RecordedRequest &request) {
            if (request.method == "GET")
                return rows(invitations);
            return fixture.backend.answer(request);
        });
        ShownCard<UsersCard> shown(fixture);
        shown.card->refresh();
        QTRY_COMPARE(shown.card->invitationRows().size(), 1);
        const auto reads = [&] {
            int n = 0;
            for (const RecordedRequest &request : fixture.requestsTo(QStringLiteral("INVITED_USERS")))
                n += request.method == "GET";
            return n;
        };
        const auto deletes = [&] {
            return int(fixture.requestsTo(QStringLiteral("INVITED_USERS")).size()) - reads();
        };
        const auto removals = [&] {
            QList<RecordedRequest> found;
            for (const RecordedRequest &request : fixture.requestsTo(QStringLiteral("INVITED_USERS")))
                if (request.method == "DELETE")
                    found << request;
            return found;
        };

        int before = reads();
        fixture.prompts.confirmAnswer = false;
        press(shown.card->invitationRows().first()->deleteButton());
        QTRY_VERIFY(reads() > before);
        QCOMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Eliminar"));
        QCOMPARE(fixture.prompts.questions.first().text, QStringLiteral("¿Estás seguro?"));
        QCOMPARE(deletes(), 0);

        fixture.prompts.confirmAnswer = true;
        fixture.backend.refusals.insert(
            QStringLiteral("INVITED_USERS"),
            {400, R"({"code":"P0001","message":"No tienes permiso para invitar usuarios."})"});
        before = reads();
        press(shown.card->invitationRows().first()->deleteButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        QCOMPARE(fixture.prompts.errors.first().text,
                 QStringLiteral("No tienes permiso para invitar usuarios."));
        QTRY_VERIFY(reads() > before);
        QCOMPARE(shown.card->invitationRows().size(), 1);
        QCOMPARE(fixture.prompts.questions.size(), 2);
        QCOMPARE(removals().size(), 1);
        QCOMPARE(removals().first().answeredStatus, 400);

        fixture.backend.refusals.clear();
        invitations = {};
        press(shown.card->invitationRows().first()->deleteButton());
        QTRY_VERIFY(shown.card->noInvitations()->isVisible());
        QCOMPARE(deletes(), 2);
        RecordedRequest removal;
        for (const RecordedRequest &request : fixture.requestsTo(QStringLiteral("INVITED_USERS")))
            if (request.method == "DELETE")
                removal = request;
        QCOMPARE(removal.method, QByteArray("DELETE"));
        QCOMPARE(removal.target, QByteArray("/rest/v1/INVITED_USERS?invited_user_id=eq.i1"));
        QCOMPARE(removal.header("user_role_id"), QByteArray("ur1"));
        QCOMPARE(fixture.prompts.questions.size(), 3);
        QCOMPARE(removal.answeredStatus / 100, 2);
    }
};

VELMORA_TEST(TestUserCards)
#include "tst_user_cards.moc"
