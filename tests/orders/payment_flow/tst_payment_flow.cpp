// Payment, discounts and simple orders through their real dialogs against the seeded stand-in.
//
// A company registered for this program keeps the table orders apart from every other program
// that shares the stand-in: one order is closed, discounted and paid in parts with change from
// its detail sheet, and three payments the backend refuses (twice, short, with a role of another
// branch) change nothing. The simple order needs clients with a loyalty balance, which only the
// demo company has; it is sold in "Sucursal Norte", whose registers no other program uses, so
// that the register's count moves by this sale alone. Money is compared in whole cents.
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "app_screens.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/app_settings.h"
#include "backend/schema/util/order_state.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/util/amount_text.h"
#include "kit/util/cv_money.h"
#include "sales_setup.h"
#include "screens/clients/search_client_item_widget.h"
#include "screens/clients/search_clients_widget.h"
#include "screens/orders/create_simple_order_request.h"
#include "screens/orders/create_simple_order_widget.h"
#include "screens/orders/discounts_simple_widget.h"
#include "screens/orders/discounts_widget.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/paid_order_panel_widget.h"
#include "screens/orders/pay_order_request.h"
#include "screens/orders/pay_order_widget.h"
#include "screens/orders/select_client_widget.h"
#include "session/screen_requests.h"
#include "support/branch_entry.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "test_backend.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace flows;
using namespace velmora::test;

