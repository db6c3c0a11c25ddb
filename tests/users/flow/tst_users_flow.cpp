// Users, roles and permissions end to end through the real window against the stand-in: an owner
// makes a role without the menu's rights and invites a new person with it; the person registers
// through the invitation and signs in; their menu save is refused with the backend's message
// until the owner grants the right; the owner's role can be neither changed, deleted nor given by
// a non-owner; a removed role takes effect at the person's next synchronisation; a user found by
// phone is given a role at once; and the look-up answers neither a waiter nor an anonymous caller.
//
// The owner is the owner of a company of this test's own, registered at its start, so that what
// it creates (a role, users, a category) never meets the rows other programs read.
#include "actions/cache_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "screens/auth/register_model.h"
#include "screens/auth/register_widget.h"
#include "screens/menu/crud_category_widget.h"
#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/settings/settings_widget.h"
#include "screens/users/crud_invited_user_widget.h"
#include "screens/users/crud_roles_and_role_permissions_request.h"
#include "screens/users/crud_roles_and_role_permissions_widget.h"
#include "screens/users/invitation_row_widget.h"
#include "screens/users/role_row_widget.h"
#include "screens/users/roles_card.h"
#include "screens/users/user_info_widget.h"
#include "screens/users/user_row_widget.h"
#include "screens/users/users_card.h"
#include "session/screen_requests.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/received_invitations_widget.h"
#include "ui/alert_dialogs/delete_dialog_widget.h"
#include "ui/navigation/page_frame.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/tag_component_widget.h"
#include "ui/shared/warning_card_widget.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

using namespace velmora::test;

namespace {

const QString kOwnerPassword = QStringLiteral("Clave-2024");
const QString kPersonPassword = QStringLiteral("Ayuda-2024");
const QString kMenuRefused =
    QStringLiteral("Ha ocurrido un error / No tienes permiso para crear elementos del menú.");
// What a step says when an earlier one did not make what it needs: it fails so, in words, rather
// than reaching for a session that is not there.
constexpr const char *kNoOwner = "the owner is not signed in: ownerCreatesARoleAndInvites failed";
constexpr const char *kNoRole = "the role was not made: ownerCreatesARoleAndInvites failed";
constexpr const char *kNoInvitation = "nobody was invited: ownerCreatesARoleAndInvites failed";
constexpr const char *kNoInvitee = "the invited person is not signed in: inviteeRegistersAndSignsIn failed";

// Values nobody else has: an e-mail, a phone number and an identity number of this run.
struct Person {
    QString email;
    QString phone;
    QString identity;
};

Person newPerson(const QString &prefix)
{
    const quint32 unique = QRandomGenerator::global()->bounded(10000000u, 99999999u);
    return {prefix + QLatin1Char('.') + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                QStringLiteral("@velmora.test"),
            QStringLiteral("11") + QString::number(unique), QStringLiteral("7") + QString::number(unique)};
}

QString tokenOf(AppSession &app)
{
    return app.auth().authenticationToken().value_or(QString());
}

// A row of the account menu of the page shown.
bool pressAccountRow(AppSession &app, const QString &label)
{
    auto *page = qobject_cast<PageFrame *>(app.router()->currentPage());
    if (!page)
        return false;
    auto *menu = qobject_cast<DropdownAccountWidget *>(page->topHeader()->openAccountMenu());
    if (!menu || !menu->row(label))
        return false;
    QTest::mouseClick(menu->row(label), Qt::LeftButton);
    return true;
}

// The settings page, opened from the account menu; null when it did not come.
SettingsWidget *openSettings(AppSession &app)
{
    if (auto *page = qobject_cast<SettingsWidget *>(app.router()->currentPage()))
        return page;
    if (!pressAccountRow(app, QStringLiteral("Configuración del Negocio")))
        return nullptr;
    SettingsWidget *page = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (page = qobject_cast<SettingsWidget *>(app.router()->currentPage())); }, kPatience);
    return page;
}

// The page's card of a kind, once it shows.
template <class Card> Card *cardOf(SettingsWidget *page)
{
    Card *card = page ? page->findChild<Card *>() : nullptr;
    return card && QTest::qWaitFor([&] { return card->isVisible(); }, kPatience) ? card : nullptr;
}

