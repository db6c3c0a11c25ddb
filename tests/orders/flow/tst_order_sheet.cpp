// The detail sheet's widgets on a scripted loopback backend: answers that cross, and a sheet that
// goes while its calls are on their way.
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/paid_order_panel_widget.h"
#include "support/orders_fixture.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>

#include <optional>

using namespace orders_test;
using velmora::test::runSync;

namespace {

QByteArray orderRow(int number, const QJsonObject &extra = {})
{
    QJsonObject row{
        {"order_id", "o-1"}, {"order_number", number}, {"sector_id", "s-1"}, {"created_by", kRole}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return json(QJsonArray{row});
}

QCoro::Task<> countCall(int *calls)
{
    ++*calls;
    co_return;
}

QString shownNumber(const OrderDetailWidget &sheet)
{
    for (const QString &text : sheet.headerTexts())
        if (text.startsWith(QStringLiteral("Orden #")))
            return text;
    return QString();
}

// The sheet of order "o-1" opened over a shown window of 1280 by 800, as a map or a list opens it;
// `changed` counts its opener's reloads.
struct OpenedSheet {
    explicit OpenedSheet(OrdersBackend &backend)
    {
        host.resize(1280, 800);
        host.show();
        opening.emplace(
            OrderDetailWidget::openAndWait(*backend.session, &host, QStringLiteral("o-1"), onChanged));
        sheet = host.findChild<OrderDetailWidget *>();
    }

    QWidget host;
    int changed = 0;
    const CvAsyncAction onChanged = [this] { return countCall(&changed); };
    std::optional<QCoro::Task<>> opening;
    QPointer<OrderDetailWidget> sheet;
};

} // namespace

class TestOrderSheet final : public QObject
{
    Q_OBJECT

private slots:
    // What the tabs offer in each state, drawn from the order row and the item rows of the
    // answer: the buttons, whether closing or reopening can be pressed, and the totals box.
    void actionsByState_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("hasItems");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("closeEnabled");
        QTest::addColumn<QStringList>("totals");
        const QString at = QStringLiteral("2024-05-01 13:45:10.000Z");
        QTest::newRow("open, no items")
            << QJsonObject{} << false << QStringList{"Cancelar Orden"} << false << QStringList{};
        QTest::newRow("open, items") << QJsonObject{{"order_subtotal", 1500.5}} << true
                                     << QStringList{"Cerrar orden", "Cancelar Orden"} << true
                                     << QStringList{};
        QTest::newRow("open, every item cancelled")
            << QJsonObject{{"order_subtotal", 0}} << true << QStringList{"Cerrar orden", "Cancelar Orden"}
            << false << QStringList{};
        QTest::newRow("closed")
            << QJsonObject{{"closing_at", at}, {"order_subtotal", 1500.5}, {"total", 1500.5}} << true
            << QStringList{"Reabrir orden", "Agregar descuentos", "Imprimir Ticket de Control", "Cobrar"}
            << true << QStringList{"Total|$1,500.5"};
        QTest::newRow("closed, with discounts")
            << QJsonObject{{"closing_at", at},          {"order_subtotal", 2000},
                           {"discount_percentage", 10}, {"discount_percentage_amount", 200},
                           {"discount_balance", 300},   {"total", 1500}}
            << true
            << QStringList{"Reabrir orden", "Editar descuentos", "Imprimir Ticket de Control", "Cobrar"}
            << true
            << QStringList{"Descuento por Porcentaje|-10% ( -$200 )", "Descuento por Fidelización|-$300",
                           "Total|$1,500"};
        // A paid order shows the paid panel's actions: no invoice yet, the loyalty programme not set up.
        QTest::newRow("paid") << QJsonObject{{"closing_at", at}, {"paid_at", at}, {"total", 900}} << true
                              << QStringList{"Imprimir Ticket de Control", "Generar Factura Fiscal",
                                             "Ir a configuración"}
                              << false << QStringList{"Total|$900"};
        QTest::newRow("cancelled, never closed")
            << QJsonObject{{"order_is_canceled", true}} << true << QStringList{} << false << QStringList{};
        QTest::newRow("cancelled, closed") << QJsonObject{{"order_is_canceled", true}, {"closing_at", at}}
                                           << true << QStringList{} << false << QStringList{"Total|$0"};
    }
    void actionsByState()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, hasItems);
        QFETCH(QStringList, buttons);
        QFETCH(bool, closeEnabled);
        QFETCH(QStringList, totals);
        OrdersBackend backend;
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] =
            hasItems ? json(QJsonArray{QJsonObject{{"sub_order_id", "s"}, {"sub_order_item_id", "i"}}})
                     : QByteArray("[]");
        row.insert(QStringLiteral("order_id"), QStringLiteral("o-1"));
        QWidget host;
        auto *tabs = new OrderListWidget(*backend.session, OrdersStruct::fromMap(row).value(),
                                         CvAsyncAction(), nullptr, &host);
        host.show();
        // The tabs are built once the item read has answered.
        QTRY_VERIFY(!tabs->showsSpinner());
        QTRY_COMPARE(tabs->buttonTexts(), buttons);
        QTRY_COMPARE(tabs->totalsLines(), totals);
        for (const QString &label : {QStringLiteral("Cerrar orden"), QStringLiteral("Reabrir orden")})
            if (CvButtonWidget *button = tabs->button(label))
                QCOMPARE(button->isEnabled(), closeEnabled);
        QCOMPARE(tabs->showsTotals(), !totals.isEmpty());
    }

    // After an action the host's new order and the application state's notice come together: the
    // tabs read the item rows once, for the order they show then, and draw its answer.
    void causesTogetherReadTheRowsOnce()
    {
        OrdersBackend backend;
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] =
            json(QJsonArray{QJsonObject{{"sub_order_id", "s"}, {"sub_order_item_id", "i"}}});
        const QString items = QStringLiteral("/vw_sub_order_items_by_order");
        QWidget host;
        auto *tabs = new OrderListWidget(*backend.session,
                                         OrdersStruct::fromMap(QJsonObject{{"order_id", "o-1"}}).value(),
                                         CvAsyncAction(), nullptr, &host);
        host.show();
        QTRY_VERIFY(!tabs->showsSpinner());
        QCOMPARE(backend.requestsTo(items).size(), 1);

        const QString at = QStringLiteral("2024-05-01 13:45:10.000Z");
        tabs->setOrder(OrdersStruct::fromMap(QJsonObject{{"order_id", "o-2"}, {"closing_at", at}}).value());
        backend.session->appState().update();
        tabs->refresh();
        QTRY_VERIFY(tabs->button(QStringLiteral("Cobrar")));
        QTRY_COMPARE(backend.requestsTo(items).size(), 2);
        QVERIFY(backend.requestsTo(items).last().query().startsWith("order_id=eq.o-2"));
        QTRY_VERIFY(tabs->model()->hasItemAnswer());
        QCOMPARE(backend.requestsTo(items).size(), 2);
    }

    // A paid order drawn again with the same row and the same item rows keeps its panel and reads
    // its payments once; a new order row draws the panel anew, which reads them again.
    void paidPanelStaysForTheSameRows()
    {
        OrdersBackend backend;
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] =
            json(QJsonArray{QJsonObject{{"sub_order_id", "s"}, {"sub_order_item_id", "i"}}});
        const QString payments = QStringLiteral("/ORDER_PAYMENT_METHODS");
        const QString at = QStringLiteral("2024-05-01 13:45:10.000Z");
        const QJsonObject paid{{"order_id", "o-1"}, {"closing_at", at}, {"paid_at", at}};
        QWidget host;
        auto *tabs = new OrderListWidget(*backend.session, OrdersStruct::fromMap(paid).value(),
                                         CvAsyncAction(), nullptr, &host);
        host.show();
        QTRY_VERIFY(tabs->paidPanel());
        QTRY_COMPARE(backend.requestsTo(payments).size(), 1);
        QPointer<PaidOrderPanelWidget> panel = tabs->paidPanel();

        tabs->setOrder(OrdersStruct::fromMap(paid).value());
        QTRY_COMPARE(backend.requestsTo(QStringLiteral("/vw_sub_order_items_by_order")).size(), 2);
        QTRY_VERIFY(tabs->model()->hasItemAnswer() && !tabs->showsSpinner());
        QCoreApplication::processEvents();
        QCOMPARE(tabs->paidPanel(), panel.data());
        QCOMPARE(backend.requestsTo(payments).size(), 1);

        QJsonObject invoiced = paid;
        invoiced.insert(QStringLiteral("order_invoice_id"), QStringLiteral("inv-1"));
        tabs->setOrder(OrdersStruct::fromMap(invoiced).value());
        QTRY_VERIFY(!panel);
        QVERIFY(tabs->paidPanel());
        QTRY_COMPARE(backend.requestsTo(payments).size(), 2);
    }

    // The sheet's first read answers late, after a newer read: the sheet never goes back to the
    // older row, and its tabs follow the newest row too.
    void crossingReloadsKeepTheNewest()
    {
        OrdersBackend backend;
        int served = 0;
        backend.handler = [&served](const RecordedRequest &,
                                    const QString &path) -> std::optional<ScriptedReply> {
            if (path != QLatin1String("/ORDERS"))
                return std::nullopt;
            ScriptedReply reply;
            const int number = ++served;
            reply.body =
                orderRow(number, number == 1 ? QJsonObject{}
                                             : QJsonObject{{"closing_at", "2024-05-01 13:45:10.000Z"}});
            reply.delayMs = number == 1 ? 400 : number == 3 ? 800 : 0;
            return reply;
        };
        QWidget host;
        host.resize(1280, 800);
        auto *sheet = new OrderDetailWidget(*backend.session, QStringLiteral("o-1"), CvAsyncAction(), &host);
        host.show();
        QList<int> shown;
        connect(sheet->model(), &OrderDetailModel::changed, sheet,
                [&] { shown << sheet->model()->order().value_or(OrdersStruct()).orderNumber(); });
        QVERIFY(sheet->showsSpinner());
        QVERIFY(runSync(sheet->model()->reload()));
        QTRY_COMPARE(shownNumber(*sheet), QStringLiteral("Orden #2"));
        // A third read answers well after the first one did.
        QVERIFY(runSync(sheet->model()->reload()));
        QCOMPARE(served, 3);
        QCOMPARE(shown, (QList<int>{2, 3}));
        QTRY_COMPARE(shownNumber(*sheet), QStringLiteral("Orden #3"));
        QCOMPARE(sheet->model()->state(), OrderState::closed);
        QTRY_VERIFY(sheet->orderList() && !sheet->orderList()->showsSpinner());
        QVERIFY(sheet->orderList()->showsTotals());
    }

    // Another person paid the order while its sheet was open here: "Cancelar Orden" is refused with
    // the stand-in's reason, and the sheet reads the order again at once, so that it shows the paid
    // order and its actions, not the ones of an open order to be refused again.
    void sheetOfAnOrderPaidMeanwhile()
    {
        OrdersBackend backend;
        const QString at = QStringLiteral("2024-05-01 13:45:10.000Z");
        bool paid = false;
        backend.handler = [&](const RecordedRequest &request,
                              const QString &path) -> std::optional<ScriptedReply> {
            if (path != QLatin1String("/ORDERS"))
                return std::nullopt;
            ScriptedReply reply;
            if (request.method == "PATCH") {
                reply.status = 400;
                reply.body = R"({"code":"P0001","message":"La orden ya fue pagada y no puede modificarse."})";
                return reply;
            }
            reply.body = orderRow(7, paid ? QJsonObject{{"closing_at", at}, {"paid_at", at}, {"total", 900}}
                                          : QJsonObject{{"order_subtotal", 900}});
            return reply;
        };
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] =
            json(QJsonArray{QJsonObject{{"sub_order_id", "s"}, {"sub_order_item_id", "i"}}});
        backend.session.prompts.confirmAnswer = true;
        OpenedSheet opened(backend);
        QPointer<OrderDetailWidget> sheet = opened.sheet;
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->orderList() && !sheet->orderList()->showsSpinner());
        QTRY_COMPARE(sheet->orderList()->buttonTexts(),
                     (QStringList{QStringLiteral("Cerrar orden"), QStringLiteral("Cancelar Orden")}));

        paid = true;
        QTest::mouseClick(sheet->orderList()->button(QStringLiteral("Cancelar Orden")), Qt::LeftButton);
        QTRY_COMPARE(backend.session.prompts.errors.size(), 1);
        QCOMPARE(backend.session.prompts.errors.first().text,
                 QStringLiteral("La orden ya fue pagada y no puede modificarse."));
        QTRY_COMPARE(sheet->model()->state(), OrderState::paid);
        QTRY_VERIFY(sheet->orderList() && sheet->orderList()->paidPanel());
        QVERIFY(!sheet->orderList()->button(QStringLiteral("Cancelar Orden")));

        // Closed, the sheet tells its opener, whose list reads the orders again.
        CorvaneIconButton *close = sheet->button(QStringLiteral("cornerCloseButton"));
        if (!close || !close->isVisible())
            close = sheet->button(QStringLiteral("titleCloseButton"));
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        runSync(std::move(*opened.opening));
        QCOMPARE(opened.changed, 1);
    }

    // The sheet is dismissed (a press outside it) while its client link and the tabs' read are on
    // their way: the opener hears of it once, as from a close button, the link still reaches the
    // backend, nothing more is read for the gone sheet, and nothing touches it.
    void sheetGoneWhileCallsRun()
    {
        OrdersBackend backend;
        backend.bodies[QStringLiteral("/ORDERS")] = orderRow(5);
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] =
            json(QJsonArray{QJsonObject{{"sub_order_id", "s"}, {"sub_order_item_id", "i"}}});
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-1"));
        backend.screens.searchAnswer = client;
        OpenedSheet opened(backend);
        QPointer<OrderDetailWidget> sheet = opened.sheet;
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->button(QStringLiteral("searchClientButton")));
        QTRY_VERIFY(sheet->orderList() && !sheet->orderList()->showsSpinner());

        backend.delays[QStringLiteral("/ORDERS")] = 300;
        backend.delays[QStringLiteral("/vw_sub_order_items_by_order")] = 300;
        sheet->orderList()->refresh();
        QTest::mouseClick(sheet->button(QStringLiteral("searchClientButton")), Qt::LeftButton);
        QTRY_COMPARE(backend.requestsTo(QStringLiteral("/ORDERS")).last().method, QByteArray("PATCH"));
        auto *overlay = opened.host.findChild<CvModalOverlay *>();
        QVERIFY(overlay);
        QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        runSync(std::move(*opened.opening));
        QTRY_VERIFY(!sheet);
        QCOMPARE(opened.changed, 1);

        // An unrelated read sent now answers after every call of the gone sheet has.
        backend.delays[QStringLiteral("/ORDERS")] = 600;
        OrderDetailModel later(*backend.session, QStringLiteral("o-2"));
        QVERIFY(runSync(later.reload()));
        const QList<RecordedRequest> orders = backend.requestsTo(QStringLiteral("/ORDERS"));
        QCOMPARE(orders.at(orders.size() - 2).method, QByteArray("PATCH"));
        QCOMPARE(orders.last().query(), QByteArray("order_id=eq.o-2"));
    }
};

VELMORA_TEST(TestOrderSheet)
#include "tst_order_sheet.moc"