namespace {

// An amount as the backend answers it, in whole cents; absent or null reads as 0.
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

// The frame around a dialog's fields.
RecordDialogFrame *frameOf(QWidget *fields)
{
    for (QWidget *up = fields; up; up = up->parentWidget())
        if (auto *frame = qobject_cast<RecordDialogFrame *>(up))
            return frame;
    return nullptr;
}

QCoro::Task<> countCall(int *calls)
{
    ++*calls;
    co_return;
}

// Closes the detail sheet with whichever close control its state shows.
void closeSheet(OrderDetailWidget *sheet)
{
    for (const QString &name : {QStringLiteral("titleCloseButton"), QStringLiteral("cornerCloseButton")})
        if (CorvaneIconButton *button = sheet->button(name); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
}

} // namespace

class TestPaymentFlow final : public QObject
{
    Q_OBJECT

public:
    enum class Refusal { paidTwice, shortPayment, roleOfAnotherBranch };
    Q_ENUM(Refusal)

private slots:
    void initTestCase()
    {
        QVERIFY2(standInRunning(), "the local_backend fixture is not running");
        m_company = registerCompany(QStringLiteral("cobro"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
        m_place = populatedBranch(m_company, QStringLiteral("Salón comedor"), 2);
        QVERIFY2(m_place.error.isEmpty(), qPrintable(m_place.error));
        m_methods = paymentMethods(m_company.owner.token, m_company.companyId);
        QVERIFY(!m_methods.cash.isEmpty() && !m_methods.change.isEmpty() && !m_methods.debit.isEmpty());
        const QString token = m_company.owner.token;
        for (const QJsonValue &table :
             readRows(token, "/TABLES?sector_id=eq." + m_place.hallSector + "&order=table_number"))
            m_tables.append(table.toObject().value(QStringLiteral("table_id")).toString());
        QCOMPARE(m_tables.size(), 4);
        m_hallCount = openCashCount(token, m_place.userRoleId, m_place.hallRegister, QStringLiteral("1000"));
        QVERIFY(!m_hallCount.isEmpty());

        QVERIFY(enterBranch(m_session, m_company.owner, m_place.userRoleId, m_place.branchId));
        registerScreens(*m_session, &m_window);
        m_window.resize(1280, 860);
        m_window.show();
    }

    void cleanupTestCase() { m_window.hide(); }

    // A table order of two small sodas and a milanesa (13,100) is closed from its sheet, given a
    // percentage and then a fixed discount with cents in the discounts dialog, and paid by card
    // and in cash with change in the payment dialog. The stand-in's payment lines, the order's
    // total and the count's income and egress agree to the cent, and the paid panel lists them.
    void closedOrderDiscountedAndPaidInParts()
    {
        const QString token = m_company.owner.token;
        const QString orderId = openOrder(m_tables.at(0), /*close=*/false);
        QVERIFY(!orderId.isEmpty());
        const QJsonObject countBefore = cashCount(token, m_hallCount);

        int changed = 0;
        const CvAsyncAction onChanged = [&changed] { return countCall(&changed); };
        OrderDetailRequest detail{.orderId = orderId, .onChanged = onChanged};
        auto opening = m_session->requests().open(detail);
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(&m_window);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->orderList() && sheet->orderList()->button(QStringLiteral("Cerrar orden")));
        QTest::mouseClick(sheet->orderList()->button(QStringLiteral("Cerrar orden")), Qt::LeftButton);
        QTRY_COMPARE(sheet->model()->state(), OrderState::closed);
        QJsonObject row = order(token, orderId);
        QCOMPARE(cents(row, "order_subtotal"), 1310000);
        QCOMPARE(cents(row, "total"), 1310000);

        // 7.5 per cent: the server works out 982.50.
        QTRY_VERIFY(sheet->orderList()->button(QStringLiteral("Agregar descuentos")));
        QTest::mouseClick(sheet->orderList()->button(QStringLiteral("Agregar descuentos")), Qt::LeftButton);
        DiscountsWidget *discounts = shown<DiscountsWidget>(&m_window);
        QVERIFY(discounts);
        QVERIFY(!discounts->balanceField());
        QTest::mouseClick(discounts->kindChooser()->optionRow(1), Qt::LeftButton, {}, QPoint(8, 16));
        QTRY_VERIFY(discounts->percentageField()->isVisible() && !discounts->fixedField()->isVisible());
        typeInto(discounts->percentageField(), QStringLiteral("7.5"));
        QTest::mouseClick(frameOf(discounts)->mainButton(), Qt::LeftButton);
        QVERIFY(gone<DiscountsWidget>(&m_window));
        row = order(token, orderId);
        QCOMPARE(row.value(QStringLiteral("discount_percentage")).toDouble(), 7.5);
        // The kind not chosen is sent as null, which the backend stores as no discount.
        QCOMPARE(cents(row, "discount_amount"), 0);
        QCOMPARE(cents(row, "discount_percentage_amount"), 98250);
        QCOMPARE(cents(row, "total"), 1310000 - 98250);
        QTRY_VERIFY(sheet->orderList()->totalsLines().contains(QStringLiteral("Total|") +
                                                               shownMoney(1310000 - 98250)));

        // Then a fixed amount with cents, typed with a decimal comma: the percentage goes.
        QTRY_VERIFY(sheet->orderList()->button(QStringLiteral("Editar descuentos")));
        QTest::mouseClick(sheet->orderList()->button(QStringLiteral("Editar descuentos")), Qt::LeftButton);
        discounts = shown<DiscountsWidget>(&m_window);
        QVERIFY(discounts);
        QCOMPARE(discounts->percentageField()->text(), QStringLiteral("7.5"));
        QTest::mouseClick(discounts->kindChooser()->optionRow(0), Qt::LeftButton, {}, QPoint(8, 16));
        QTRY_VERIFY(discounts->fixedField()->isVisible() && !discounts->percentageField()->isVisible());
        typeInto(discounts->fixedField(), QStringLiteral("1234,56"));
        QTest::mouseClick(frameOf(discounts)->mainButton(), Qt::LeftButton);
        QVERIFY(gone<DiscountsWidget>(&m_window));
        QVERIFY2(m_session.prompts.errors.isEmpty(), qPrintable(m_session.prompts.errors.value(0).text));
        row = order(token, orderId);
        QCOMPARE(cents(row, "discount_amount"), 123456);
        QCOMPARE(row.value(QStringLiteral("discount_percentage")).toDouble(), 0.0);
        QCOMPARE(cents(row, "discount_percentage_amount"), 0);
        const qint64 total = cents(row, "total");
        QCOMPARE(total, cents(row, "order_subtotal") - cents(row, "discount_amount"));
        QCOMPARE(total, 1186544);
        QTRY_VERIFY(sheet->orderList()->totalsLines().contains(QStringLiteral("Total|") + shownMoney(total)));

        // The payment dialog opens with one row holding the whole total and no method.
        QTest::mouseClick(sheet->orderList()->button(QStringLiteral("Cobrar")), Qt::LeftButton);
        PayOrderWidget *pay = shown<PayOrderWidget>(&m_window);
        QVERIFY(pay);
        CvButtonWidget *finish = frameOf(pay)->mainButton();
        QTRY_COMPARE(pay->rows().size(), 1);
        QCOMPARE(pay->rows().first()->amountField()->text(), QStringLiteral("11865.44"));
        QCOMPARE(pay->findChild<QLabel *>(QStringLiteral("totalLine"))->text(),
                 QStringLiteral("Total: ") + shownMoney(total));
        QVERIFY(!finish->isEnabled());

        // 5,000 by card, then 7,000 in cash: 134.56 of change.
        pay->rows().first()->methodDropDown()->pick(m_methods.debit);
        QTRY_COMPARE(pay->model()->lines().first().paymentMethodId, std::optional<QString>(m_methods.debit));
        QTRY_COMPARE(pay->rows().size(), 1);
        typeInto(pay->rows().first()->amountField(), QStringLiteral("5000"));
        QTRY_COMPARE(pay->model()->lines().first().amount,
                     std::optional<CvMoney>(CvMoney::fromCents(500000)));
        QVERIFY(!finish->isEnabled());
        QTest::mouseClick(pay->addButton(), Qt::LeftButton);
        QTRY_COMPARE(pay->rows().size(), 2);
        pay->rows().at(1)->methodDropDown()->pick(m_methods.cash);
        QTRY_COMPARE(pay->model()->lines().at(1).paymentMethodId, std::optional<QString>(m_methods.cash));
        QTRY_COMPARE(pay->rows().size(), 2);
        typeInto(pay->rows().at(1)->amountField(), QStringLiteral("7000"));
        QTRY_COMPARE(pay->changeText(), QStringLiteral("Vuelto: ") + shownMoney(1200000 - total));
        QVERIFY(finish->isEnabled());

        // Without a register nothing is sent.
        m_session.prompts.errors.clear();
        QTest::mouseClick(finish, Qt::LeftButton);
        QTRY_COMPARE(m_session.prompts.titles(), QStringList{QStringLiteral("Caja requerida")});
        QTRY_VERIFY(!finish->isLoading());
        QVERIFY(order(token, orderId).value(QStringLiteral("paid_at")).isNull());
        QCOMPARE(pay->model()->lines().size(), 2);
        m_session.prompts.errors.clear();

        pay->registerDropDown()->pick(m_place.hallRegister);
        QTest::mouseClick(finish, Qt::LeftButton);
        QVERIFY(gone<PayOrderWidget>(&m_window));
        QVERIFY2(m_session.prompts.errors.isEmpty(), qPrintable(m_session.prompts.errors.value(0).text));

        // What the stand-in holds, to the cent.
        row = order(token, orderId);
        QVERIFY(!row.value(QStringLiteral("paid_at")).isNull());
        QCOMPARE(row.value(QStringLiteral("cash_count_id")).toString(), m_hallCount);
        QCOMPARE(cents(row, "total"), total);
        QMap<QString, qint64> lines;
        qint64 sum = 0;
        for (const QJsonValue &line : readRows(token, "/ORDER_PAYMENT_METHODS?order_id=eq." + orderId)) {
            const QJsonObject l = line.toObject();
            lines.insert(l.value(QStringLiteral("payment_method_id")).toString(),
                         cents(l, "order_payment_method_amount"));
            sum += cents(l, "order_payment_method_amount");
        }
        const QMap<QString, qint64> expected{
            {m_methods.debit, 500000}, {m_methods.cash, 700000}, {m_methods.change, -(1200000 - total)}};
        QCOMPARE(lines, expected);
        QCOMPARE(sum, total);
        const QJsonObject countAfter = cashCount(token, m_hallCount);
        QCOMPARE(cents(countAfter, "income_system") - cents(countBefore, "income_system"), 1200000);
        QCOMPARE(cents(countAfter, "egress_system") - cents(countBefore, "egress_system"), 1200000 - total);
        QCOMPARE(cents(countAfter, "total_system"), cents(countAfter, "initial_amount") +
                                                        cents(countAfter, "income_system") -
                                                        cents(countAfter, "egress_system"));

        // The sheet now shows the paid panel with those lines; the company has no loyalty programme.
        QTRY_COMPARE(sheet->model()->state(), OrderState::paid);
        // The sheet may draw its tabs again while the reloads after the payment answer, so the
        // panel is looked up afresh each time.
        QStringList shownLines;
        QTRY_VERIFY(sheet->orderList() && sheet->orderList()->paidPanel() &&
                    (shownLines = sheet->orderList()->paidPanel()->paymentLines()).size() == 3);
        PaidOrderPanelWidget *panel = sheet->orderList()->paidPanel();
        shownLines.sort();
        QStringList expectedLines{QStringLiteral("Efectivo|") + shownMoney(700000),
                                  QStringLiteral("Tarjeta de débito|") + shownMoney(500000),
                                  QStringLiteral("Vuelto|") + shownMoney(-(1200000 - total))};
        expectedLines.sort();
        QCOMPARE(shownLines, expectedLines);
        QVERIFY(panel->buttonTexts().contains(QStringLiteral("Ir a configuración")));
        // Drawn again, the totals show once the new box has been shown.
        QTRY_VERIFY(sheet->orderList()->totalsLines().contains(QStringLiteral("Total|") + shownMoney(total)));

        closeSheet(sheet);
        runSync(std::move(opening));
        QCOMPARE(changed, 1);
        m_paidOrder = orderId;
    }

    // Payments the backend refuses, each made through the payment dialog with an excess paid in
    // cash: the backend's reason is shown, the dialog keeps the operator's line (the change line
    // of the attempt is gone again) and nothing changes in the stand-in. An order another till
    // paid first closes the dialog instead: there is nothing left to pay.
    void refusedPaymentsChangeNothing_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("paid twice") << Refusal::paidTwice << 0 << QStringLiteral("La orden ya fue pagada.");
        QTest::newRow("short") << Refusal::shortPayment << 1
                               << QStringLiteral("no cubre el total de la orden");
        QTest::newRow("role of another branch")
            << Refusal::roleOfAnotherBranch << 2
            << QStringLiteral("El rol indicado no pertenece a la sucursal de los datos.");
    }
    void refusedPaymentsChangeNothing()
    {
        QFETCH(Refusal, refusal);
        QFETCH(int, table);
        QFETCH(QString, message);
        const QString token = m_company.owner.token;
        ApiManager &api = m_session->api();

        QString orderId;
        if (refusal == Refusal::paidTwice) {
            // The order paid above, as a second till whose sheet still showed it closed.
            orderId = m_paidOrder;
        } else {
            orderId = openOrder(m_tables.at(table), /*close=*/true);
        }
        QVERIFY(!orderId.isEmpty());
        if (refusal == Refusal::shortPayment) {
            PatchApplyDiscountsToOrderCall::Args discount;
            discount.orderId = orderId;
            discount.discountAmount = 1000.25;
            discount.discountBalance = 0.0;
            discount.userRoleId = m_place.userRoleId;
            QVERIFY(runSync(OrdersGroup::patchApplyDiscountsToOrderCall.call(api, discount)).succeeded());
        }
        const OrdersStruct shownOrder =
            OrdersStruct::maybeFromMap(order(token, orderId)).value_or(OrdersStruct());
        const CvMoney shownTotal = CvMoney::fromBackendNumber(shownOrder.total()).value_or(CvMoney());
        QVERIFY(shownTotal > CvMoney());

        PayOrderRequest payment{.orderId = orderId, .total = shownTotal, .sectorId = m_place.hallSector};
        auto paying = m_session->requests().open(payment);
        PayOrderWidget *pay = shown<PayOrderWidget>(&m_window);
        QVERIFY(pay);
        QTRY_COMPARE(pay->rows().size(), 1);
        pay->rows().first()->methodDropDown()->pick(m_methods.cash);
        QTRY_COMPARE(pay->model()->lines().first().paymentMethodId, std::optional<QString>(m_methods.cash));
        QTRY_COMPARE(pay->rows().size(), 1);
        const CvMoney handed = shownTotal + CvMoney::fromCents(50000);
        typeInto(pay->rows().first()->amountField(), amountText::fieldText(handed));
        QTRY_COMPARE(pay->changeText(), QStringLiteral("Vuelto: ") + shownMoney(50000));
        pay->registerDropDown()->pick(m_place.hallRegister);

        if (refusal == Refusal::shortPayment) {
            // Another device takes the discount off while the dialog is open.
            PatchApplyDiscountsToOrderCall::Args none;
            none.orderId = orderId;
            none.discountBalance = 0.0;
            none.userRoleId = m_place.userRoleId;
            QVERIFY(runSync(OrdersGroup::patchApplyDiscountsToOrderCall.call(api, none)).succeeded());
            QVERIFY(cents(order(token, orderId), "total") > handed.cents());
        }
        UserRolesStruct ownRole = m_session->appState().currentCompany().userRole();
        if (refusal == Refusal::roleOfAnotherBranch) {
            const auto other = UserRolesStruct::maybeFromMap(
                readRows(token, "/USER_ROLES?user_role_id=eq." + m_company.ownerUserRoleId).at(0));
            QVERIFY(other);
            QVERIFY(other->branchId() != m_place.branchId);
            m_session->appState().updateCurrentCompanyStruct(
                [&](CurrentCompanyStruct &current) { current.setUserRole(*other); });
        }

        const QByteArray before = snapshots(orderId);
        m_session.prompts.errors.clear();
        CvButtonWidget *finish = frameOf(pay)->mainButton();
        QVERIFY(finish->isEnabled());
        QTest::mouseClick(finish, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !m_session.prompts.errors.isEmpty(); }, kPatience));
        QVERIFY2(m_session.prompts.errors.first().text.contains(message),
                 qPrintable(m_session.prompts.errors.first().text));
        QTRY_VERIFY(!finish->isLoading());
        m_session->appState().updateCurrentCompanyStruct(
            [&](CurrentCompanyStruct &current) { current.setUserRole(ownRole); });

