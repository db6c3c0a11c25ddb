// A branch set up through the settings page's cards and the real dialogs against the seeded
// stand-in. The owner of a company registered for this program creates a second branch with
// sample data; it comes to the account menu's selector with its owner's role, its default
// sectors and register. Working there, the owner adds a sector, places three tables on its grid
// in the table-map editor and renumbers one, adds a shift that ends after midnight and a payment
// method. A waiter of that branch, synchronised before, then reads again exactly the groups of
// lists these changes moved. Deleting the sector once one of its tables has an order is refused
// with the related-data message and changes nothing; the waiter's own attempts are refused by
// the backend in its words.
#include "actions/cache_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/company_settings_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_time_picker.h"
#include "sales_setup.h"
#include "screens/branch_setup/branch_setup_cards_model.h"
#include "screens/branch_setup/branches_card.h"
#include "screens/branch_setup/cash_register_group_widget.h"
#include "screens/branch_setup/cash_registers_card.h"
#include "screens/branch_setup/crud_branch_widget.h"
#include "screens/branch_setup/crud_payment_method_request.h"
#include "screens/branch_setup/crud_payment_method_widget.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/crud_sector_widget.h"
#include "screens/branch_setup/crud_shifts_request.h"
#include "screens/branch_setup/crud_shifts_widget.h"
#include "screens/branch_setup/crud_table_widget.h"
#include "screens/branch_setup/edit_table_request.h"
#include "screens/branch_setup/payment_methods_card.h"
#include "screens/branch_setup/sectors_card.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "screens/branch_setup/shift_time_box.h"
#include "screens/orders/table_map_fullscreen_widget.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "screens/settings/settings_widget.h"
#include "session/screen_requests.h"
#include "support/branch_entry.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "test_backend.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/alert_dialogs/confirmation_dialog_widget.h"
#include "ui/alert_dialogs/delete_dialog_widget.h"
#include "ui/navigation/page_frame.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeEdit>

#include <ctime>

using namespace flows;
using namespace velmora::test;

namespace {

// The settings page, opened from the account menu of the page shown; null when it did not come.
SettingsWidget *openSettings(AppSession &app)
{
    // Only a PageFrame carries the header with the account menu, so any other kind of page ends
    // here with null.
    auto *page = qobject_cast<PageFrame *>(app.router()->currentPage());
    if (!page)
        return nullptr;
    // The menu row is found by its visible text, so a renamed row makes this return null and shows
    // up as a failed check on the caller's side.
    auto *menu = qobject_cast<DropdownAccountWidget *>(page->topHeader()->openAccountMenu());
    if (!menu || !menu->row(QStringLiteral("Configuración del Negocio")))
        return nullptr;
    QTest::mouseClick(menu->row(QStringLiteral("Configuración del Negocio")), Qt::LeftButton);
    // The wait's own result is dropped because the pointer says it all: each poll assigns the cast
    // again, so after a timeout it is still null and the caller's QVERIFY catches it.
    SettingsWidget *settings = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (settings = qobject_cast<SettingsWidget *>(app.router()->currentPage())); }, kPatience);
    return settings;
}

// The position and the Card type have to agree. A mismatch gives null from the cast, and the
// callers use the result without checking it.
template <class Card> Card *cardOf(SettingsWidget *page, SettingsWidget::Position position)
{
    return qobject_cast<Card *>(page->card(position));
}

// The fields of the record dialog that shows last.
template <class Fields> Fields *openedFields(AppSession &app, RecordDialogFrame **frame)
{
    // Each call overwrites the caller's frame pointer, also on failure, when it becomes null. A
    // caller that still needs an earlier frame has to keep it in a variable of its own.
    Fields *fields = shown<Fields>(app.window);
    *frame = fields ? qobject_cast<RecordDialogFrame *>(fields->parentWidget()) : nullptr;
    // A frame is required as well as the fields, so a caller that has checked the returned pointer
    // may use the frame without a second check.
    return *frame ? fields : nullptr;
}

// Gives the first row with exactly this title, or null. The null lets it serve as a wait
// condition, and looking the row up at each use avoids keeping pointers to rows that a card may
// have replaced.
SetupRowWidget *rowTitled(const QList<SetupRowWidget *> &rows, const QString &title)
{
    for (SetupRowWidget *row : rows)
        if (row->title() == title)
            return row;
    return nullptr;
}

// Folds the default mark into the text so that one list comparison checks titles, order and marks
// together: a default sector reads "Delivery [Predeterminado]", one added by hand just "Salón".
QStringList titles(const QList<SetupRowWidget *> &rows)
{
    QStringList list;
    for (const SetupRowWidget *row : rows)
        list << row->title() + (row->isDefault() ? QStringLiteral(" [Predeterminado]") : QString());
    return list;
}

