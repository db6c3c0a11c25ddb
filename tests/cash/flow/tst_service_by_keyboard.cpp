// A whole service from the keyboard alone, in the real window against the seeded stand-in: the
// owner of a company registered for this program signs in, chooses the branch and the role, opens
// a table, adds products from the menu, picks a client, closes the order, charges it with two
// methods and change, prints the ticket, records a movement, closes the count and reprints the
// ticket from the closed count. Every step is a key press where the keyboard is, as a person's
// would be; the stand-in's rows say what each step did.
#include "actions/role_actions.h"
#include "app_screens.h"
#include "app_state.h"
#include "backend/schema/util/order_state.h"
#include "database.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/controls/corvane_data_table.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/util/cv_money.h"
#include "sales_setup.h"
#include "screens/auth/login_widget.h"
#include "screens/cash/cash_count_closing_widget.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/cash/crud_cash_register_movement_widget.h"
#include "screens/clients/search_client_item_widget.h"
#include "screens/clients/search_clients_widget.h"
#include "screens/home/welcome_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/menu/menu_product_item_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/order_detail_model.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/pay_order_widget.h"
#include "screens/orders/sub_order_item_editable_widget.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "support/flow_helpers.h"
#include "support/kept_tickets.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/initial_config_widget.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/shared/paged_list_view.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>

using namespace flows;
using namespace velmora::test;

namespace {

// What the focused control is called, for the messages of a failed step.
QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(nothing)");
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto *button = qobject_cast<const CvButtonWidget *>(widget))
        if (button->shownText() && !button->shownText()->isEmpty())
            return *button->shownText();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        if (!button->text().isEmpty())
            return button->text();
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    return widget->objectName().isEmpty() ? kind : kind + QLatin1Char('#') + widget->objectName();
}

QString focusName()
{
    return nameOf(QApplication::focusWidget());
}

// The view drawn over the window that has the keyboard (a dialog, a sheet), if any.
CvModalOverlay *openView(QWidget *window)
{
    CvModalOverlay *top = nullptr;
    for (QObject *child : window->children())
        if (auto *overlay = qobject_cast<CvModalOverlay *>(child); overlay && overlay->isVisible())
            top = overlay;
    return top;
}

// Presses Tab until `reached` holds for the control the keyboard is on; empty once there, else
// what was not reached and the stops Tab went through. While a dialog or sheet is open, every
// stop is one of its controls: Tab never walks the page beneath it.
template <class Reached> QString tabUntil(Reached reached, const QString &what, int most = 60)
{
    QWidget *window = QApplication::activeWindow();
    CvModalOverlay *open = window ? openView(window) : nullptr;
    QStringList trail;
    for (int i = 0; i < most && !reached(QApplication::focusWidget()); ++i) {
        press(Qt::Key_Tab);
        trail << focusName();
        if (open && open->isVisible() && !open->isAncestorOf(QApplication::focusWidget()))
            return QStringLiteral("Tab left the open view for %1, on its way to %2; it went through %3")
                .arg(focusName(), what, trail.join(" | "));
    }
    return reached(QApplication::focusWidget())
               ? QString()
               : QStringLiteral("Tab did not reach %1; it went through %2").arg(what, trail.join(" | "));
}

#define TAB_UNTIL(reached, what)                                                                             \
    do {                                                                                                     \
        const QString missed_ = tabUntil(reached, what);                                                     \
        QVERIFY2(missed_.isEmpty(), qPrintable(missed_));                                                    \
    } while (false)
#define TAB_TO(name) TAB_UNTIL([&](QWidget *) { return focusName() == (name); }, name)
#define TAB_TO_WIDGET(widget) TAB_UNTIL([&](QWidget *at) { return at && at == (widget); }, nameOf(widget))

// The offscreen platform leaves no window active once a drop-down's list has closed, where a
// window manager gives the window back its keyboard: the window is made active again.
void activate(QWidget *window)
{
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, kPatience));
    }
}