        if (refusal == Refusal::paidTwice) {
            // Paid first by the other till: nothing entered here applies any more, so the dialog
            // is done and closes, with no question, over the sheet that reads the order again.
            runSync(std::move(paying));
            QVERIFY(gone<PayOrderWidget>(&m_window));
            QCOMPARE(snapshots(orderId), before);
            return;
        }
        QVERIFY(pay->isVisible());
        QCOMPARE(pay->model()->lines().size(), 1);
        QCOMPARE(pay->model()->lines().first().amount, std::optional<CvMoney>(handed));
        QCOMPARE(pay->changeText(), QStringLiteral("Vuelto: ") + shownMoney(50000));
        QCOMPARE(pay->registerDropDown()->currentValue(), std::optional<QString>(m_place.hallRegister));
        QCOMPARE(snapshots(orderId), before);

        // Leaving asks first, and sends nothing.
        m_session.prompts.confirmAnswer = true;
        QTest::mouseClick(frameOf(pay)->closeButton(), Qt::LeftButton);
        runSync(std::move(paying));
        m_session.prompts.confirmAnswer = false;
        QCOMPARE(snapshots(orderId), before);
    }

    // A simple order of 1,234.56 where a demo client redeems 123.45 of their balance through the
    // redemption dialog and the client picker: the order, its payment, the register's count and
    // the client's ledger hold what the database worked out, the order's paid panel shows the
    // payment and the redemption, and the picker then shows the balance the ledger ends with.
    void simpleOrderRedeemsPartOfTheBalance()
    {
        const Session owner = signIn(seed::kOwner);
        QVERIFY2(owner.error.isEmpty(), qPrintable(owner.error));
        const QString token = owner.token;
        const QString northOwnerRole = QStringLiteral("e0000000-0000-4000-8000-000000000002");
        const QString simpleSector =
            idAt(token, "/SECTORS?branch_id=eq." + seed::kNorthBranch + "&is_simple=is.true", "sector_id");
        const QString registerId =
            idAt(token, "/CASH_REGISTERS?sector_id=eq." + simpleSector, "cash_register_id");
        QVERIFY(!simpleSector.isEmpty() && !registerId.isEmpty());
        QString countId = idAt(token, "/CASH_COUNTS?cash_register_id=eq." + registerId + "&closed_at=is.null",
                               "cash_count_id");
        if (countId.isEmpty())
            countId = openCashCount(token, northOwnerRole, registerId, QStringLiteral("2000"));
        QVERIFY(!countId.isEmpty());
        const Methods methods = paymentMethods(token, seed::kCompany);
        QVERIFY(!methods.cash.isEmpty());
        const qint64 redeemed = 12345;
        const qint64 amount = 123456;

        // A demo client with a balance who may still redeem today (two redemptions a day; the
        // seed used one of each, and the backend flows may use Bruno's second).
        const QString today =
            QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate) + QStringLiteral("T00:00:00Z");
        struct Candidate {
            QString id;
            QString search;
        };
        Candidate client;
        for (const Candidate &candidate :
             {Candidate{seed::kClientWithMoreBalance, QStringLiteral("ana.lopez@")},
              Candidate{seed::kClientWithBalance, QStringLiteral("bruno.m@")}}) {
            const qsizetype redeemedToday =
                readRows(token, "/BALANCE_HISTORY?client_id=eq." + candidate.id +
                                    "&concept=eq.Canje&created_at=gte." + ApiValue::query(today))
                    .size();
            if (redeemedToday < 2 && lastBalance(token, candidate.id) >= redeemed) {
                client = candidate;
                break;
            }
        }
        if (client.id.isEmpty())
            QSKIP("the demo clients used up today's redemptions; restart the local_backend fixture");
        const qint64 balanceBefore = lastBalance(token, client.id);
        const QJsonObject countBefore = cashCount(token, countId);

        TestSession session;
        QWidget window;
        QVERIFY(enterBranch(session, owner, northOwnerRole, seed::kNorthBranch));
        // The product's redeem page, where the loyalty ticket's QR code leads.
        AppSettings withRedeemPage = session->settings();
        withRedeemPage.setValue(QStringLiteral("productWebsiteUrl"),
                                QStringLiteral("https://velmora.example"));
        session->setSettings(withRedeemPage);
        session->appState().updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
            preferences.setDefaultCashRegisterId(registerId);
            preferences.setDefaultPaymentMethodId(methods.cash);
        });
        registerScreens(*session, &window);
        window.resize(1280, 860);
        window.show();

        int done = 0;
        const CvAsyncAction onDone = [&done] { return countCall(&done); };
        SimpleOrderRequest simpleOrder{.sectorId = simpleSector, .onDone = onDone};
        auto creating = session->requests().open(simpleOrder);
        CreateSimpleOrderWidget *dialog = shown<CreateSimpleOrderWidget>(&window);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->amountField()->lineEdit(), QStringLiteral("1234,56"));
        QTRY_COMPARE(dialog->summaryLines(), QStringList{QStringLiteral("Total|") + shownMoney(amount)});
        QCOMPARE(dialog->mainButton()->shownText().value_or(QString()), QStringLiteral("Imprimir QR"));

        // The redemption dialog: the client from the search, then part of the balance.
        QCOMPARE(dialog->redemptionButton()->shownText().value_or(QString()),
                 QStringLiteral("Canjear saldo"));
        QTest::mouseClick(dialog->redemptionButton(), Qt::LeftButton);
        DiscountsSimpleWidget *redemption = shown<DiscountsSimpleWidget>(&window);
        QVERIFY(redemption);
        CvButtonWidget *apply = frameOf(redemption)->mainButton();
        QVERIFY(!apply->isEnabled());
        QTest::mouseClick(redemption->clientPicker()->searchButton(), Qt::LeftButton);
        SearchClientsWidget *search = shown<SearchClientsWidget>(&window);
        QVERIFY(search);
        QTest::keyClicks(search->searchField()->lineEdit(), client.search);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return search->rows().size() == 1 && search->rows().first()->client().clientId() == client.id;
            },
            kPatience));
        QTest::mouseClick(search->rows().first(), Qt::LeftButton);
        QVERIFY(gone<SearchClientsWidget>(&window));
        QTRY_COMPARE(redemption->availableText(), shownMoney(balanceBefore));
        QVERIFY(apply->isEnabled());
        typeInto(redemption->redemptionField(), QStringLiteral("123,45"));
        QTRY_COMPARE(redemption->afterText(), shownMoney(balanceBefore - redeemed));
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(gone<DiscountsSimpleWidget>(&window));
        QVERIFY2(session.prompts.errors.isEmpty(), qPrintable(session.prompts.errors.value(0).text));
        QTRY_COMPARE(dialog->summaryLines(),
                     (QStringList{QStringLiteral("Descuento por Fidelización|-") + shownMoney(redeemed),
                                  QStringLiteral("Total|") + shownMoney(amount - redeemed)}));
        QTRY_COMPARE(dialog->redemptionButton()->shownText().value_or(QString()), QStringLiteral("Editar"));
        QCOMPARE(dialog->mainButton()->shownText().value_or(QString()), QStringLiteral("Cerrar orden"));

        const QString startedAt = QDateTime::currentDateTimeUtc().addSecs(-5).toString(Qt::ISODateWithMs);
        QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
        runSync(std::move(creating));
        QVERIFY2(session.prompts.errors.isEmpty(), qPrintable(session.prompts.errors.value(0).text));
        QCOMPARE(done, 1);

        // The order the database made.
        const QJsonArray made =
            readRows(token, "/ORDERS?sector_id=eq." + simpleSector + "&client_id=eq." + client.id +
                                "&created_at=gte." + ApiValue::query(startedAt) + "&order=created_at.desc");
        QCOMPARE(made.size(), 1);
        const QJsonObject sale = made.first().toObject();
        const QString orderId = sale.value(QStringLiteral("order_id")).toString();
        QCOMPARE(cents(sale, "discount_balance"), redeemed);
        QCOMPARE(cents(sale, "total"), amount - redeemed);
        QCOMPARE(cents(sale, "order_subtotal"), amount);
        QVERIFY(!sale.value(QStringLiteral("paid_at")).isNull());
        QCOMPARE(sale.value(QStringLiteral("cash_count_id")).toString(), countId);
        const QJsonArray paid = readRows(token, "/ORDER_PAYMENT_METHODS?order_id=eq." + orderId);
        QCOMPARE(paid.size(), 1);
        QCOMPARE(paid.first().toObject().value(QStringLiteral("payment_method_id")).toString(), methods.cash);
        QCOMPARE(cents(paid.first().toObject(), "order_payment_method_amount"), cents(sale, "total"));
        const QJsonObject countAfter = cashCount(token, countId);
        QCOMPARE(cents(countAfter, "income_system") - cents(countBefore, "income_system"),
                 cents(sale, "total"));
        QCOMPARE(cents(countAfter, "egress_system"), cents(countBefore, "egress_system"));

        // The ledger: the redemption leaves it, then the cashback of the total enters it, each row
        // carrying the balance after it; the newest balance is the last row's.
        const QJsonArray ledger =
            readRows(token, "/BALANCE_HISTORY?order_id=eq." + orderId + "&order=balance_history_number");
        QCOMPARE(ledger.size(), 2);
        const QJsonObject canje = ledger.at(0).toObject();
        const QJsonObject cashback = ledger.at(1).toObject();
        QCOMPARE(canje.value(QStringLiteral("concept")).toString(), QStringLiteral("Canje"));
        QCOMPARE(cents(canje, "amount"), -cents(sale, "discount_balance"));
        QCOMPARE(cents(canje, "balance"), balanceBefore - redeemed);
        QCOMPARE(cashback.value(QStringLiteral("concept")).toString(), QStringLiteral("Cashback"));
        QCOMPARE(cents(cashback, "balance"), cents(canje, "balance") + cents(cashback, "amount"));
        // The company's cashback share of the total, rounded to the cent as the database does.
        const QJsonObject company =
            readRows(token, "/COMPANIES?company_id=eq." + seed::kCompany).at(0).toObject();
        const qint64 basisPoints =
            qRound64(company.value(QStringLiteral("cashback_percentage")).toDouble() * 10000);
        QCOMPARE(cents(cashback, "amount"), (cents(sale, "total") * basisPoints + 5000) / 10000);
        const qint64 balanceAfter = lastBalance(token, client.id);
        QCOMPARE(balanceAfter, cents(cashback, "balance"));

        // The order's sheet: the paid panel with the payment, the redemption already made, and
        // the totals with the loyalty discount.
        OrderDetailRequest detail{.orderId = orderId, .onChanged = CvAsyncAction()};
        auto opening = session->requests().open(detail);
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(&window);
        QVERIFY(sheet);
        // The panel is looked up afresh while the sheet may still draw its tabs again.
        const QStringList expectedLines{QStringLiteral("Efectivo|") + shownMoney(cents(sale, "total"))};
        QTRY_VERIFY(sheet->orderList() && sheet->orderList()->paidPanel() &&
                    sheet->orderList()->paidPanel()->paymentLines() == expectedLines);
        PaidOrderPanelWidget *panel = sheet->orderList()->paidPanel();
        QCOMPARE(panel->loyaltyText(), QStringLiteral("La orden ya fue canjeada."));
        QVERIFY(!panel->button(QStringLiteral("Imprimir QR")) && !panel->button(QStringLiteral("Canjear")));
        QTRY_VERIFY(sheet->orderList()->totalsLines().contains(
            QStringLiteral("Descuento por Fidelización|-") + shownMoney(redeemed)));
        QVERIFY(sheet->orderList()->totalsLines().contains(QStringLiteral("Total|") +
                                                           shownMoney(cents(sale, "total"))));
        closeSheet(sheet);
        runSync(std::move(opening));

        // The next sale's picker shows the balance the ledger ends with.
        SimpleOrderRequest nextOrder{.sectorId = simpleSector, .onDone = CvAsyncAction()};
        auto next = session->requests().open(nextOrder);
        dialog = shown<CreateSimpleOrderWidget>(&window);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->amountField()->lineEdit(), QStringLiteral("10"));
        QTRY_VERIFY(dialog->redemptionButton()->isEnabled());
        QTest::mouseClick(dialog->redemptionButton(), Qt::LeftButton);
        redemption = shown<DiscountsSimpleWidget>(&window);
        QVERIFY(redemption);
        QTest::mouseClick(redemption->clientPicker()->searchButton(), Qt::LeftButton);
        search = shown<SearchClientsWidget>(&window);
        QVERIFY(search);
        QTest::keyClicks(search->searchField()->lineEdit(), client.search);
        QVERIFY(QTest::qWaitFor([&] { return search->rows().size() == 1; }, kPatience));
        QTest::mouseClick(search->rows().first(), Qt::LeftButton);
        QTRY_COMPARE(redemption->clientPicker()->shownBalance(),
                     QStringLiteral("Saldo disponible: ") + shownMoney(balanceAfter));
        QTest::mouseClick(frameOf(redemption)->closeButton(), Qt::LeftButton);
        QVERIFY(gone<DiscountsSimpleWidget>(&window));
        session.prompts.confirmAnswer = true;
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        runSync(std::move(next));
        QCOMPARE(lastBalance(token, client.id), balanceAfter);
    }

