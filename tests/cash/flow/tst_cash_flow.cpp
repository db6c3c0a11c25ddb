// The cash registers page in a real window against the seeded stand-in.
//
// A company registered for this program keeps its counts apart from every other program that
// shares the stand-in. Through the page's own dialogs a count is opened with an amount with
// cents, an income and an expense are recorded, two orders are paid in cash (with change) and by
// card through the real payment dialog, and the count is closed from its details with counted
// amounts three quarters of a peso short. The stand-in's count row holds the totals and the
// difference to the cent, and the list shows the count closed with that difference. A second
// open count on the register, a zero or unreadable movement and a second closing are refused with
// their messages and change nothing. Money is compared in whole cents.
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_screens.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_data_table.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/util/cv_money.h"
#include "sales_setup.h"
#include "screens/cash/cash_count_closing_widget.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/cash/crud_cash_count_widget.h"
#include "screens/cash/crud_cash_register_movement_widget.h"
#include "screens/orders/pay_order_request.h"
#include "screens/orders/pay_order_widget.h"
#include "session/screen_requests.h"
#include "support/branch_entry.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "test_backend.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/shared/open_count_model.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace flows;
using namespace velmora::test;

namespace {

qint64 cents(const QJsonObject &row, const char *key)
{
    const QJsonValue value = row.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined())
        return 0;
    return CvMoney::fromBackendNumber(value.toDouble()).value_or(CvMoney()).cents();
}

QString shownMoney(qint64 amount)
{
    return CvMoney::fromCents(amount).toDisplayText();
}

RecordDialogFrame *frameOf(QWidget *fields)
{
    for (QWidget *up = fields; up; up = up->parentWidget())
        if (auto *frame = qobject_cast<RecordDialogFrame *>(up))
            return frame;
    return nullptr;
}

} // namespace

class TestCashFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        m_company = registerCompany(QStringLiteral("arqueo"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
        m_place = populatedBranch(m_company, QStringLiteral("Salón arqueos"), 2);
        QVERIFY2(m_place.error.isEmpty(), qPrintable(m_place.error));
        m_methods = paymentMethods(m_company.owner.token, m_company.companyId);
        QVERIFY(!m_methods.cash.isEmpty() && !m_methods.change.isEmpty() && !m_methods.debit.isEmpty());
        for (const QJsonValue &table : readRows(
                 m_company.owner.token, "/TABLES?sector_id=eq." + m_place.hallSector + "&order=table_number"))
            m_tables.append(table.toObject().value(QStringLiteral("table_id")).toString());
        QVERIFY(m_tables.size() >= 2);

        QVERIFY(enterBranch(m_session, m_company.owner, m_place.userRoleId, m_place.branchId));
        registerScreens(*m_session, &m_window);
        m_page = new CashRegistersWidget(*m_session, &m_window);
        auto *column = new QVBoxLayout(&m_window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_page);
        m_window.resize(1280, 860);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window, kPatience));
    }

    void cleanupTestCase() { m_window.hide(); }

    void countOpenedMovedPaidAndClosed()
    {
        const QString token = m_company.owner.token;
        m_session.prompts.confirmAnswer = true;

        // "Arqueos": the add button opens "Nuevo Arqueo de Caja"; 15000,50 in the hall's register.
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        QTRY_COMPARE(m_page->shownTab(), int(CashRegistersModel::counts));
        QTRY_VERIFY(m_page->showsAddButton());
        PagedListView *counts = m_page->list(CashRegistersModel::counts);
        QTRY_VERIFY(counts->showsPlaceholder());
        pressAdd();
        CrudCashCountWidget *open = shown<CrudCashCountWidget>(&m_window);
        QVERIFY(open);
        open->registerDropDown()->pick(m_place.hallRegister);
        typeInto(open->amountField(), QStringLiteral("15000,50"));
        typeInto(open->commentField(), QStringLiteral("Turno noche"));
        QTest::mouseClick(frameOf(open)->mainButton(), Qt::LeftButton);
        QVERIFY(gone<CrudCashCountWidget>(&m_window));
        QVERIFY2(m_session.prompts.errors.isEmpty(), qPrintable(m_session.prompts.errors.value(0).text));
        m_count =
            idAt(token, "/CASH_COUNTS?cash_register_id=eq." + m_place.hallRegister + "&closed_at=is.null",
                 "cash_count_id");
        QVERIFY(!m_count.isEmpty());
        QCOMPARE(cents(cashCount(token, m_count), "initial_amount"), 1500050);
        QTRY_COMPARE(counts->shownRowCount(), 1);

        // "Movimientos": an income of 2500,25 and an expense of 1000 in cash.
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::movements), Qt::LeftButton);
        QTRY_COMPARE(m_page->shownTab(), int(CashRegistersModel::movements));
        recordMovement(true, QStringLiteral("2500,25"), QStringLiteral("Fondo de cambio"));
        recordMovement(false, QStringLiteral("1000"), QStringLiteral("Compra de hielo"));
        PagedListView *movements = m_page->list(CashRegistersModel::movements);
        QTRY_COMPARE(movements->shownRowCount(), 2);

        // Two orders of 13,100, paid through the payment dialog: 15,000 in cash (1,900 of
        // change), and by card.
        payOrder(m_tables.at(0), {{m_methods.cash, QStringLiteral("15000")}});
        payOrder(m_tables.at(1), {{m_methods.debit, QStringLiteral("13100")}});

        QJsonObject row = cashCount(token, m_count);
        const qint64 income = 250025 + 1500000 + 1310000;
        const qint64 egress = 100000 + 190000;
        QCOMPARE(cents(row, "income_system"), income);
        QCOMPARE(cents(row, "egress_system"), egress);
        QCOMPARE(cents(row, "total_system"), 1500050 + income - egress);

        // The sales list shows both orders once started again.
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::sales), Qt::LeftButton);
        QTRY_VERIFY(!m_page->showsAddButton());
        runSync(m_page->model()->restart(CashRegistersModel::sales));
        QTRY_COMPARE(m_page->list(CashRegistersModel::sales)->shownRowCount(), 2);

        // The count's details: the system's figures and their breakdown, the change a line of its
        // own under the expenses, so that each side's lines add up to its header.
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        runSync(m_page->model()->restart(CashRegistersModel::counts));
        QTRY_COMPARE(counts->shownRowCount(), 1);
        auto *item = qobject_cast<CashCountItemWidget *>(counts->rowAt(0));
        QVERIFY(item && !item->isClosed());
        QTest::mouseClick(item->row(), Qt::LeftButton);
        CashCountDetailsWidget *details = shown<CashCountDetailsWidget>(&m_window);
        QVERIFY(details);
        QTRY_VERIFY(!details->incomeLines().isEmpty());
        // The view's lines come in no set order, nor do the methods drawn from them.
        QStringList incomeLines = details->incomeLines();
        incomeLines.sort();
        QCOMPARE(incomeLines, (QStringList{QStringLiteral("Efectivo: ") + shownMoney(250025 + 1500000),
                                           QStringLiteral("Tarjeta de débito: ") + shownMoney(1310000)}));
        QStringList egressLines = details->egressLines();
        egressLines.sort();
        QCOMPARE(egressLines, (QStringList{QStringLiteral("Efectivo: ") + shownMoney(-100000),
                                           QStringLiteral("Vuelto: ") + shownMoney(-190000)}));
        QTRY_COMPARE(details->ordersTable()->view()->model()->rowCount(), 2);

        // Counted: 29,600 in cash and 13,100 by card, 0.75 short of the system's 42,700.75.
        CashCountClosingWidget *closing = details->closing();
        QTest::mouseClick(closing->addButton(), Qt::LeftButton);
        QTRY_COMPARE(closing->rows().size(), 1);
        closing->rows().at(0)->methodDropDown()->pick(m_methods.cash);
        QTRY_COMPARE(closing->rows().size(), 1);
        typeInto(closing->rows().at(0)->amountField(), QStringLiteral("29600"));
        QTest::mouseClick(closing->addButton(), Qt::LeftButton);
        QTRY_COMPARE(closing->rows().size(), 2);
        closing->rows().at(1)->methodDropDown()->pick(m_methods.debit);
        QTRY_COMPARE(closing->rows().size(), 2);
        typeInto(closing->rows().at(1)->amountField(), QStringLiteral("13100,00"));
        QTRY_COMPARE(closing->totalText(), shownMoney(4270000));
        QTRY_COMPARE(closing->differenceText(), shownMoney(-75));
        typeInto(closing->commentField(), QStringLiteral("Faltan 75 centavos"));
        QTest::mouseClick(closing->finishButton(), Qt::LeftButton);
        QVERIFY(gone<CashCountDetailsWidget>(&m_window));
        QVERIFY2(m_session.prompts.errors.isEmpty(), qPrintable(m_session.prompts.errors.value(0).text));

        // The stand-in's count row, to the cent.
        row = cashCount(token, m_count);
        QVERIFY(!row.value(QStringLiteral("closed_at")).isNull());
        QCOMPARE(cents(row, "total_user"), 4270000);
        QCOMPARE(cents(row, "total_system"), 4270075);
        QCOMPARE(cents(row, "difference"), -75);
        QCOMPARE(row.value(QStringLiteral("final_comment")).toString(), QStringLiteral("Faltan 75 centavos"));
        QCOMPARE(row.value(QStringLiteral("closed_by")).toString(), m_place.userRoleId);
        QMap<QString, qint64> counted;
        for (const QJsonValue &line :
             readRows(token, "/CASH_COUNT_PAYMENT_METHODS?cash_count_id=eq." + m_count))
            counted.insert(line.toObject().value(QStringLiteral("payment_method_id")).toString(),
                           cents(line.toObject(), "payment_method_amount"));
        QCOMPARE(counted, (QMap<QString, qint64>{{m_methods.cash, 2960000}, {m_methods.debit, 1310000}}));

        // The list started again when the details closed: the count is closed with its difference.
        QTRY_VERIFY((item = qobject_cast<CashCountItemWidget *>(counts->rowAt(0))) && item->isClosed());
        QCOMPARE(CvMoney::fromBackendNumber(item->count().difference())->cents(), -75);
        QVERIFY(item->findChildren<QLabel *>().size() > 0);
        QStringList texts;
        for (QLabel *label : item->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Cerrado")) && texts.contains(shownMoney(-75)),
                 qPrintable(texts.join(" | ")));

        // The closed count's details show what was stored.
        QTest::mouseClick(item->row(), Qt::LeftButton);
        details = shown<CashCountDetailsWidget>(&m_window);
        QVERIFY(details);
        QTRY_COMPARE(details->closing()->storedLines().size(), 2);
        QVERIFY(!details->closing()->finishButton());
        QCOMPARE(details->closing()->differenceText(), shownMoney(-75));
        QTest::mouseClick(details->closeButton(), Qt::LeftButton);
        QVERIFY(gone<CashCountDetailsWidget>(&m_window));
    }

    // Each refusal keeps what the stand-in holds: a second open count on a register, movements
    // of zero or of an amount that is not one, and a second closing.
    void refusalsChangeNothing()
    {
        QVERIFY(!m_count.isEmpty());
        const QString token = m_company.owner.token;
        const QString countsQuery = "/CASH_COUNTS?branch_id=eq." + m_place.branchId + "&order=cash_count_id";
        const QString movementsQuery =
            "/CASH_REGISTER_MOVEMENTS?branch_id=eq." + m_place.branchId + "&order=cash_register_movement_id";

        // A count is open again on the hall's register; a second one is refused by the dialog's send.
        const QString again =
            openCashCount(token, m_place.userRoleId, m_place.hallRegister, QStringLiteral("100"));
        QVERIFY(!again.isEmpty());
        QByteArray before = snapshot(token, countsQuery);
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        QTRY_VERIFY(m_page->showsAddButton());
        m_session.prompts.errors.clear();
        pressAdd();
        CrudCashCountWidget *open = shown<CrudCashCountWidget>(&m_window);
        QVERIFY(open);
        open->registerDropDown()->pick(m_place.hallRegister);
        typeInto(open->amountField(), QStringLiteral("50"));
        QTest::mouseClick(frameOf(open)->mainButton(), Qt::LeftButton);
        QTRY_COMPARE(m_session.prompts.errors.size(), 1);
        QCOMPARE(m_session.prompts.errors.first().text,
                 QStringLiteral("La caja ya tiene un arqueo abierto."));
        QVERIFY(open->isVisible());
        // An opening amount that is not one is refused in the field, before anything is sent.
        typeInto(open->amountField(), QStringLiteral("50,5,5"));
        QTest::mouseClick(frameOf(open)->mainButton(), Qt::LeftButton);
        QTRY_VERIFY(open->amountField()->errorText().has_value());
        QCOMPARE(m_session.prompts.errors.size(), 1);
        runSync(frameOf(open)->requestClose());
        QVERIFY(gone<CrudCashCountWidget>(&m_window));
        QCOMPARE(snapshot(token, countsQuery), before);

        // A movement of 0 is refused by the stand-in; one that does not read, by the field.
        before = snapshot(token, movementsQuery);
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::movements), Qt::LeftButton);
        QTRY_COMPARE(m_page->shownTab(), int(CashRegistersModel::movements));
        m_session.prompts.errors.clear();
        pressAdd();
        auto *movement = shown<CrudCashRegisterMovementWidget>(&m_window);
        QVERIFY(movement);
        movement->methodDropDown()->pick(m_methods.cash);
        movement->registerDropDown()->pick(m_place.hallRegister);
        typeInto(movement->amountField(), QStringLiteral("0"));
        QTest::mouseClick(frameOf(movement)->mainButton(), Qt::LeftButton);
        QTRY_COMPARE(m_session.prompts.errors.size(), 1);
        QCOMPARE(m_session.prompts.errors.first().text,
                 QStringLiteral("El importe del movimiento debe ser distinto de cero."));
        for (const QString &unreadable :
             {QStringLiteral("12,3,4"), QStringLiteral("-250"), QStringLiteral("abc")}) {
            typeInto(movement->amountField(), unreadable);
            QTest::mouseClick(frameOf(movement)->mainButton(), Qt::LeftButton);
            QTRY_VERIFY2(movement->amountField()->errorText().has_value(), qPrintable(unreadable));
        }
        QCOMPARE(m_session.prompts.errors.size(), 1);
        runSync(frameOf(movement)->requestClose());
        QVERIFY(gone<CrudCashRegisterMovementWidget>(&m_window));
        QCOMPARE(snapshot(token, movementsQuery), before);

        // Sent as text past any client, an amount that is not a number is refused all the same.
        ApiRequest raw = restRequest(QStringLiteral("rawMovement"), ApiCallType::POST,
                                     QStringLiteral("/CASH_REGISTER_MOVEMENTS"), token)
                             .roleHeader(m_place.userRoleId)
                             .body(OrderedJson::object({{"cash_register_id", m_place.hallRegister},
                                                        {"payment_method_id", m_methods.cash},
                                                        {"cash_register_movement_amount", "12,5"},
                                                        {"created_by", m_place.userRoleId},
                                                        {"branch_id", m_place.branchId}}));
        const ApiCallResponse refused = runSync(raw.send(standIn()));
        QVERIFY2(refused.statusCode == 400, qPrintable(describe(refused)));
        QCOMPARE(snapshot(token, movementsQuery), before);

        // Closing the closed count again.
        before = snapshot(token, countsQuery);
        const QByteArray countedBefore = snapshot(token, "/CASH_COUNT_PAYMENT_METHODS?cash_count_id=eq." +
                                                             m_count + "&order=payment_method_id");
        PostCloseCashCountCall::Args close;
        close.supabaseAccessToken = token;
        close.pCashCountPaymentMethodsJson =
            QList<OrderedJson>{OrderedJson::object({{"cash_count_id", m_count},
                                                    {"payment_method_id", m_methods.cash},
                                                    {"payment_method_amount", 1.0}})};
        close.pFinalCommnet = QStringLiteral("Otra vez");
        close.pCashCountId = m_count;
        close.userRoleId = m_place.userRoleId;
        const ApiCallResponse twice = run(CashRegistersGroup::postCloseCashCountCall, close);
        VERIFY_REFUSED(twice);
        QCOMPARE(errorMessage(twice), QStringLiteral("El arqueo de caja ya está cerrado."));
        QCOMPARE(snapshot(token, countsQuery), before);
        QCOMPARE(snapshot(token, "/CASH_COUNT_PAYMENT_METHODS?cash_count_id=eq." + m_count +
                                     "&order=payment_method_id"),
                 countedBefore);
    }

    // "Nuevo movimiento" says, as the payment's dialog does, when the register chosen has no open
    // count, before anything is saved: the main register has none, the hall's has the count opened
    // above.
    void aMovementSaysWhenItsRegisterHasNoOpenCount()
    {
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::movements), Qt::LeftButton);
        QTRY_COMPARE(m_page->shownTab(), int(CashRegistersModel::movements));
        pressAdd();
        auto *movement = shown<CrudCashRegisterMovementWidget>(&m_window);
        QVERIFY(movement);
        QVERIFY(!movement->noOpenCountNote()->isVisible());
        movement->registerDropDown()->pick(m_place.mainRegister);
        QTRY_VERIFY(movement->noOpenCountNote()->isVisible());
        QCOMPARE(movement->noOpenCountNote()->text(),
                 OpenCountModel::noOpenCountNotice(QStringLiteral("El movimiento")));
        movement->registerDropDown()->pick(m_place.hallRegister);
        QTRY_COMPARE(movement->model()->openCount()->state(), OpenCountModel::State::open);
        QVERIFY(!movement->noOpenCountNote()->isVisible());
        runSync(frameOf(movement)->requestClose());
        QVERIFY(gone<CrudCashRegisterMovementWidget>(&m_window));
    }

    // The closing of the count left open above cannot slip: "Finalizar arqueo" with nothing
    // counted says so and sends nothing; with a counted row it asks once, showing the
    // difference, and a no leaves the count open; "Eliminar" stands apart from it; a press
    // outside the details with typed amounts asks before they go, and a no keeps them.
    void closingCannotSlip()
    {
        const QString token = m_company.owner.token;
        const QString open =
            idAt(token, "/CASH_COUNTS?cash_register_id=eq." + m_place.hallRegister + "&closed_at=is.null",
                 "cash_count_id");
        QVERIFY(!open.isEmpty());
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        runSync(m_page->model()->restart(CashRegistersModel::counts));
        PagedListView *counts = m_page->list(CashRegistersModel::counts);
        QTRY_VERIFY(counts->shownRowCount() > 0);
        auto *item = qobject_cast<CashCountItemWidget *>(counts->rowAt(0));
        QVERIFY(item && !item->isClosed());
        QCOMPARE(item->count().cashCountId(), open);
        QTest::mouseClick(item->row(), Qt::LeftButton);
        CashCountDetailsWidget *details = shown<CashCountDetailsWidget>(&m_window);
        QVERIFY(details);
        CashCountClosingWidget *closing = details->closing();
        m_session.prompts.errors.clear();
        m_session.prompts.questions.clear();
        m_session.prompts.confirmAnswer = false;

        QTest::mouseClick(closing->finishButton(), Qt::LeftButton);
        QTRY_COMPARE(m_session.prompts.errors.size(), 1);
        QCOMPARE(m_session.prompts.errors.first().title, QStringLiteral("Nada contado"));
        QVERIFY(m_session.prompts.questions.isEmpty());

        // "Eliminar" lies well below "Finalizar arqueo", past a rule.
        const QRect finish = closing->finishButton()->geometry();
        const QRect remove = closing->deleteButton()->geometry();
        QVERIFY2(remove.top() - finish.bottom() >= 36,
                 qPrintable(QStringLiteral("%1 below").arg(remove.top() - finish.bottom())));

        QTest::mouseClick(closing->addButton(), Qt::LeftButton);
        QTRY_COMPARE(closing->rows().size(), 1);
        closing->rows().at(0)->methodDropDown()->pick(m_methods.cash);
        QTRY_COMPARE(closing->rows().size(), 1);
        typeInto(closing->rows().at(0)->amountField(), QStringLiteral("90"));
        QTRY_COMPARE(closing->differenceText(), shownMoney(-1000));
        QTest::mouseClick(closing->finishButton(), Qt::LeftButton);
        QTRY_COMPARE(m_session.prompts.questions.size(), 1);
        QCOMPARE(m_session.prompts.questions.first().title, QStringLiteral("Finalizar arqueo"));
        QVERIFY2(m_session.prompts.questions.first().text.contains(shownMoney(-1000)),
                 qPrintable(m_session.prompts.questions.first().text));
        QTRY_VERIFY(!closing->finishButton()->isLoading());
        QVERIFY(details->isVisible());
        QVERIFY(cashCount(token, open).value(QStringLiteral("closed_at")).isNull());

        // A press outside the card asks the close question; a no keeps the typed amounts.
        QTest::mouseClick(details, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_COMPARE(m_session.prompts.questions.size(), 2);
        QCOMPARE(m_session.prompts.questions.last().title, QStringLiteral("Hay información sin guardar"));
        QVERIFY(details->isVisible());
        QCOMPARE(closing->rows().size(), 1);
        QCOMPARE(closing->totalText(), shownMoney(9000));
        // A yes closes the details, and nothing was sent.
        m_session.prompts.confirmAnswer = true;
        QTest::mouseClick(details, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(gone<CashCountDetailsWidget>(&m_window));
        QCOMPARE(m_session.prompts.questions.size(), 3);
        QVERIFY(cashCount(token, open).value(QStringLiteral("closed_at")).isNull());
    }

    // Two people at once: the cashier is asked to finish the count, and while the question shows
    // the owner, from a device of her own, records an expense of 2,000 from the same register. The
    // closing the cashier confirms is refused in words; the details read the count again and show
    // the new system total, and she is asked again with the new difference; confirming stores the
    // difference that second question showed.
    void closingAskedAgainAfterAMovement()
    {
        const QString token = m_company.owner.token;
        const QString open =
            idAt(token, "/CASH_COUNTS?cash_register_id=eq." + m_place.hallRegister + "&closed_at=is.null",
                 "cash_count_id");
        QVERIFY(!open.isEmpty());
        const qint64 system = cents(cashCount(token, open), "total_system");
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        runSync(m_page->model()->restart(CashRegistersModel::counts));
        PagedListView *counts = m_page->list(CashRegistersModel::counts);
        QTRY_VERIFY(counts->shownRowCount() > 0);
        auto *item = qobject_cast<CashCountItemWidget *>(counts->rowAt(0));
        QVERIFY(item && !item->isClosed());
        QCOMPARE(item->count().cashCountId(), open);
        QTest::mouseClick(item->row(), Qt::LeftButton);
        CashCountDetailsWidget *details = shown<CashCountDetailsWidget>(&m_window);
        QVERIFY(details);
        CashCountClosingWidget *closing = details->closing();

        // Counted: exactly what the system expects.
        QTest::mouseClick(closing->addButton(), Qt::LeftButton);
        QTRY_COMPARE(closing->rows().size(), 1);
        closing->rows().at(0)->methodDropDown()->pick(m_methods.cash);
        QTRY_COMPARE(closing->rows().size(), 1);
        typeInto(closing->rows().at(0)->amountField(),
                 QStringLiteral("%1.%2").arg(system / 100).arg(system % 100, 2, 10, QLatin1Char('0')));
        QTRY_COMPARE(closing->differenceText(), shownMoney(0));

        m_session.prompts.errors.clear();
        m_session.prompts.questions.clear();
        m_session.prompts.confirmAnswer = true;
        // What the details showed at each question: the system's total and the difference.
        QStringList shownAtQuestion;
        int moved = 0;
        const QPointer<CashCountDetailsWidget> view(details);
        m_session.prompts.holdAnswers = [&, view]() -> QCoro::Task<> {
            if (view)
                shownAtQuestion << view->systemFigures().value(2) + QStringLiteral(" | ") +
                                       view->closing()->differenceText();
            if (shownAtQuestion.size() > 1)
                co_return;
            const ApiRequest expense =
                restRequest(QStringLiteral("otherPersonsMovement"), ApiCallType::POST,
                            QStringLiteral("/CASH_REGISTER_MOVEMENTS"), token)
                    .roleHeader(m_place.userRoleId)
                    .body(OrderedJson::object({{"cash_register_id", m_place.hallRegister},
                                               {"payment_method_id", m_methods.cash},
                                               {"cash_register_movement_amount", -2000.0},
                                               {"cash_register_movement_comment", "Proveedor"},
                                               {"created_by", m_place.userRoleId},
                                               {"branch_id", m_place.branchId}}));
            const ApiCallResponse saved = co_await expense.send(standIn());
            moved = saved.statusCode;
        };
        QTest::mouseClick(closing->finishButton(), Qt::LeftButton);
        QVERIFY(gone<CashCountDetailsWidget>(&m_window));
        m_session.prompts.holdAnswers = {};
        QVERIFY2(moved >= 200 && moved < 300, qPrintable(QString::number(moved)));

        // Asked, refused in words, asked again with what is true now.
        QCOMPARE(m_session.prompts.questions.size(), 2);
        QVERIFY2(m_session.prompts.questions.first().text.contains(
                     QStringLiteral("Sistema: %1. Contado: %1. Diferencia: $0. ").arg(shownMoney(system))),
                 qPrintable(m_session.prompts.questions.first().text));
        QCOMPARE(m_session.prompts.errors.size(), 1);
        QCOMPARE(m_session.prompts.errors.first().text,
                 QStringLiteral("El total del sistema del arqueo cambió mientras tanto; revisa la nueva "
                                "diferencia antes de finalizarlo."));
        QVERIFY2(
            m_session.prompts.questions.last().text.contains(
                QStringLiteral("Sistema: %1. Contado: %2. Diferencia: %3. Sobran %3 respecto del sistema.")
                    .arg(shownMoney(system - 200000), shownMoney(system), shownMoney(200000))),
            qPrintable(m_session.prompts.questions.last().text));
        QCOMPARE(shownAtQuestion,
                 (QStringList{shownMoney(system) + QStringLiteral(" | ") + shownMoney(0),
                              shownMoney(system - 200000) + QStringLiteral(" | ") + shownMoney(200000)}));

        // Stored: what the second question showed.
        const QJsonObject row = cashCount(token, open);
        QVERIFY(!row.value(QStringLiteral("closed_at")).isNull());
        QCOMPARE(cents(row, "total_system"), system - 200000);
        QCOMPARE(cents(row, "total_user"), system);
        QCOMPARE(cents(row, "difference"), 200000);
    }

    // Below 767 wide the lists keep their main columns and the details switch between their two
    // panels; from 767 both panels show and the toggle only hides the details.
    void narrowWindow()
    {
        QTest::mouseClick(m_page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        PagedListView *counts = m_page->list(CashRegistersModel::counts);
        QTRY_VERIFY(counts->shownRowCount() > 0);
        m_window.resize(700, 860);
        QTRY_VERIFY(!m_page->isWide());
        QVERIFY(!m_page->titles(CashRegistersModel::counts)->isWide());
        QVERIFY(!qobject_cast<CashCountItemWidget *>(counts->rowAt(0))->row()->isWide());
        QTest::mouseClick(qobject_cast<CashCountItemWidget *>(counts->rowAt(0))->row(), Qt::LeftButton);
        CashCountDetailsWidget *details = shown<CashCountDetailsWidget>(&m_window);
        QVERIFY(details);
        QTRY_VERIFY(details->showsDetailsPanel() && !details->showsListsPanel());
        QTest::mouseClick(details->panelToggle(), Qt::LeftButton);
        QTRY_VERIFY(!details->showsDetailsPanel() && details->showsListsPanel());
        m_window.resize(1280, 860);
        QTRY_VERIFY(details->showsListsPanel() && !details->showsDetailsPanel());
        QTest::mouseClick(details->panelToggle(), Qt::LeftButton);
        QTRY_VERIFY(details->showsDetailsPanel() && details->showsListsPanel());
        QTest::keyClick(details, Qt::Key_Escape);
        QVERIFY(gone<CashCountDetailsWidget>(&m_window));
        QTRY_VERIFY(m_page->isWide() && m_page->titles(CashRegistersModel::counts)->isWide());
    }

private:
    // The add button, once the action of its last press has ended.
    void pressAdd()
    {
        auto *add = qobject_cast<CorvaneIconButton *>(m_page->floating()->addButton());
        QVERIFY(add);
        QTRY_VERIFY(!add->isLoading());
        QTest::mouseClick(add, Qt::LeftButton);
    }

    void recordMovement(bool income, const QString &amount, const QString &comment)
    {
        m_session.prompts.errors.clear();
        pressAdd();
        auto *movement = shown<CrudCashRegisterMovementWidget>(&m_window);
        QVERIFY(movement);
        if (income)
            QTest::mouseClick(movement->typeChips()->chip(0), Qt::LeftButton);
        QTRY_COMPARE(movement->model()->choiceChipsValue(),
                     income ? QStringLiteral("Ingreso") : QStringLiteral("Egreso"));
        typeInto(movement->amountField(), amount);
        movement->methodDropDown()->pick(m_methods.cash);
        movement->registerDropDown()->pick(m_place.hallRegister);
        typeInto(movement->commentField(), comment);
        QTest::mouseClick(frameOf(movement)->mainButton(), Qt::LeftButton);
        QVERIFY(gone<CrudCashRegisterMovementWidget>(&m_window));
        QVERIFY2(m_session.prompts.errors.isEmpty(), qPrintable(m_session.prompts.errors.value(0).text));
    }

    void payOrder(const QString &tableId, const QList<QPair<QString, QString>> &lines)
    {
        const QString orderId = tableOrder(m_session->api(), m_place, tableId, true);
        QVERIFY(!orderId.isEmpty());
        const qint64 total = cents(order(m_company.owner.token, orderId), "total");
        PayOrderRequest request{
            .orderId = orderId, .total = CvMoney::fromCents(total), .sectorId = m_place.hallSector};
        auto paying = m_session->requests().open(request);
        PayOrderWidget *pay = shown<PayOrderWidget>(&m_window);
        QVERIFY(pay);
        QTRY_COMPARE(pay->rows().size(), 1);
        for (int index = 0; index < lines.size(); ++index) {
            if (index > 0) {
                QTest::mouseClick(pay->addButton(), Qt::LeftButton);
                QTRY_COMPARE(pay->rows().size(), index + 1);
            }
            pay->rows().at(index)->methodDropDown()->pick(lines.at(index).first);
            QTRY_COMPARE(pay->model()->lines().at(index).paymentMethodId,
                         std::optional<QString>(lines.at(index).first));
            QTRY_COMPARE(pay->rows().size(), index + 1);
            typeInto(pay->rows().at(index)->amountField(), lines.at(index).second);
        }
        pay->registerDropDown()->pick(m_place.hallRegister);
        QTRY_VERIFY(frameOf(pay)->mainButton()->isEnabled());
        QTest::mouseClick(frameOf(pay)->mainButton(), Qt::LeftButton);
        QVERIFY(gone<PayOrderWidget>(&m_window));
        runSync(std::move(paying));
        QVERIFY2(m_session.prompts.errors.isEmpty(), qPrintable(m_session.prompts.errors.value(0).text));
        QCOMPARE(order(m_company.owner.token, orderId).value(QStringLiteral("cash_count_id")).toString(),
                 m_count);
    }

    Company m_company;
    Place m_place;
    Methods m_methods;
    QStringList m_tables;
    QString m_count;
    TestSession m_session;
    QWidget m_window;
    CashRegistersWidget *m_page = nullptr;
};

VELMORA_TEST(TestCashFlow)
#include "tst_cash_flow.moc"