// Whether the menu shows the products of the line chosen, as the person waits for them.
bool productsShown(MenuManagmentWidget *menu)
{
    const bool came = QTest::qWaitFor(
        [&] {
            const QList<MenuProductItemWidget *> products = menu->productItems();
            return !products.isEmpty() &&
                   std::all_of(products.begin(), products.end(), [](QWidget *p) { return p->isVisible(); });
        },
        kPatience);
    settle();
    return came;
}

// Tabs to the drop-down and chooses `value` with its arrow; empty once chosen, else why not.
QString chooseByArrows(CorvaneDropDown *box, const QString &value)
{
    const QString missed = tabUntil([box](QWidget *at) { return box->isAncestorOf(at); }, box->objectName());
    if (!missed.isEmpty())
        return missed;
    for (qsizetype i = 0; i <= box->choices().size() && box->currentValue() != value; ++i)
        press(Qt::Key_Down);
    return box->currentValue() == value ? QString() : QStringLiteral("the arrow did not reach ") + value;
}

#define CHOOSE(box, value)                                                                                   \
    do {                                                                                                     \
        const QString missed_ = chooseByArrows(box, value);                                                  \
        QVERIFY2(missed_.isEmpty(), qPrintable(missed_));                                                    \
    } while (false)

} // namespace