private:
    // The shared table order (13,100), made on this test's session.
    QString openOrder(const QString &tableId, bool close)
    {
        return tableOrder(m_session->api(), m_place, tableId, close);
    }

    // The client's newest balance in the demo company, in cents, as the balance read answers it.
    static qint64 lastBalance(const QString &token, const QString &clientId)
    {
        const GetLastClientBalanceByCompanyCall::Args last{
            .supabaseAccessToken = token, .clientId = clientId, .companyId = seed::kCompany};
        return cents(firstRow(run(UserAndClientsGroup::getLastClientBalanceByCompanyCall, last)), "balance");
    }

    // The order's row and payment lines and the hall register's count.
    QByteArray snapshots(const QString &orderId) const
    {
        const QString token = m_company.owner.token;
        return snapshot(token, "/ORDERS?order_id=eq." + orderId) +
               snapshot(token,
                        "/ORDER_PAYMENT_METHODS?order_id=eq." + orderId + "&order=order_payment_methods_id") +
               snapshot(token, "/CASH_COUNTS?cash_count_id=eq." + m_hallCount);
    }

    Company m_company;
    Place m_place;
    Methods m_methods;
    QStringList m_tables;
    QString m_hallCount;
    QString m_paidOrder;
    TestSession m_session;
    QWidget m_window;
};

VELMORA_TEST(TestPaymentFlow)
#include "tst_payment_flow.moc"