RoleRowWidget *roleRow(RolesCard *card, const QString &name)
{
    for (RoleRowWidget *row : card->rows())
        if (row->name() == name)
            return row;
    return nullptr;
}

UserRowWidget *userRow(UsersCard *card, const QString &name)
{
    for (UserRowWidget *row : card->userRows())
        if (row->texts().first() == name)
            return row;
    return nullptr;
}

// The editor's switch of a flag turned, its section opened first.
void turn(CrudRolesAndRolePermissionsWidget *editor, const QString &column)
{
    CorvaneSwitchListTile *tile = editor->switchTile(column);
    if (!tile->isVisible()) {
        for (int section = 1; section <= 15; ++section)
            if (editor->sectionHeader(section) && !tile->isVisible()) {
                QTest::mouseClick(editor->sectionHeader(section), Qt::LeftButton);
                if (!tile->isVisible())
                    QTest::mouseClick(editor->sectionHeader(section), Qt::LeftButton);
            }
    }
    editor->ensureWidgetVisible(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->switchRect().center());
}

// Presses the card's main button and waits for the dialog to go (saved) or stay (refused).
bool savedAndClosed(AppSession &app, RecordDialogFrame *frame)
{
    const QPointer<RecordDialogFrame> guard(frame);
    const qsizetype errors = app.errors().size();
    QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return !guard || !guard->isVisible() || app.errors().size() > errors; },
                          kPatience);
    return !guard || !guard->isVisible();
}

bool confirmDeleteSheet(QWidget *window)
{
    DeleteDialogWidget *sheet = shown<DeleteDialogWidget>(window);
    if (!sheet)
        return false;
    for (CvButtonWidget *button : sheet->findChildren<CvButtonWidget *>())
        if (button->objectName() == QStringLiteral("confirmButton")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    return false;
}

// The menu dialog, opened from the account menu.
MenuManagmentWidget *openMenu(AppSession &app)
{
    if (!pressAccountRow(app, QStringLiteral("Menú")))
        return nullptr;
    return shown<MenuManagmentWidget>(app.window);
}

// The invitation dialog from the users card, the look-up typed and sent.
CrudInvitedUserWidget *lookUp(AppSession &app, const QString &search)
{
    UsersCard *card = cardOf<UsersCard>(openSettings(app));
    if (!card)
        return nullptr;
    QTest::mouseClick(card->inviteButton(), Qt::LeftButton);
    CrudInvitedUserWidget *dialog = shown<CrudInvitedUserWidget>(app.window);
    if (!dialog)
        return nullptr;
    typeIntoField(dialog->lookupField(), search);
    QTest::mouseClick(dialog->consultButton(), Qt::LeftButton);
    return dialog;
}

QCoro::Task<> openRoleEditor(CvSession &session, RolesStruct role, RolePermissionsStruct permissions)
{
    CrudRolesAndRolePermissionsRequest request{.role = std::move(role),
                                               .rolePermissions = std::move(permissions)};
    co_await session.requests().open(request);
}

} // namespace

class TestUsersFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        m_person = newPerson(QStringLiteral("ayudante"));
        m_roleName = QStringLiteral("Ayudante ") + m_person.phone.right(4);

        // A company of this test's own: its owner's account and the set-up the registration does.
        const TestBackend &backend = TestBackend::instance();
        const QJsonDocument signedUp = backend.signUp(QStringLiteral("duena.usuarios"), kOwnerPassword);
        m_ownerEmail = signedUp[QStringLiteral("user")][QStringLiteral("email")].toString();
        const QString token = signedUp[QStringLiteral("access_token")].toString();
        QVERIFY2(!token.isEmpty(), signedUp.toJson().constData());
        const QJsonObject setup{
            {"email", m_ownerEmail},
            {"phone_number", newPerson(QStringLiteral("x")).phone},
            {"user_name", "Paula"},
            {"surname", "Dueña"},
            {"company_name", "Usuarios " + m_person.phone},
            {"user_id", signedUp[QStringLiteral("user")][QStringLiteral("id")].toString()},
            {"birth_date", "1990-05-04T03:00:00.000Z"},
            {"national_identity_number", newPerson(QStringLiteral("x")).identity}};
        const BackendReply done = backend.send(
            "POST", QStringLiteral("/rest/v1/rpc/fn_initial_setup"), QJsonDocument(setup).toJson(),
            {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}});
        QVERIFY2(done.status >= 200 && done.status < 300, done.body.constData());
    }

    // The owner makes a role with no menu rights (but with those of inviting and giving roles)
    // in the role editor from the roles card, and invites a new person with it from the users
    // card; the invitation shows under "Usuarios invitados".
    void ownerCreatesARoleAndInvites()
    {
        m_owner = std::make_unique<AppSession>(m_ownerFolder.path(), *m_standIn);
        QVERIFY(signInThroughThePages(*m_owner, m_ownerEmail, kOwnerPassword));
        SettingsWidget *settings = openSettings(*m_owner);
        RolesCard *roles = cardOf<RolesCard>(settings);
        QVERIFY(roles);
        // The two cards stand at their places in the page's grid.
        QCOMPARE(settings->card(SettingsWidget::rolesCard), roles);
        QCOMPARE(settings->card(SettingsWidget::usersCard), cardOf<UsersCard>(settings));
        // The owner's role, which cannot be opened, and the sample roles a new company starts with.
        QTRY_COMPARE(roles->rows().size(), 4);
        for (const char *sample : {"Mozo", "Cajero", "Encargado"})
            QVERIFY2(roleRow(roles, QString::fromUtf8(sample)), sample);
        QVERIFY(roleRow(roles, QStringLiteral("Dueño")));
        QVERIFY(roleRow(roles, QStringLiteral("Dueño"))->editButton()->isHidden());
        QVERIFY(!roleRow(roles, QStringLiteral("Dueño"))->ownerTag()->isHidden());

        press(roles->createButton());
        auto *editor = shown<CrudRolesAndRolePermissionsWidget>(m_owner->window);
        QVERIFY(editor);
        RecordDialogFrame *frame = shown<RecordDialogFrame>(m_owner->window);
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Crear Rol"));
        typeIntoField(editor->nameField(), m_roleName);
        for (const char *flag : {"order_c", "read_my_orders", "invite_user", "user_role_c"})
            turn(editor, QString::fromLatin1(flag));
        QVERIFY(!editor->switchTile(QStringLiteral("menu_c"))->isOn());
        QVERIFY2(savedAndClosed(*m_owner, frame), qPrintable(m_owner->errors().join('\n')));
        QTRY_VERIFY(roleRow(roles, m_roleName));
        QVERIFY(!roleRow(roles, m_roleName)->editButton()->isHidden());
        for (const RolesStruct &role : m_owner->state().cacheManager().roles())
            if (role.roleName() == m_roleName)
                m_roleId = role.roleId();
        QVERIFY(!m_roleId.isEmpty());

        CrudInvitedUserWidget *dialog = lookUp(*m_owner, m_person.email);
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->model()->step(), 2);
        QCOMPARE(dialog->emailField()->text(), m_person.email);
        typeIntoField(dialog->nameField(), QStringLiteral("Ana"));
        typeIntoField(dialog->surnameField(), QStringLiteral("Ayala"));
        typeIntoField(dialog->phoneField(), m_person.phone);
        typeIntoField(dialog->identityField(), m_person.identity);
        press(dialog->continueButton());
        QTRY_COMPARE(dialog->model()->step(), 3);
        QTRY_VERIFY(dialog->branchDropDown()->isVisible());
        QCOMPARE(dialog->branchDropDown()->choices().size(), 1);
        dialog->branchDropDown()->pick(dialog->branchDropDown()->choices().first());
        dialog->roleDropDown()->pick(m_roleId);
        QVERIFY(!dialog->ownerWarning()->isVisible());
        const QPointer<CrudInvitedUserWidget> guard(dialog);
        press(dialog->inviteButton());
        QVERIFY(QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, kPatience));
        QVERIFY2(m_owner->errors().isEmpty(), qPrintable(m_owner->errors().join('\n')));

        UsersCard *users = cardOf<UsersCard>(settings);
        QVERIFY(users);
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (InvitationRowWidget *row : users->invitationRows())
                    if (row->texts().contains(QStringLiteral("Email: ") + m_person.email))
                        return true;
                return false;
            },
            kPatience));
        m_invited = true;
    }

    // The person registers with the invited e-mail: the invitation's data fill the form and no
    // company is asked for; then they sign in and work under the new role.
    void inviteeRegistersAndSignsIn()
    {
        QVERIFY2(m_invited, kNoInvitation);
        {
            TempDir folder;
            AppSession registering(folder.path(), *m_standIn);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return !registering.router()->isShowingSplash() && registering.router()->currentPage();
                },
                kPatience));
            registering.router()->go(QStringLiteral("/register"));
            RegisterWidget *page = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] { return (page = qobject_cast<RegisterWidget *>(registering.router()->currentPage())); },
                kPatience));
            typeIntoField(page->findChild<CorvaneTextField *>(QStringLiteral("emailAddressField")),
                          m_person.email);
            press(page->findChild<QWidget *>(QStringLiteral("emailContinueButton")));
            QVERIFY(QTest::qWaitFor([&] { return page->currentPage() == RegisterModel::PersonalDataPage; },
                                    kPatience));
            QVERIFY(page->model()->isInvited);
            QCOMPARE(page->findChild<CorvaneTextField *>(QStringLiteral("nameField"))->text(),
                     QStringLiteral("Ana"));
            QCOMPARE(page->findChild<CorvaneTextField *>(QStringLiteral("phoneNumberField"))->text(),
                     m_person.phone);
            typeIntoField(page->findChild<CorvaneTextField *>(QStringLiteral("passwordField")),
                          kPersonPassword);
            typeIntoField(page->findChild<CorvaneTextField *>(QStringLiteral("confirmationField")),
                          kPersonPassword);
            press(page->findChild<QWidget *>(QStringLiteral("birthDateButton")));
            CvDatePicker *picker = shown<CvDatePicker>(registering.window);
            QVERIFY(picker);
            picker->calendar()->setSelectedDate(QDate(2000, 2, 3));
            press(picker->findChild<QWidget *>(QStringLiteral("acceptButton")));
            QVERIFY(
                QTest::qWaitFor([&] { return page->model()->datePicked == QDate(2000, 2, 3); }, kPatience));
            press(page->findChild<QWidget *>(QStringLiteral("personalDataContinueButton")));
            QVERIFY(QTest::qWaitFor([&] { return page->currentPage() == RegisterModel::LastStepPage; },
                                    kPatience));
            QVERIFY(!page->findChild<QWidget *>(QStringLiteral("businessStep"))->isVisible());
            press(page->findChild<QWidget *>(QStringLiteral("createAccountButton")));
            QVERIFY(QTest::qWaitFor(
                [&] { return registering.router()->currentRouteName() == QStringLiteral("Home"); },
                kPatience));
            QVERIFY2(registering.errors().isEmpty(), qPrintable(registering.errors().join('\n')));
        }

        m_invitee = std::make_unique<AppSession>(m_inviteeFolder.path(), *m_standIn);
        QVERIFY(signInThroughThePages(*m_invitee, m_person.email, kPersonPassword));
        QCOMPARE(m_invitee->state().currentCompany().role().roleName(), m_roleName);
        m_inviteeUserId = m_invitee->auth().uid().value_or(QString());
        m_inviteeUserRole = m_invitee->state().currentCompany().userRole().userRoleId();
        QVERIFY(!m_inviteeUserId.isEmpty() && !m_inviteeUserRole.isEmpty());
    }

    // Without the menu's right the person's category is refused with the backend's own words and
    // the dialog keeps what was typed; once the owner turns the right on in the role editor (from
    // the role's pencil), the same save goes through.
    void menuRightIsTheBackends()
    {
        QVERIFY2(m_owner, kNoOwner);
        QVERIFY2(m_invitee, kNoInvitee);
        MenuManagmentWidget *menu = openMenu(*m_invitee);
        QVERIFY(menu);
        QTest::mouseClick(menu->createCategoryButton(), Qt::LeftButton);
        QVERIFY(shown<RecordDialogFrame>(menu->window()));
        RecordDialogFrame *frame = lastShown<RecordDialogFrame>(menu->window());
        auto *category = qobject_cast<CrudCategoryWidget *>(frame->content());
        QVERIFY(category);
        const QString name = QStringLiteral("Postres ") + m_person.phone.right(4);
        typeIntoField(category->nameField(), name);
        QVERIFY(!savedAndClosed(*m_invitee, frame));
        QCOMPARE(m_invitee->errors(), QStringList{kMenuRefused});
        QTRY_VERIFY(!frame->mainButton()->isLoading());
        QCOMPARE(category->nameField()->text(), name);

        RolesCard *roles = cardOf<RolesCard>(openSettings(*m_owner));
        QVERIFY(roles && roleRow(roles, m_roleName));
        press(roleRow(roles, m_roleName)->editButton());
        auto *editor = shown<CrudRolesAndRolePermissionsWidget>(m_owner->window);
        QVERIFY(editor);
        RecordDialogFrame *roleFrame = shown<RecordDialogFrame>(m_owner->window);
        QVERIFY(roleFrame);
        QCOMPARE(roleFrame->title(), QStringLiteral("Editar Rol"));
        QVERIFY(editor->switchTile(QStringLiteral("invite_user"))->isOn());
        turn(editor, QStringLiteral("menu_c"));
        QVERIFY2(savedAndClosed(*m_owner, roleFrame), qPrintable(m_owner->errors().join('\n')));

        QVERIFY(savedAndClosed(*m_invitee, frame));
        QCOMPARE(m_invitee->errors().size(), 1);
        const QString branch = m_invitee->state().currentCompany().branch().branchId();
        // Beside the sample menu's categories, the one just made.
        QCOMPARE(rowsAs(tokenOf(*m_invitee), "/CATEGORIES?branch_id=eq." + branch + "&category_name=eq." +
                                                 QString::fromLatin1(QUrl::toPercentEncoding(name)))
                     .size(),
                 1);
        QTRY_VERIFY([&] {
            for (MenuCategoryItemWidget *item : menu->categoryItems())
                if (item->headerLine().text == name)
                    return true;
            return false;
        }());
    }

    // The owner's role: the owner's own editor refuses to change or delete it, and a person who
    // may give roles but is no owner cannot give it, not even to themselves from "Mi cuenta".
    void ownersRoleIsProtected()
    {
        QVERIFY2(m_owner, kNoOwner);
        QVERIFY2(m_invitee, kNoInvitee);
        RolesStruct owner;
        for (const RolesStruct &role : RolesCard::shownRoles(*m_owner->session))
            if (role.isOwner())
                owner = role;
        RolePermissionsStruct ownerFlags;
        for (const RolePermissionsStruct &flags : m_owner->state().cacheManager().rolePermissions())
            if (flags.roleId() == owner.roleId())
                ownerFlags = flags;
        QVERIFY(!owner.roleId().isEmpty() && ownerFlags.menuC());
        auto opening = openRoleEditor(*m_owner->session, owner, ownerFlags);
        auto *editor = shown<CrudRolesAndRolePermissionsWidget>(m_owner->window);
        RecordDialogFrame *frame = shown<RecordDialogFrame>(m_owner->window);
        QVERIFY(editor && frame);
        typeIntoField(editor->nameField(), QStringLiteral("Dueño y señor"));
        QVERIFY(!savedAndClosed(*m_owner, frame));
        QCOMPARE(m_owner->errors().last(),
                 QStringLiteral("Ha ocurrido un error / El rol de dueño no puede ser editado ni eliminado."));
        typeIntoField(editor->nameField(), owner.roleName());
        const qsizetype errors = m_owner->errors().size();
        QTest::mouseClick(frame->deleteButton(), Qt::LeftButton);
        QVERIFY(confirmDeleteSheet(m_owner->window));
        QVERIFY(QTest::qWaitFor([&] { return m_owner->errors().size() > errors; }, kPatience));
        QCOMPARE(m_owner->errors().last(),
                 QStringLiteral("Ha ocurrido un error / El rol de dueño no puede ser editado ni eliminado."));
        QCOMPARE(rowsAs(tokenOf(*m_owner), "/ROLES?role_id=eq." + owner.roleId())
                     .first()[QStringLiteral("role_name")]
                     .toString(),
                 owner.roleName());
        // Nothing was changed: the cross closes the editor at once.
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        QVERIFY(gone<CrudRolesAndRolePermissionsWidget>(m_owner->window));

        QVERIFY(pressAccountRow(*m_invitee, QStringLiteral("Mi cuenta")));
        UserInfoWidget *mine = shown<UserInfoWidget>(m_invitee->window);
        QVERIFY(mine);
        QTRY_COMPARE(mine->nameLabel()->text(), QStringLiteral("Ana Ayala"));
        QTRY_VERIFY(!mine->branchDropDown()->choices().isEmpty());
        mine->branchDropDown()->pick(mine->branchDropDown()->choices().first());
        mine->roleDropDown()->pick(owner.roleId());
        const qsizetype before = m_invitee->errors().size();
        press(mine->addButton());
        QVERIFY(QTest::qWaitFor([&] { return m_invitee->errors().size() > before; }, kPatience));
        QCOMPARE(m_invitee->errors().last(),
                 QStringLiteral("Ha ocurrido un error / Solo un dueño puede asignar el rol de dueño."));
        QCOMPARE(rowsAs(tokenOf(*m_owner), "/USER_ROLES?user_id=eq." + m_inviteeUserId).size(), 1);
        press(mine->findChild<QWidget *>(QStringLiteral("closeButton")));
        QVERIFY(gone<UserInfoWidget>(m_invitee->window));
    }

    // The owner removes the person's role in their information (from the users card's eye); the
    // person's application learns it at its next synchronisation: no role is left to act with.
    void removedRoleTakesEffectAtTheNextSynchronisation()
    {
        QVERIFY2(m_owner, kNoOwner);
        QVERIFY2(m_invitee, kNoInvitee);
        UsersCard *users = cardOf<UsersCard>(openSettings(*m_owner));
        QVERIFY(users);
        QTRY_VERIFY(userRow(users, QStringLiteral("Ana Ayala")));
        press(userRow(users, QStringLiteral("Ana Ayala"))->viewButton());
        UserInfoWidget *info = shown<UserInfoWidget>(m_owner->window);
        QVERIFY(info);
        const qsizetype ownerErrors = m_owner->errors().size();
        QTRY_VERIFY(info->removeButton(m_inviteeUserRole));
        QCOMPARE(info->branchCardTexts(), (QStringList{"Casa central", "• " + m_roleName}));
        press(info->removeButton(m_inviteeUserRole));
        QVERIFY(confirmDeleteSheet(m_owner->window));
        QTRY_VERIFY(!info->removeButton(m_inviteeUserRole));
        QVERIFY2(m_owner->errors().size() == ownerErrors, qPrintable(m_owner->errors().join('\n')));
        press(info->findChild<QWidget *>(QStringLiteral("closeButton")));
        QVERIFY(gone<UserInfoWidget>(m_owner->window));

        // Until it synchronises, the person's application still holds the role.
        QCOMPARE(m_invitee->state().currentCompany().userRole().userRoleId(), m_inviteeUserRole);
        runSync(cacheManager(*m_invitee->session));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_invitee->state().currentCompany().userRole().userRoleId().isEmpty(); },
            kPatience));
        QVERIFY(m_invitee->state().cacheManager().myUserRoles().isEmpty());
        QVERIFY2(m_invitee->errors().size() > 1, qPrintable(m_invitee->errors().join('\n')));
    }

    // The owner looks the person up by phone. Her role was removed, so she no longer works for the
    // company: she is not given the role but invited, as the dialog says, and holds the role once
    // she accepts it in her application.
    void anExistingUserFoundByPhoneIsInvitedBack()
    {
        QVERIFY2(m_owner, kNoOwner);
        QVERIFY2(!m_roleId.isEmpty(), kNoRole);
        QVERIFY2(m_invitee, kNoInvitee);
        CrudInvitedUserWidget *dialog = lookUp(*m_owner, m_person.phone);
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->model()->step(), 3);
        QCOMPARE(dialog->summary()->text(),
                 "Se encontró el siguiente usuario:\nNombre: Ana\nApellido: Ayala\nEmail: " + m_person.email);
        QVERIFY(!dialog->emailNotice()->isVisible());
        QVERIFY(dialog->joinNotice()->isVisible());
        QTRY_VERIFY(dialog->branchDropDown()->isVisible());
        dialog->branchDropDown()->pick(dialog->branchDropDown()->choices().first());
        dialog->roleDropDown()->pick(m_roleId);
        const QPointer<CrudInvitedUserWidget> guard(dialog);
        press(dialog->inviteButton());
        QVERIFY(QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, kPatience));
        QCOMPARE(rowsAs(tokenOf(*m_owner), "/USER_ROLES?user_id=eq." + m_inviteeUserId).size(), 0);
        const QJsonArray invited =
            rowsAs(tokenOf(*m_owner), "/INVITED_USERS?invited_user_email=eq." + m_person.email);
        QCOMPARE(invited.size(), 1);

        // She accepts it from her account menu.
        QVERIFY(pressAccountRow(*m_invitee, QStringLiteral("Invitaciones recibidas")));
        ReceivedInvitationsWidget *received = shown<ReceivedInvitationsWidget>(m_invitee->window);
        QVERIFY(received);
        QTRY_COMPARE(received->texts().size(), 1);
        QCOMPARE(received->texts().first(), QStringLiteral("Usuarios ") + m_person.phone +
                                                QStringLiteral("\nSucursal: Casa central\nRol: ") +
                                                m_roleName + QStringLiteral("\nTe invitó: Paula Dueña"));
        press(received->acceptButtons().first());
        QTRY_VERIFY(received->placeholder()->isVisible());
        const QJsonArray roles = rowsAs(tokenOf(*m_owner), "/USER_ROLES?user_id=eq." + m_inviteeUserId);
        QCOMPARE(roles.size(), 1);
        QCOMPARE(roles.first()[QStringLiteral("role_id")].toString(), m_roleId);
        QCOMPARE(rowsAs(tokenOf(*m_owner), "/INVITED_USERS?invited_user_email=eq." + m_person.email).size(),
                 0);
    }

    // The look-up answers nothing to the demo waiter, whose role may not invite, nor to a caller
    // who is not signed in.
    void lookUpAnswersNobodyElse()
    {
        m_invitee.reset();
        TempDir folder;
        AppSession waiter(folder.path(), *m_standIn);
        QVERIFY(
            signInThroughThePages(waiter, QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024")));
        CrudInvitedUserWidget *dialog = lookUp(waiter, m_person.phone);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitFor([&] { return !waiter.errors().isEmpty(); }, kPatience));
        QCOMPARE(waiter.errors(), QStringList{QStringLiteral(
                                      "Ha ocurrido un error / No tienes permiso para invitar usuarios.")});
        QCOMPARE(dialog->model()->step(), 1);
        QVERIFY(!dialog->model()->foundUser());

        // Anonymous: the API key alone.
        const BackendReply anonymous =
            TestBackend::instance().send("POST", QStringLiteral("/rest/v1/rpc/fn_invitation_user_lookup"),
                                         QJsonDocument(QJsonObject{{"p_search", m_person.phone}}).toJson(),
                                         {{"Content-Type", "application/json"}});
        QCOMPARE(anonymous.status, 401);
        QVERIFY(!anonymous.body.contains("Ayala"));
    }

    void cleanupTestCase()
    {
        m_invitee.reset();
        m_owner.reset();
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    TempDir m_ownerFolder;
    TempDir m_inviteeFolder;
    std::unique_ptr<AppSession> m_owner;
    std::unique_ptr<AppSession> m_invitee;
    QString m_ownerEmail;
    Person m_person;
    QString m_roleName;
    QString m_roleId;
    QString m_inviteeUserId;
    QString m_inviteeUserRole;
    bool m_invited = false;
};

VELMORA_TEST(TestUsersFlow)
#include "tst_users_flow.moc"