class TestServiceByKeyboard final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        m_company = registerCompany(QStringLiteral("teclado"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
        m_place = populatedBranch(m_company, QStringLiteral("Sucursal teclado"), 2);
        QVERIFY2(m_place.error.isEmpty(), qPrintable(m_place.error));
        m_methods = paymentMethods(m_company.owner.token, m_company.companyId);
        QVERIFY(!m_methods.cash.isEmpty() && !m_methods.change.isEmpty() && !m_methods.debit.isEmpty());
        // The hall's register has a count open, with 20,000 in it.
        m_count = openCashCount(m_company.owner.token, m_place.userRoleId, m_place.hallRegister,
                                QStringLiteral("20000"));
        QVERIFY(!m_count.isEmpty());
        // A client of the company, as the loyalty pages would have made it.
        Database &db = Database::instance();
        QVERIFY2(db.isOpen(), qPrintable(db.error()));
        m_client =
            db.value(QStringLiteral("insert into \"CLIENTS\" (company_id, client_name, client_surname, "
                                    "national_identity_number, email) values ($1, 'Lucas', 'Tecla', "
                                    "'30111222', 'lucas.tecla@correo.test') returning client_id"),
                     {m_company.companyId})
                .toString();
        QVERIFY2(!m_client.isEmpty(), qPrintable(db.error()));
    }

    void aWholeServiceByKeyboard()
    {
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1280, 860);
        app.window->show();
        app.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.window, kPatience));
        QVERIFY(QTest::qWaitFor(
            [&] { return !app.router()->isShowingSplash() && app.router()->currentPage(); }, kPatience));

        // The first start shows the introduction: "Omitir" leads to the sign-in page, whose
        // e-mail field has the keyboard.
        TAB_TO(QStringLiteral("Omitir"));
        press(Qt::Key_Return);
        LoginWidget *login = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (login = qobject_cast<LoginWidget *>(app.router()->currentPage())); }, kPatience));
        QTRY_COMPARE(QApplication::focusWidget(), login->emailField()->input());
        type(m_company.owner.email);
        press(Qt::Key_Tab);
        type(QStringLiteral("Clave-2024"));
        press(Qt::Key_Tab);
        press(Qt::Key_Return);

        // The card: the company by the arrow, Tab to the branch and its arrow to the new branch,
        // Tab to the role, whose list the arrow opens and Enter answers.
        InitialConfigWidget *card = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (card = app.window->findChild<InitialConfigWidget *>()) && card->isVisible(); },
            kPatience));
        SelectBranchAndRoleWidget *selector = card->selector();
        QTRY_VERIFY(selector->companyDropDown()->hasFocus());
        press(Qt::Key_Down);
        QTRY_VERIFY(!app.state().currentCompany().company().companyId().isEmpty());
        press(Qt::Key_Tab);
        QVERIFY2(selector->branchDropDown()->hasFocus(), qPrintable(focusName()));
        for (int i = 0; i < 4 && app.state().currentCompany().branch().branchId() != m_place.branchId; ++i)
            press(Qt::Key_Down);
        QCOMPARE(app.state().currentCompany().branch().branchId(), m_place.branchId);
        press(Qt::Key_Tab);
        QVERIFY2(selector->roleDropDown()->hasFocus(), qPrintable(focusName()));
        press(Qt::Key_Down);
        QTRY_VERIFY(selector->roleBox()->menuOpen());
        press(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return app.router()->currentRouteName() == QStringLiteral("Home"); },
                                kPatience));
        QVERIFY(QTest::qWaitFor([&] { return !userRolesLoading(*app.session); }, kPatience));
        QCOMPARE(app.state().currentCompany().userRole().userRoleId(), m_place.userRoleId);
        // The tickets are kept instead of going to the print dialog.
        QList<QByteArray> printed;
        registerTicketPrinting(*app.session, app.window,
                               [&printed](QWidget *) { return std::make_unique<KeptTickets>(&printed); });
        activate(app.window);
        // The welcome dialog of a first start: Escape closes it.
        QVERIFY(shown<WelcomeWidget>(app.window));
        press(Qt::Key_Escape);
        QVERIFY(gone<WelcomeWidget>(app.window));

        // Shift+3: "Órdenes".
        press(Qt::Key_3, Qt::ShiftModifier);
        OrdersWidget *orders = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (orders = qobject_cast<OrdersWidget *>(app.router()->currentPage())); }, kPatience));

        // The hall by the sector's arrow; Tab to its first free table, whose Enter opens the new
        // order's dialog.
        auto *sector = orders->sectorDropDown()->findChild<QComboBox *>();
        TAB_TO_WIDGET(sector);
        for (int i = 0;
             i < 6 && !(orders->tableMap() && orders->tableMap()->sectorId() == m_place.hallSector); ++i)
            press(Qt::Key_Down);
        QVERIFY(orders->tableMap() && orders->tableMap()->sectorId() == m_place.hallSector);
        QTRY_VERIFY(orders->tableMap()->showsGrid());
        TAB_UNTIL(
            [&](QWidget *at) {
                auto *table = qobject_cast<TableWidget *>(at);
                return table && table->table() && table->table()->tableId() == m_place.tableId;
            },
            QStringLiteral("the first table"));
        press(Qt::Key_Return);
        CreateOrderWidget *create = shown<CreateOrderWidget>(app.window);
        QVERIFY(create);

        // Two cutlery sets by the counter's arrow; the client from the search sheet: typed, the
        // arrow down to the row, Enter.
        TAB_UNTIL([&](QWidget *at) { return at == create->counter(); },
                  QStringLiteral("the cutlery counter"));
        press(Qt::Key_Up);
        QTRY_COMPARE(create->counter()->count(), 2);
        TAB_TO(QStringLiteral("CorvaneIconButton#searchClientButton"));
        press(Qt::Key_Return);
        SearchClientsWidget *search = shown<SearchClientsWidget>(app.window);
        QVERIFY(search);
        QTRY_COMPARE(QApplication::focusWidget(), search->searchField()->lineEdit());
        type(QStringLiteral("Tecla"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return search->rows().size() == 1 && search->rows().first()->isVisible() &&
                       search->rows().first()->client().clientId() == m_client;
            },
            kPatience));
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), search->rows().first());
        press(Qt::Key_Return);
        QVERIFY(gone<SearchClientsWidget>(app.window));
        QTRY_VERIFY(create->shownLines().contains(QStringLiteral("Cliente: Lucas Tecla")));
        // The keyboard goes on in the dialog, not to its cross.
        QTRY_VERIFY2(create->isAncestorOf(QApplication::focusWidget()) &&
                         focusName() != QStringLiteral("Cerrar"),
                     qPrintable(focusName()));
        TAB_TO(QStringLiteral("Crear Orden"));
        press(Qt::Key_Return);
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(app.window);
        QVERIFY(sheet);
        QVERIFY(gone<CreateOrderWidget>(app.window));
        QTRY_VERIFY(sheet->model()->hasAnswer());
        const QString orderId = sheet->model()->orderId();
        QJsonObject row = order(m_company.owner.token, orderId);
        QCOMPARE(row.value("client_id").toString(), m_client);
        QCOMPARE(row.value("cutlery").toInt(), 2);
        QCOMPARE(row.value("table_id").toString(), m_place.tableId);

        // Products from the menu: "Agregar producto" opens it; Tab to the subcategory's line and
        // Enter, Tab to the variant's line and Enter.
        EditProductVariantWidget *panel = sheet->sidePanel();
        QTRY_VERIFY(panel->isVisible());
        TAB_TO(QStringLiteral("Agregar producto"));
        press(Qt::Key_Return);
        MenuManagmentWidget *menu = shown<MenuManagmentWidget>(app.window);
        QVERIFY(menu);
        TAB_TO(QStringLiteral("Gaseosas"));
        press(Qt::Key_Return);
        QVERIFY(productsShown(menu));
        TAB_TO(QStringLiteral("1 - Gaseosa 500 ml"));
        press(Qt::Key_Return);
        QVERIFY(gone<MenuManagmentWidget>(app.window));
        QTRY_COMPARE(panel->rows().size(), 1);
        // Two of them, by the row's counter.
        CorvaneCountController *sodas = panel->rows().first()->counter();
        QTRY_VERIFY(sodas->isVisible());
        TAB_TO_WIDGET(sodas);
        press(Qt::Key_Up);
        QTRY_COMPARE(panel->model()->subOrderItems().first().quantity(), 2);
        TAB_TO(QStringLiteral("Agregar producto"));
        press(Qt::Key_Return);
        menu = shown<MenuManagmentWidget>(app.window);
        QVERIFY(menu);
        TAB_TO(QStringLiteral("Comidas"));
        press(Qt::Key_Return);
        QVERIFY(productsShown(menu));
        TAB_TO(QStringLiteral("3 - Milanesa con papas"));
        press(Qt::Key_Return);
        QVERIFY(gone<MenuManagmentWidget>(app.window));
        QTRY_COMPARE(panel->rows().size(), 2);

        // "Confirmar Suborden" sends the sub-order.
        TAB_TO(QStringLiteral("Confirmar Suborden"));
        press(Qt::Key_Return);
        QTRY_VERIFY(panel->model()->subOrderItems().isEmpty());
        QTRY_COMPARE(CvMoney::fromBackendNumber(
                         order(m_company.owner.token, orderId).value("order_subtotal").toDouble())
                         ->cents(),
                     1310000);
        QTRY_VERIFY(sheet->orderList() && sheet->orderList()->button(QStringLiteral("Cerrar orden")));

        // "Cerrar orden", then Enter again on "Cobrar".
        TAB_TO(QStringLiteral("Cerrar orden"));
        press(Qt::Key_Return);
        QTRY_COMPARE(sheet->model()->state(), OrderState::closed);
        QTRY_VERIFY(sheet->orderList()->button(QStringLiteral("Cobrar")));
        // The keyboard is on what comes next: "Cobrar".
        QTRY_COMPARE(focusName(), QStringLiteral("Cobrar"));
        press(Qt::Key_Return);
        PayOrderWidget *pay = shown<PayOrderWidget>(app.window);
        QVERIFY(pay);
        QTRY_COMPARE(pay->rows().size(), 1);

        // The dialog opens on its first field, the register: the hall's, by its arrows. Then, down
        // the form, 5,000 by card and 10,000 in cash for 13,100: 1,900 of change.
        QTRY_COMPARE(QApplication::focusWidget(), pay->registerDropDown()->focusProxy());
        CHOOSE(pay->registerDropDown(), m_place.hallRegister);
        CHOOSE(pay->rows().at(0)->methodDropDown(), m_methods.debit);
        TAB_TO_WIDGET(pay->rows().at(0)->amountField()->lineEdit());
        type(QStringLiteral("5000"));
        TAB_TO(QStringLiteral("Agregar método de pago"));
        press(Qt::Key_Return);
        QTRY_COMPARE(pay->rows().size(), 2);
        QTRY_VERIFY(pay->rows().at(1)->isVisible());
        CHOOSE(pay->rows().at(1)->methodDropDown(), m_methods.cash);
        TAB_TO_WIDGET(pay->rows().at(1)->amountField()->lineEdit());
        type(QStringLiteral("10000"));
        QTRY_COMPARE(pay->changeText(),
                     QStringLiteral("Vuelto: ") + CvMoney::fromCents(190000).toDisplayText());
        TAB_TO(QStringLiteral("Finalizar orden"));
        press(Qt::Key_Return);
        QVERIFY(gone<PayOrderWidget>(app.window));
        QTRY_VERIFY(!order(m_company.owner.token, orderId).value("paid_at").isNull());
        QTRY_VERIFY(sheet->orderList()->paidPanel());
        // The keyboard is back in the sheet, at its paid step.
        QTRY_VERIFY2(sheet->isAncestorOf(QApplication::focusWidget()), qPrintable(focusName()));

        // The ticket: "Imprimir Ticket de Control" in the paid order's panel.
        TAB_TO(QStringLiteral("Imprimir Ticket de Control"));
        press(Qt::Key_Return);
        QTRY_COMPARE(printed.size(), 1);

        // Escape closes the sheet; Shift+4: "Cajas".
        press(Qt::Key_Escape);
        QVERIFY(gone<OrderDetailWidget>(app.window));
        press(Qt::Key_4, Qt::ShiftModifier);
        CashRegistersWidget *cash = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (cash = qobject_cast<CashRegistersWidget *>(app.router()->currentPage())); },
            kPatience));

        // "Movimientos", its add button, and an income of 2,500.50 in cash.
        TAB_TO(QStringLiteral("Movimientos"));
        press(Qt::Key_Return);
        QTRY_COMPARE(cash->shownTab(), int(CashRegistersModel::movements));
        QTRY_VERIFY(cash->showsAddButton());
        TAB_TO_WIDGET(cash->floating()->addButton());
        press(Qt::Key_Return);
        auto *movement = shown<CrudCashRegisterMovementWidget>(app.window);
        QVERIFY(movement);
        // The keyboard starts on the type chosen, "Egreso"; Backtab goes to "Ingreso".
        QCOMPARE(focusName(), QStringLiteral("Egreso"));
        press(Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("Ingreso"));
        press(Qt::Key_Space);
        QTRY_COMPARE(movement->model()->choiceChipsValue(), QStringLiteral("Ingreso"));
        TAB_TO_WIDGET(movement->amountField()->lineEdit());
        type(QStringLiteral("2500,50"));
        CHOOSE(movement->methodDropDown(), m_methods.cash);
        CHOOSE(movement->registerDropDown(), m_place.hallRegister);
        TAB_TO_WIDGET(movement->commentField()->textEdit());
        type(QStringLiteral("Fondo de cambio"));
        TAB_TO(QStringLiteral("Crear movimiento"));
        press(Qt::Key_Return);
        QVERIFY(gone<CrudCashRegisterMovementWidget>(app.window));
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join('\n')));
        const QJsonArray movements = readRows(
            m_company.owner.token, "/CASH_REGISTER_MOVEMENTS?cash_register_id=eq." + m_place.hallRegister);
        QCOMPARE(movements.size(), 1);
        QCOMPARE(CvMoney::fromBackendNumber(
                     movements.first().toObject().value("cash_register_movement_amount").toDouble())
                     ->cents(),
                 250050);

        // "Arqueos": Tab to the open count's row, Enter opens its details.
        TAB_TO(QStringLiteral("Arqueos"));
        press(Qt::Key_Return);
        QTRY_COMPARE(cash->shownTab(), int(CashRegistersModel::counts));
        PagedListView *counts = cash->list(CashRegistersModel::counts);
        QTRY_VERIFY(counts->shownRowCount() == 1 && counts->rowAt(0)->isVisible());
        auto *countRow = qobject_cast<CashCountItemWidget *>(counts->rowAt(0));
        QVERIFY(countRow);
        TAB_UNTIL([&](QWidget *at) { return at && (at == countRow || countRow->isAncestorOf(at)); },
                  QStringLiteral("the count's row"));
        press(Qt::Key_Return);
        CashCountDetailsWidget *details = shown<CashCountDetailsWidget>(app.window);
        QVERIFY(details);
        QTRY_COMPARE(details->ordersTable()->view()->model()->rowCount(), 1);

        // Past the orders table, one stop: "Agregar" a counted line twice, cash and card, each by
        // its drop-down's arrow and its amount; a comment; "Finalizar arqueo" and the question's
        // answer. Counted: 20,000 + 10,000 + 2,500.50 - 1,900 in cash, 5,000 by card.
        CashCountClosingWidget *closing = details->closing();
        TAB_TO(QStringLiteral("Agregar"));
        press(Qt::Key_Return);
        QTRY_COMPARE(closing->rows().size(), 1);
        QTRY_VERIFY(closing->rows().at(0)->isVisible());
        CHOOSE(closing->rows().at(0)->methodDropDown(), m_methods.cash);
        TAB_TO_WIDGET(closing->rows().at(0)->amountField()->lineEdit());
        type(QStringLiteral("30600,50"));
        TAB_TO(QStringLiteral("Agregar"));
        press(Qt::Key_Return);
        QTRY_COMPARE(closing->rows().size(), 2);
        QTRY_VERIFY(closing->rows().at(1)->isVisible());
        CHOOSE(closing->rows().at(1)->methodDropDown(), m_methods.debit);
        TAB_TO_WIDGET(closing->rows().at(1)->amountField()->lineEdit());
        type(QStringLiteral("5000"));
        QTRY_COMPARE(closing->totalText(), CvMoney::fromCents(3560050).toDisplayText());
        QTRY_COMPARE(closing->differenceText(), CvMoney().toDisplayText());
        TAB_TO_WIDGET(closing->commentField()->textEdit());
        type(QStringLiteral("Cierre del turno"));
        TAB_TO(QStringLiteral("Finalizar arqueo"));
        press(Qt::Key_Return);
        TAB_TO(QStringLiteral("Confirmar"));
        press(Qt::Key_Return);
        QVERIFY(gone<CashCountDetailsWidget>(app.window));
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join('\n')));
        const QJsonObject closed = cashCount(m_company.owner.token, m_count);
        QVERIFY(!closed.value("closed_at").isNull());
        QCOMPARE(CvMoney::fromBackendNumber(closed.value("total_user").toDouble())->cents(), 3560050);
        QCOMPARE(CvMoney::fromBackendNumber(closed.value("difference").toDouble())->cents(), 0);
        QCOMPARE(closed.value("final_comment").toString(), QStringLiteral("Cierre del turno"));

        // The ticket again, from the closed count: its row, the orders table (one stop; the arrows
        // are on its first order), Enter on the order, and the ticket from its sheet.
        QTRY_VERIFY((countRow = qobject_cast<CashCountItemWidget *>(counts->rowAt(0))) &&
                    countRow->isClosed() && countRow->isVisible());
        // After the closing the keyboard is on the count's row, made anew with the list.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(countRow->row()));
        TAB_UNTIL([&](QWidget *at) { return at && (at == countRow || countRow->isAncestorOf(at)); },
                  QStringLiteral("the closed count's row"));
        press(Qt::Key_Return);
        details = shown<CashCountDetailsWidget>(app.window);
        QVERIFY(details);
        QTRY_COMPARE(details->ordersTable()->view()->model()->rowCount(), 1);
        TAB_TO_WIDGET(details->ordersTable()->view());
        press(Qt::Key_Return);
        sheet = shown<OrderDetailWidget>(app.window);
        QVERIFY(sheet);
        QCOMPARE(sheet->model()->orderId(), orderId);
        QTRY_VERIFY(sheet->orderList() && sheet->orderList()->paidPanel());
        TAB_TO(QStringLiteral("Imprimir Ticket de Control"));
        press(Qt::Key_Return);
        QTRY_COMPARE(printed.size(), 2);
        QVERIFY(!printed.last().isEmpty());
        press(Qt::Key_Escape);
        QVERIFY(gone<OrderDetailWidget>(app.window));
        press(Qt::Key_Escape);
        QVERIFY(gone<CashCountDetailsWidget>(app.window));
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join('\n')));
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    Company m_company;
    Place m_place;
    QString m_client;
    Methods m_methods;
    QString m_count;
};

VELMORA_TEST(TestServiceByKeyboard)
#include "tst_service_by_keyboard.moc"