// Picks `time` in the box's picker as a person does.
bool pickTime(AppSession &app, ShiftTimeBox *box, QTime time)
{
    // The click opens the picker, the time is set straight in its edit, and the accept button
    // takes it over. True means only that the picker has closed; callers then wait for the box's
    // text, which is what shows that the time arrived.
    QTest::mouseClick(box, Qt::LeftButton);
    CvTimePicker *picker = shown<CvTimePicker>(app.window);
    if (!picker)
        return false;
    picker->timeEdit()->setTime(time);
    press(picker->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")));
    return gone<CvTimePicker>(app.window);
}

// Serves both the delete sheet and the confirmation sheet, which are told apart by type and share
// the button's object name. False means that the sheet did not come or has no such button. It
// returns right after the press, so the caller waits for the effect itself.
template <class Sheet> bool confirmSheet(QWidget *window)
{
    Sheet *sheet = shown<Sheet>(window);
    if (!sheet)
        return false;
    for (CvButtonWidget *button : sheet->template findChildren<CvButtonWidget *>())
        if (button->objectName() == QStringLiteral("confirmButton")) {
            press(button);
            return true;
        }
    return false;
}

// A member of the company invited to `branchId` with a waiter's role (orders only) who has
// registered and signed in.
struct Member {
    // Comes from the sign-in made after joining the company, so it stays empty if an earlier step
    // failed.
    Session session;
    // Filled last. waiterIsRefused takes an empty value as the sign that the owner's test did not
    // finish.
    QString userRoleId;
    // Empty when every step worked; otherwise it tells which step stopped, mostly with the
    // backend's answer.
    QString error;
};

// Takes the road a real employee takes: the owner creates the role and the invitation, the new
// person signs up, reads the invitation with their own token, joins through it and signs in. The
// first step that fails sets the error and returns, so the caller checks the error before it uses
// anything else.
Member joinAsWaiter(const Company &c, const QString &branchId, const QString &ownerUserRoleId)
{
    Member member;
    RoleAndPermissionsArgs role;
    role.supabaseAccessToken = c.owner.token;
    role.companyId = c.companyId;
    role.roleName = QStringLiteral("Mozo");
    role.description = QStringLiteral("Toma pedidos en las mesas");
    // No id, since the role is new; the id it receives is looked up by name below.
    role.roleId = std::nullopt;
    // These three permissions are the only ones set. The refusals in waiterIsRefused rest on this
    // role having no right to change the branch's setup, so adding such a right here would break
    // that test.
    role.orderC = true;
    role.orderU = true;
    role.readMyOrders = true;
    role.userRoleId = ownerUserRoleId;
    const ApiCallResponse made = run(CompanySettingsGroup::postCreateOrUpdateRoleAndPermissionsCall, role);
    // The role's id is read back from the table, not from the answer to the call. A failed call
    // therefore shows as an empty id, and the answer is used only to explain the error.
    const QString roleId =
        idAt(c.owner.token, "/ROLES?company_id=eq." + c.companyId + "&role_name=eq.Mozo", "role_id");
    if (roleId.isEmpty()) {
        member.error = QStringLiteral("role: ") + describe(made);
        return member;
    }
    const QString email = uniqueEmail(QStringLiteral("mozo"));
    // Always eight digits, as the upper bound is exclusive: 10000000 to 99999998. The same number
    // goes into the invitation and the registration.
    const QString nationalId = QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
    PostInvitedUserCall::Args invitation;
    invitation.supabaseAccessToken = c.owner.token;
    invitation.invitedUserName = QStringLiteral("Lucas");
    invitation.invitedUserSurname = QStringLiteral("Mesa");
    invitation.invitedUserNationalIdentityNumber = nationalId;
    invitation.invitedUserPhoneNumber = QStringLiteral("1155550101");
    invitation.invitedUserEmail = email;
    invitation.branchId = branchId;
    invitation.roleId = roleId;
    invitation.createdBy = ownerUserRoleId;
    invitation.companyId = c.companyId;
    const ApiCallResponse invited = run(UserAndClientsGroup::postInvitedUserCall, invitation);
    if (!invited.succeeded()) {
        member.error = QStringLiteral("invitation: ") + describe(invited);
        return member;
    }
    // This account has no place in the company yet. Its token serves to read the invitation sent
    // to its address and to join through it.
    const Session fresh = signUp(email);
    if (!fresh.error.isEmpty()) {
        member.error = fresh.error;
        return member;
    }
    const ApiCallResponse information = run(
        UserAndClientsGroup::getInvitedUserInformationCall,
        GetInvitedUserInformationCall::Args{.supabaseAccessToken = fresh.token, .invitedUserEmail = email});
    PostAddUserFromInvitedUserCall::Args joining;
    joining.supabaseAccessToken = fresh.token;
    // The invitation's id ties the registration to the branch and role the owner chose; neither of
    // them is sent again here.
    joining.invitedUserId = firstRow(information).value(QStringLiteral("invited_user_id")).toString();
    joining.userId = fresh.userId;
    joining.phoneNumber = QStringLiteral("1155550101");
    joining.userName = QStringLiteral("Lucas");
    joining.userSurname = QStringLiteral("Mesa");
    // 03:00 in UTC is midnight of 1 July three hours behind it, so the moment falls on the
    // intended day on the test's clock.
    joining.birthDate = QStringLiteral("1998-07-01T03:00:00.000Z");
    joining.nationalIdentityNumber = nationalId;
    const ApiCallResponse joined = run(UserAndClientsGroup::postAddUserFromInvitedUserCall, joining);
    if (!joined.succeeded()) {
        member.error = QStringLiteral("registration: ") + describe(joined);
        return member;
    }
    // Signed in afresh, so the session handed back is one opened when the membership already
    // existed.
    member.session = signIn(email, QStringLiteral("Clave-2024"));
    member.userRoleId =
        idAt(member.session.token, "/USER_ROLES?user_id=eq." + member.session.userId, "user_role_id");
    if (member.userRoleId.isEmpty())
        member.error = QStringLiteral("the waiter's role could not be read back");
    return member;
}

// The five stamps of the status row a session holds, by group.
QMap<QString, QString> stamps(const CvAppState &state)
{
    // Keyed by group so that two readings can be compared entry by entry. QMap iterates its keys
    // in sorted order, which fixes the order of the list of moved groups built from it later.
    const CacheManagerStatusStruct status = state.currentCompany().cacheManagerStatus();
    return {{QStringLiteral("company"), status.companyAndCompanyRelatedUpdatedAt()},
            {QStringLiteral("branch"), status.branchAndBranchesRelatedUpdatedAt()},
            {QStringLiteral("menu"), status.menuManagementUpdatedAt()},
            {QStringLiteral("roles"), status.rolesAndRolePermissionsUpdatedAt()},
            {QStringLiteral("sectors"), status.sectorsAndTablesUpdatedAt()}};
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and that order matters here.
// initTestCase prepares the backend and the company, ownerSetsUpABranch builds the branch and, at
// its very end, stores the branch, the sector and the waiter in members, and waiterIsRefused works
// on these. Run alone, the last slot stops at its first check. Each slot opens its own application
// session in its own folder, so they share only the members and what the backend holds.
class TestBranchSetupFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Three hours behind UTC all year: the shift's times are checked in UTC.
        qputenv("TZ", "ART3");
        // The C library takes up the changed variable here, before any date is made. In this
        // notation the number counts hours west of UTC, so 3 means UTC-3, and no daylight saving
        // rule follows it.
        tzset();
        // Checked first so that a missing backend is reported as such and not as a failed
        // registration. A failure in this slot keeps the other slots from running.
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        m_standIn = useStandIn(m_environment);
        QVERIFY(m_standIn);
        // One company serves all the slots; registering it once also gives the owner's token, with
        // which the later tests read the tables.
        m_company = registerCompany(QStringLiteral("sucursales"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
    }

    // One long slot, because each stage needs what the one before it made: the sector needs the
    // branch, the tables need the sector, the order needs a table. A failed check returns at once,
    // so the members at the end are set only when everything passed.
    void ownerSetsUpABranch()
    {
        const Company &c = m_company;
        const QString token = c.owner.token;
        // The clock's milliseconds without their upper digits: 1700000012345 gives "12345". It
        // repeats only after 100,000 seconds, a little over a day, so names from runs close
        // together differ.
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
        const QString branchName = QStringLiteral("Sucursal Sur ") + stamp;
        TempDir folder;
        // Declared after the folder and therefore destroyed before it, so the session never
        // outlives the directory it was given.
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1400, 900);
        app.window->show();
        QVERIFY(signInThroughThePages(app, c.owner.email, QStringLiteral("Clave-2024")));
        SettingsWidget *settings = openSettings(app);
        QVERIFY(settings);

        // A second branch, with sample data, from the branches card.
        auto *branches = cardOf<BranchesCard>(settings, SettingsWidget::branchesCard);
        // The card fills after the page is shown. The single row is the branch that came with the
        // registration, and waiting for it makes sure that the second row below is the new one.
        QVERIFY(QTest::qWaitFor([&] { return branches->rows().size() == 1; }, kPatience));
        press(branches->createButton());
        RecordDialogFrame *frame = nullptr;
        auto *branch = openedFields<CrudBranchWidget>(app, &frame);
        QVERIFY(branch);
        QCOMPARE(frame->title(), QStringLiteral("Crear Sucursal"));
        typeIntoField(branch->nameField(), branchName);
        // Typed with a leading zero on purpose: the number is stored as 2, as the query below and
        // the row title starting with "2 - " show.
        typeIntoField(branch->numberField(), QStringLiteral("02"));
        typeIntoField(branch->addressField(), QStringLiteral("Av. Belgrano 900"));
        // Turns the sample data on. Later stages depend on it: the hall register is checked below,
        // and the order at the end looks up two products by name.
        press(branch->populateSwitch());
        press(frame->mainButton());
        QVERIFY(gone<CrudBranchWidget>(app.window));
        // The id is read from the backend by company and number. An empty one means that the
        // dialog closed without a branch being stored.
        const QString branchId =
            idAt(token, "/BRANCHES?company_id=eq." + c.companyId + "&branch_number=eq.2&select=branch_id",
                 "branch_id");
        QVERIFY(!branchId.isEmpty());
        QVERIFY(QTest::qWaitFor(
            [&] {
                return titles(branches->rows()) ==
                       QStringList({QStringLiteral("1 - Casa central"), QStringLiteral("2 - ") + branchName});
            },
            kPatience));
        QCOMPARE(branches->rows().last()->lines(),
                 QStringList{QStringLiteral("Dirección: Av. Belgrano 900")});

        // The selector offers it with the owner's role; choosing it brings its own lists.
        auto *page = qobject_cast<PageFrame *>(app.router()->currentPage());
        auto *menu = qobject_cast<DropdownAccountWidget *>(page->topHeader()->openAccountMenu());
        QVERIFY(menu);
        SelectBranchAndRoleWidget *selector = menu->selector();
        // The branch is chosen before the role, and the switch is awaited only once both are set.
        QVERIFY(choose(selector->branchDropDown(), branchName));
        QVERIFY(choose(selector->roleDropDown(), QStringLiteral("Dueño")));
        // Two separate things are awaited: the state naming the new branch, then the end of the
        // loading of the roles. The owner's role id is read only after both, as it is used below
        // as the inviter of the waiter and for the order.
        QVERIFY(QTest::qWaitFor([&] { return app.state().currentCompany().branch().branchId() == branchId; },
                                kPatience));
        QVERIFY(QTest::qWaitFor([&] { return !userRolesLoading(*app.session); }, kPatience));
        const QString ownerRole = app.session->currentUserRoleId();
        QCOMPARE(ownerRole,
                 idAt(token, "/USER_ROLES?branch_id=eq." + branchId + "&user_id=eq." + c.owner.userId,
                      "user_role_id"));
        // Opened again after the switch; the cards used from here on are taken from the page this
        // returns, not from the earlier one.
        settings = openSettings(app);
        QVERIFY(settings);
        auto *sectors = cardOf<SectorsCard>(settings, SettingsWidget::sectorsCard);
        QVERIFY(QTest::qWaitFor([&] { return sectors->rows().size() == 4; }, kPatience));
        // Sorted before comparing, so the test fixes which sectors a branch starts with and which
        // are marked as default, but not the order in which the card shows them.
        QStringList given = titles(sectors->rows());
        given.sort();
        QCOMPARE(given, QStringList({QStringLiteral("Delivery [Predeterminado]"),
                                     QStringLiteral("Mostrador [Predeterminado]"), QStringLiteral("Salón"),
                                     QStringLiteral("Venta simple [Predeterminado]")}));
        // Flattened to "sector: register" so that a register under the wrong sector fails the
        // check. Only containment is tested, so further registers do no harm.
        QStringList registers;
        for (CashRegisterGroupWidget *group :
             cardOf<CashRegistersCard>(settings, SettingsWidget::cashRegistersCard)->groups())
            for (const SetupRowWidget *row : group->rows())
                registers << group->sectorName() + QStringLiteral(": ") + row->title();
        // The simple-sales register every branch starts with, and the sample data's hall register.
        QVERIFY2(registers.contains(QStringLiteral("Venta simple: Caja principal")),
                 qPrintable(registers.join(", ")));
        QVERIFY2(registers.contains(QStringLiteral("Salón: Caja salón")), qPrintable(registers.join(", ")));

        // A waiter of the new branch, synchronised before the owner goes on.
        const Member waiter = joinAsWaiter(c, branchId, ownerRole);
        QVERIFY2(waiter.error.isEmpty(), qPrintable(waiter.error));
        TestSession waiterSession;
        // Entering the branch fills the waiter's cache, and the stamps read right after it are the
        // baseline. Both must come before the sector is created, or that change would already be
        // in the baseline and would not show as moved.
        QVERIFY(enterBranch(waiterSession, waiter.session, waiter.userRoleId, branchId));
        const QMap<QString, QString> waiterStampsBefore = stamps(waiterSession->appState());

        // A sector: created, then edited in its own dialog, whose table map takes three tables.
        press(settings->card(SettingsWidget::sectorsCard)->findChild<CvButtonWidget *>("createSectorButton"));
        auto *creating = openedFields<CrudSectorWidget>(app, &frame);
        QVERIFY(creating);
        typeIntoField(creating->nameField(), QStringLiteral("Patio"));
        typeIntoField(creating->descriptionField(), QStringLiteral("Mesas del fondo"));
        press(frame->mainButton());
        CrudSectorWidget *editing = nullptr;
        // Saving a new sector brings up a second dialog of the same type. Waiting for the type
        // alone could find the first one still open, so the pointers are compared; the old one is
        // never dereferenced here.
        QVERIFY(QTest::qWaitFor(
            [&] {
                editing = lastShown<CrudSectorWidget>(app.window);
                return editing && editing != creating;
            },
            kPatience));
        // Kept apart from the shared frame pointer, which the table dialog overwrites before this
        // dialog is closed.
        RecordDialogFrame *sectorFrame = qobject_cast<RecordDialogFrame *>(editing->parentWidget());
        QCOMPARE(sectorFrame->title(), QStringLiteral("Editar Sector"));
        // Taken from the dialog's own model: a filled id shows that it edits the stored sector.
        const QString sectorId = editing->model()->sector()->sectorId();
        QVERIFY(!sectorId.isEmpty());
        press(editing->tableMapButton());
        TableMapFullscrenWidget *editor = shown<TableMapFullscrenWidget>(app.window);
        QVERIFY(editor);
        TableMapWidget *map = editor->map();
        QVERIFY(QTest::qWaitFor([&] { return map->showsGrid(); }, kPatience));
        // Column first, then row. The order matters, because the tables are numbered as they are
        // placed: 1 at (0,0), 2 at (1,0) and 3 at (2,1).
        const QList<QPoint> cells{{0, 0}, {1, 0}, {2, 1}};
        for (const QPoint &cell : cells) {
            // The cell is looked up again in every poll, here and after the press, because the map
            // may replace its tiles when a table is added. A pointer kept from before could be
            // stale.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return map->cellAt(cell.x(), cell.y()) && map->cellAt(cell.x(), cell.y())->addButton();
                },
                kPatience));
            TableWidget *tile = map->cellAt(cell.x(), cell.y());
            QTRY_VERIFY(tile->addButton()->isVisible());
            press(tile->addButton());
            // The next table is placed only when this one has its record; otherwise the numbers
            // could come out in another order.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    tile = map->cellAt(cell.x(), cell.y());
                    return tile && tile->table().has_value();
                },
                kPatience));
        }
        QCOMPARE(map->cellAt(2, 1)->numberText(), QStringLiteral("3"));

        // The third renumbered in the table dialog.
        press(map->cellAt(2, 1)->editButton());
        auto *table = openedFields<CrudTableWidget>(app, &frame);
        QVERIFY(table);
        QCOMPARE(frame->title(), QStringLiteral("Editar mesa"));
        QCOMPARE(table->numberField()->text(), QStringLiteral("3"));
        // Another leading zero: the tile must show "7" and the stored number must be 7.
        typeIntoField(table->numberField(), QStringLiteral("07"));
        press(frame->mainButton());
        QVERIFY(gone<CrudTableWidget>(app.window));
        QVERIFY(QTest::qWaitFor([&] { return map->cellAt(2, 1)->numberText() == QStringLiteral("7"); },
                                kPatience));
        // Read from the backend, not from the map. Each table has its own column, so ordering by
        // x_axis alone is unambiguous. A row becomes "number@column,row", as in "7@2,1" for the
        // renumbered one.
        const QJsonArray placed = readRows(token, "/TABLES?sector_id=eq." + sectorId + "&order=x_axis");
        QCOMPARE(placed.size(), 3);
        QStringList placedText;
        for (const QJsonValue &row : placed)
            placedText << QStringLiteral("%1@%2,%3")
                              .arg(row[QStringLiteral("table_number")].toInteger())
                              .arg(row[QStringLiteral("x_axis")].toInteger())
                              .arg(row[QStringLiteral("y_axis")].toInteger());
        QCOMPARE(placedText,
                 QStringList({QStringLiteral("1@0,0"), QStringLiteral("2@1,0"), QStringLiteral("7@2,1")}));
        // Closed from the top down: the map editor first, then the sector dialog beneath it. After
        // that the card is given time to show the new row.
        press(editor->closeButton());
        QVERIFY(gone<TableMapFullscrenWidget>(app.window));
        press(sectorFrame->closeButton());
        QVERIFY(gone<CrudSectorWidget>(app.window));
        QVERIFY(
            QTest::qWaitFor([&] { return rowTitled(sectors->rows(), QStringLiteral("Patio")); }, kPatience));
        QCOMPARE(rowTitled(sectors->rows(), QStringLiteral("Patio"))->lines(),
                 QStringList{QStringLiteral("Descripción: Mesas del fondo")});

        // A shift from ten at night to two in the morning. The settings page keeps its card hidden,
        // so the dialog is opened as that card would.
        CrudShiftsRequest newShift;
        ScreenRequests &requests = app.session->requests();
        bool shiftDialogClosed = false;
        // The request, the references and the flag are passed as parameters, not captured. The
        // lambda is a temporary that dies at the end of this statement while the coroutine is
        // still waiting for the dialog, so captures would dangle, whereas parameters live in the
        // coroutine's own frame. The flag turns true when the dialog's request has finished.
        [](ScreenRequests &r, CrudShiftsRequest request, bool &closed) -> QCoro::Task<> {
            co_await r.open(request);
            closed = true;
        }(requests, newShift, shiftDialogClosed);
        auto *shift = openedFields<CrudShiftsWidget>(app, &frame);
        QVERIFY(shift);
        typeIntoField(shift->nameField(), QStringLiteral("Noche"));
        QVERIFY(pickTime(app, shift->startBox(), QTime(22, 0)));
        QVERIFY(pickTime(app, shift->endBox(), QTime(2, 0)));
        // The box writes the hour without a leading zero, hence "22:00" but "2:00" for the closing
        // time.
        QTRY_COMPARE(shift->startBox()->text(), QStringLiteral("22:00"));
        QTRY_COMPARE(shift->endBox()->text(), QStringLiteral("2:00"));
        press(frame->mainButton());
        // Waits for the awaited request to finish, which also shows that whoever opened the dialog
        // gets control back, and not merely that the widget is gone.
        QTRY_VERIFY(shiftDialogClosed);
        // If no such shift was stored, at(0) gives an undefined value and the object is empty, so
        // the date comparisons below fail instead of the test crashing.
        const QJsonObject night =
            readRows(token, "/SHIFTS?branch_id=eq." + branchId + "&shift_name=eq.Noche").at(0).toObject();
        // Both picked today on this clock: 22:00 is 01:00 of tomorrow in UTC, 02:00 is 05:00 of
        // today; the closing time is the earlier moment, as the dialog sends a shift that ends
        // after midnight.
        const QDate today = QDate::currentDate();
        QCOMPARE(QDateTime::fromString(night[QStringLiteral("start_time")].toString(), Qt::ISODate).toUTC(),
                 QDateTime(today.addDays(1), QTime(1, 0), Qt::UTC));
        QCOMPARE(QDateTime::fromString(night[QStringLiteral("end_time")].toString(), Qt::ISODate).toUTC(),
                 QDateTime(today, QTime(5, 0), Qt::UTC));
        // The way back to the clock on the wall: 01:00 in UTC less three hours reads "22:00", and
        // 05:00 reads "2:00".
        QCOMPARE(branchSetupCards::shiftTimeText(night[QStringLiteral("start_time")].toString()),
                 QStringLiteral("22:00"));
        QCOMPARE(branchSetupCards::shiftTimeText(night[QStringLiteral("end_time")].toString()),
                 QStringLiteral("2:00"));

        // A payment method from its card.
        auto *methods = cardOf<PaymentMethodsCard>(settings, SettingsWidget::paymentMethodsCard);
        press(methods->findChild<CvButtonWidget *>("createPaymentMethodButton"));
        auto *method = openedFields<CrudPaymentMethodWidget>(app, &frame);
        QVERIFY(method);
        typeIntoField(method->nameField(), QStringLiteral("Vales de comida"));
        press(frame->mainButton());
        QVERIFY(gone<CrudPaymentMethodWidget>(app.window));
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The row must also be free of the default mark, which is kept for entries the
                // program supplies itself.
                const SetupRowWidget *row = rowTitled(methods->rows(), QStringLiteral("Vales de comida"));
                return row && !row->isDefault();
            },
            kPatience));

        // The waiter's next synchronisation reads the sectors and tables, the company's lists and
        // the branch's lists again, and neither the menu nor the roles: a list of those two
        // groups planted in the waiter's cache stays as it was.
        CvAppState &waiterState = waiterSession->appState();
        // Reading a group again replaces its lists, so planted content reveals it. The menu group
        // gets a single made-up category, and the role permissions are doubled: three entries
        // become six, and a fresh reading would bring back three.
        CategoriesStruct planted;
        planted.setCategoryId(QStringLiteral("planted"));
        waiterState.updateCacheManagerStruct([&](CacheManagerStruct &lists) {
            lists.setCategories(QList<CategoriesStruct>{planted});
            lists.setRolePermissions(lists.rolePermissions() + lists.rolePermissions());
        });
        // Counted after the doubling, since it is the doubled list that has to survive.
        const qsizetype permissionsPlanted = waiterState.cacheManager().rolePermissions().size();
        runSync(cacheManager(*waiterSession));
        const QMap<QString, QString> waiterStampsAfter = stamps(waiterState);
        QStringList moved;
        // Collects the groups whose stamp differs from the baseline. The keys come sorted, so the
        // expected list is alphabetical and not in the order of the changes.
        for (auto it = waiterStampsAfter.cbegin(); it != waiterStampsAfter.cend(); ++it)
            if (it.value() != waiterStampsBefore.value(it.key()))
                moved << it.key();
        QCOMPARE(moved, QStringList({QStringLiteral("branch"), QStringLiteral("company"),
                                     QStringLiteral("sectors")}));
        QCOMPARE(waiterState.cacheManager().categories().size(), 1);
        QCOMPARE(waiterState.cacheManager().categories().first().categoryId(), QStringLiteral("planted"));
        QCOMPARE(waiterState.cacheManager().rolePermissions().size(), permissionsPlanted);
        bool seesSector = false, seesShift = false, seesMethod = false;
        int seesTables = 0;
        // The stamps only tell that something moved; these loops check that the new records
        // themselves reached the waiter's cache. Tables are counted for the new sector alone, so
        // those of other sectors do not disturb the number.
        for (const SectorsStruct &s : waiterState.cacheManager().sectors())
            seesSector = seesSector || s.sectorId() == sectorId;
        for (const TablesStruct &t : waiterState.cacheManager().tables())
            seesTables += t.sectorId() == sectorId ? 1 : 0;
        for (const ShiftsStruct &s : waiterState.cacheManager().shifts())
            seesShift = seesShift || s.shiftName() == QStringLiteral("Noche");
        for (const PaymentMethodsStruct &m : waiterState.cacheManager().paymentMethods())
            seesMethod = seesMethod || m.paymentMethodName() == QStringLiteral("Vales de comida");
        QVERIFY(seesSector && seesShift && seesMethod);
        QCOMPARE(seesTables, 3);
        QVERIFY(waiterSession.prompts.errors.isEmpty());

        // An order at table 7; the sector can no longer be deleted, and nothing of it goes.
        Place place;
        // Gathers what the order helper needs, with the new sector in the place of the hall. The
        // two product variants are found by name among this branch's own products, since every
        // branch has its own ids.
        place.branchId = branchId;
        place.userRoleId = ownerRole;
        place.hallSector = sectorId;
        QStringList products;
        for (const QJsonValue &v :
             readRows(token, "/PRODUCTS?branch_id=eq." + branchId + "&select=product_id"))
            products << v[QStringLiteral("product_id")].toString();
        // The ids are joined into a single filter, as in "in.(a,b,c)", so one request brings the
        // variants of all products.
        for (const QJsonValue &v :
             readRows(token, "/PRODUCT_VARIANTS?product_id=in.(" + products.join(u',') + ")")) {
            const QString name = v[QStringLiteral("product_variant_name")].toString();
            if (name == QStringLiteral("Gaseosa 500 ml"))
                place.smallSoda = v[QStringLiteral("product_variant_id")].toString();
            if (name == QStringLiteral("Milanesa con papas"))
                place.milanesa = v[QStringLiteral("product_variant_id")].toString();
        }
        const QString tableSeven =
            idAt(token, "/TABLES?sector_id=eq." + sectorId + "&table_number=eq.7", "table_id");
        QVERIFY(!tableOrder(app.session->api(), place, tableSeven, false).isEmpty());
        // Taken after the order, so whatever the order itself changes in these rows is already
        // included. The tables are sorted by id because the comparison is of raw bytes, where
        // another order of rows would count as a change.
        const QByteArray sectorBefore = snapshot(token, "/SECTORS?sector_id=eq." + sectorId);
        const QByteArray tablesBefore =
            snapshot(token, "/TABLES?sector_id=eq." + sectorId + "&order=table_id");

        press(rowTitled(sectors->rows(), QStringLiteral("Patio"))->editButton());
        auto *doomed = openedFields<CrudSectorWidget>(app, &frame);
        QVERIFY(doomed);
        QCOMPARE(frame->deleteButton()->text(), QStringLiteral("Eliminar sector"));
        // Counted beforehand so that the wait below reacts to a new error only, and so that the
        // end of this stage can demand exactly one.
        const qsizetype errorsBefore = app.errors().size();
        press(frame->deleteButton());
        QVERIFY(confirmSheet<DeleteDialogWidget>(app.window));
        QVERIFY(QTest::qWaitFor([&] { return app.errors().size() > errorsBefore; }, kPatience));
        QVERIFY2(app.errors().last().startsWith(QStringLiteral("Error de datos relacionados / ")),
                 qPrintable(app.errors().last()));
        // The error can be recorded while the dialog is still working. Only when it is no longer
        // busy do its staying open and the unchanged rows mean anything, and only then is it
        // closed.
        QVERIFY(QTest::qWaitFor([&] { return !frame->isBusy(); }, kPatience));
        QVERIFY(doomed->isVisible());
        QCOMPARE(snapshot(token, "/SECTORS?sector_id=eq." + sectorId), sectorBefore);
        QCOMPARE(snapshot(token, "/TABLES?sector_id=eq." + sectorId + "&order=table_id"), tablesBefore);
        QVERIFY(rowTitled(sectors->rows(), QStringLiteral("Patio")));
        // Nothing was typed in this dialog, so it closes without asking, unlike the ones in
        // waiterIsRefused.
        press(frame->closeButton());
        QVERIFY(gone<CrudSectorWidget>(app.window));
        QCOMPARE(app.errors().size(), errorsBefore + 1);

        // Handed on only here, after the last check, so the next slot never works on a half-built
        // branch.
        m_branchId = branchId;
        m_sectorId = sectorId;
        m_waiter = waiter;
    }

    // Each row is one run of waiterIsRefused. The first column selects the dialog, the second is
    // how the backend's message has to begin.
    void waiterIsRefused_data()
    {
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a sector") << "sector"
                                  << "No tienes permiso para";
        QTest::newRow("a table's number") << "table"
                                          << "No tienes permiso para";
        QTest::newRow("a shift") << "shift"
                                 << "No tienes permiso para";
        QTest::newRow("a payment method") << "method"
                                          << "No tienes permiso para";
    }

    // Through the same dialogs, the waiter's writes are refused by the backend in its own
    // words; the dialog stays open with the input and nothing changes.
    void waiterIsRefused()
    {
        QFETCH(QString, attempt);
        QFETCH(QString, refusal);
        // Without the waiter from the owner's test there is nothing to try, and this message names
        // the real cause instead of a failed sign-in.
        QVERIFY2(!m_waiter.userRoleId.isEmpty(), "the owner's road did not get this far");
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1400, 900);
        app.window->show();
        QVERIFY(signInThroughThePages(app, m_waiter.session.email, QStringLiteral("Clave-2024")));
        // The waiter belongs to one branch only and lands in it without using the selector.
        QCOMPARE(app.state().currentCompany().branch().branchId(), m_branchId);
        // Picks the table the attempt would change. Payment methods are listed by company, shifts
        // and sectors by branch. The table attempt falls to the sectors here, while the tables
        // themselves are compared separately in every run.
        const QString watched =
            attempt == QStringLiteral("method")
                ? "/PAYMENT_METHODS?company_id=eq." + m_company.companyId + "&order=payment_method_id"
            : attempt == QStringLiteral("shift") ? "/SHIFTS?branch_id=eq." + m_branchId + "&order=shift_id"
                                                 : "/SECTORS?branch_id=eq." + m_branchId + "&order=sector_id";
        // Read with the owner's token, so the comparison does not depend on what the waiter may
        // see.
        const QByteArray before = snapshot(m_company.owner.token, watched);
        const QByteArray tablesBefore =
            snapshot(m_company.owner.token, "/TABLES?sector_id=eq." + m_sectorId + "&order=table_id");

        ScreenRequests &requests = app.session->requests();
        // Without captures, and with the request taken by value, so the coroutine keeps its own
        // copy while the dialog is open. Nobody awaits the task here: the test goes on and works
        // the dialog.
        const auto open = [](ScreenRequests &r, auto request) -> QCoro::Task<> { co_await r.open(request); };
        RecordDialogFrame *frame = nullptr;
        // The field whose content has to survive the refusal; each branch below sets it.
        CorvaneTextField *typed = nullptr;
        if (attempt == QStringLiteral("sector")) {
            open(requests, CrudSectorRequest{});
            auto *fields = openedFields<CrudSectorWidget>(app, &frame);
            QVERIFY(fields);
            typed = fields->nameField();
            typeIntoField(typed, QStringLiteral("Barra"));
        } else if (attempt == QStringLiteral("table")) {
            // Taken from the waiter's own cache, as the program would do. An empty id after the
            // loop means that the table was not synchronised.
            TablesStruct tableSeven;
            for (const TablesStruct &t : app.state().cacheManager().tables())
                if (t.sectorId() == m_sectorId && t.tableNumber() == 7)
                    tableSeven = t;
            QVERIFY(!tableSeven.tableId().isEmpty());
            open(requests, EditTableRequest{.table = tableSeven});
            auto *fields = openedFields<CrudTableWidget>(app, &frame);
            QVERIFY(fields);
            typed = fields->numberField();
            typeIntoField(typed, QStringLiteral("70"));
        } else if (attempt == QStringLiteral("shift")) {
            open(requests, CrudShiftsRequest{});
            auto *fields = openedFields<CrudShiftsWidget>(app, &frame);
            QVERIFY(fields);
            typed = fields->nameField();
            typeIntoField(typed, QStringLiteral("Madrugada"));
            // Each time is awaited in its box before the next step, so both are in place when the
            // form is sent. As in the owner's test, the shift ends after midnight.
            QVERIFY(pickTime(app, fields->startBox(), QTime(23, 0)));
            QTRY_COMPARE(fields->startBox()->text(), QStringLiteral("23:00"));
            QVERIFY(pickTime(app, fields->endBox(), QTime(3, 0)));
            QTRY_COMPARE(fields->endBox()->text(), QStringLiteral("3:00"));
        } else {
            open(requests, CrudPaymentMethodRequest{});
            auto *fields = openedFields<CrudPaymentMethodWidget>(app, &frame);
            QVERIFY(fields);
            typed = fields->nameField();
            typeIntoField(typed, QStringLiteral("Trueque"));
        }
        // Read back from the field and not repeated as a literal, so the later comparison is with
        // what the field really held.
        const QString input = typed->text();
        press(frame->mainButton());
        // The session is new, so the first error is expected to be the refusal; the check of its
        // beginning below confirms that.
        QVERIFY(QTest::qWaitFor([&] { return !app.errors().isEmpty(); }, kPatience));
        QVERIFY2(app.errors().first().startsWith(QStringLiteral("Ha ocurrido un error / ") + refusal),
                 qPrintable(app.errors().first()));
        // Same order as in the owner's test: first the dialog must be free again, then it is
        // checked that it stayed open, kept the input and wrote nothing.
        QVERIFY(QTest::qWaitFor([&] { return !frame->isBusy(); }, kPatience));
        QVERIFY(frame->isVisible());
        QCOMPARE(typed->text(), input);
        QCOMPARE(snapshot(m_company.owner.token, watched), before);
        QCOMPARE(snapshot(m_company.owner.token, "/TABLES?sector_id=eq." + m_sectorId + "&order=table_id"),
                 tablesBefore);
        // Closing with the typed input asks first; confirmed, the dialog goes without a write.
        press(frame->closeButton());
        QVERIFY(confirmSheet<ConfirmationDialogWidget>(app.window));
        // Waits for the frame and not for the fields, so one line serves all four dialogs.
        QVERIFY(gone<RecordDialogFrame>(app.window));
        QCOMPARE(snapshot(m_company.owner.token, watched), before);
    }

private:
    // Declared before the backend it is passed to, and so destroyed after it.
    TempDir m_environment;
    // Empty until initTestCase has run; the other slots dereference it without a check.
    std::optional<StandIn> m_standIn;
    Company m_company;
    // This and the two members below are set together at the end of ownerSetsUpABranch, and
    // waiterIsRefused only reads them.
    QString m_branchId;
    QString m_sectorId;
    Member m_waiter;
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
VELMORA_TEST(TestBranchSetupFlow)
#include "tst_branch_setup_flow.moc"
