// The order screens from the keyboard: the cutlery counter is reached by Tab and stepped by the
// arrow keys; after an action the keyboard goes on to what a person does next, never to a
// control that closes the dialog; rows drawn after a view was built are reached by Tab where they
// are drawn; Alt+M and Alt+T open nothing over a dialog that is already open.
#include "backend/api_requests/api_manager.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/keyboard_rules.h"
#include "order_views_fixture.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/edit_order_widget.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/order_summary_widget.h"
#include "screens/orders/sub_order_item_editable_widget.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/navigation/keyboard_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

using namespace orders_test;
using namespace order_views_test;

namespace {

QCoro::Task<> openEditOrder(CvSession &session, QWidget *host)
{
    co_await EditOrderWidget::openAndWait(session, host, OrdersStruct::fromMap(orderRow()).value());
}

QCoro::Task<> openCreateOrder(CvSession &session, QWidget *host)
{
    co_await CreateOrderWidget::openAndWait(session, host, QStringLiteral("s-1"), QString(), CvAsyncAction());
}

QCoro::Task<> openSheet(CvSession &session, QWidget *host)
{
    co_await OrderDetailWidget::openAndWait(session, host, QStringLiteral("o-1"), CvAsyncAction());
}

// A window the keyboard is in, with "Crear una orden" or an order's sheet opened over it; the view
// is closed before the window goes.
struct OrderViewOverWindow {
    OrderViewOverWindow()
    {
        host.resize(1280, 800);
        host.show();
        host.activateWindow();
    }
    ~OrderViewOverWindow()
    {
        if (overlay)
            overlay->finishWith(QVariant());
    }
    // Opens "Crear una orden" when `create`, else the order's sheet; false when no view came.
    bool open(CvSession &session, bool create)
    {
        opening = create ? openCreateOrder(session, &host) : openSheet(session, &host);
        overlay = host.findChild<CvModalOverlay *>();
        return overlay;
    }

    QWidget host;
    QCoro::Task<> opening;
    QPointer<CvModalOverlay> overlay;
};

// Presses Tab until `found` holds for the widget with the keyboard; at most 40 presses. Before
// each press, what the views posted runs first (a row shown, the chain made anew), as the event
// loop runs it before a key a person presses; a key sent straight from a test would overtake it.
template <typename Found> QWidget *tabTo(Found found)
{
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QWidget *focused = QApplication::focusWidget(); focused && found(focused))
            return focused;
    }
    return nullptr;
}

bool named(const QWidget *widget, const QString &name)
{
    return widget->objectName() == name;
}

// The stop Tab (or Backtab) goes to from `from`.
QWidget *stopAfter(QWidget *from, bool forward = true)
{
    from->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab);
    return QApplication::focusWidget();
}

QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("none");
    if (const auto *button = qobject_cast<const CvButtonWidget *>(widget))
        return button->shownText().value_or(widget->objectName());
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The order's last action, at the foot of its column.
QWidget *lastAction(OrderDetailWidget *sheet)
{
    CvButtonWidget *last = nullptr;
    for (CvButtonWidget *button : sheet->orderList()->actionsBar()->findChildren<CvButtonWidget *>())
        if (button->isVisible() &&
            (!last || button->mapToGlobal(QPoint()).y() > last->mapToGlobal(QPoint()).y()))
            last = button;
    return last;
}

} // namespace

class TestOrderKeyboard final : public QObject
{
    Q_OBJECT

private slots:
    // The keys act as in the application.
    void initTestCase() { KeyboardRules::install(*qApp); }

    // Tab from the dialog's first control reaches the counter; Up and "+" add one, Down and "-"
    // take one away, never below 1.
    void theCutleryCounterFromTheKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("count");
        QTest::newRow("up twice") << QList<int>{Qt::Key_Up, Qt::Key_Up} << 4;
        QTest::newRow("plus, minus") << QList<int>{Qt::Key_Plus, Qt::Key_Minus} << 2;
        QTest::newRow("down past one") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Left} << 1;
    }
    void theCutleryCounterFromTheKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, count);
        OrdersBackend backend;
        QWidget host;
        host.resize(1280, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, velmora::test::kPatience));
        auto opening = openEditOrder(*backend.session, &host);
        CorvaneCountController *counter = host.findChild<CorvaneCountController *>();
        QVERIFY(counter);
        QTRY_VERIFY(QApplication::focusWidget());
        for (int i = 0; i < 6 && QApplication::focusWidget() != counter; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), counter);
        QCOMPARE(counter->count(), 2);
        for (const int key : keys)
            QTest::keyClick(counter, Qt::Key(key));
        QTRY_COMPARE(counter->count(), count);
        QTest::keyClick(counter, Qt::Key_Escape);
    }

    // An action taken from the keyboard leaves the keyboard on what comes next: after a client is
    // picked in "Crear una orden", the cutlery; in the order sheet, the order's tabs under the
    // client's line; after "Cerrar orden", "Cobrar", also with Enter still down while the sheet
    // draws the closed order (as a person's press lasts), in a wide window and a narrow one. Never
    // on the dialog's cross, one Enter from closing it.
    void theKeyboardGoesOnAfterAnAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("held"); // Enter let go only once the sheet has drawn the answer
        QTest::newRow("Crear una orden: a client picked") << "create, client" << 1280 << false;
        QTest::newRow("order sheet: a client picked") << "sheet, client" << 1280 << false;
        QTest::newRow("order sheet: Cerrar orden") << "sheet, close" << 1280 << false;
        QTest::newRow("order sheet: Cerrar orden, Enter held") << "sheet, close" << 1280 << true;
        QTest::newRow("order sheet at 700: Cerrar orden") << "sheet, close" << 700 << false;
        QTest::newRow("order sheet at 700: Cerrar orden, Enter held") << "sheet, close" << 700 << true;
    }
    void theKeyboardGoesOnAfterAnAction()
    {
        QFETCH(QString, action);
        QFETCH(int, width);
        QFETCH(bool, held);
        OrdersBackend backend;
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-1"));
        client.setClientName(QStringLiteral("Ana"));
        client.setClientSurname(QStringLiteral("Gil"));
        backend.screens.searchAnswer = client;
        backend.bodies[QStringLiteral("/ORDERS")] = json(QJsonArray{orderRow({{"order_subtotal", 18004}})});
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] = itemRows();
        OrderViewOverWindow over;
        over.host.resize(width, 800);
        QVERIFY(QTest::qWaitForWindowActive(&over.host, velmora::test::kPatience));
        QVERIFY(over.open(*backend.session, action.startsWith(QStringLiteral("create"))));
        QTRY_VERIFY(over.overlay->isAncestorOf(QApplication::focusWidget()));
        QWidget &host = over.host;

        QWidget *expected = nullptr;
        if (action == QStringLiteral("create, client")) {
            QVERIFY(tabTo([](QWidget *w) { return named(w, QStringLiteral("searchClientButton")); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            expected = host.findChild<CorvaneCountController *>();
            QTRY_VERIFY(host.findChild<QWidget *>(QStringLiteral("clearClientButton")));
        } else if (action == QStringLiteral("sheet, client")) {
            auto *sheet = host.findChild<OrderDetailWidget *>();
            QTRY_VERIFY(sheet->findChild<QWidget *>(QStringLiteral("searchClientButton")) &&
                        sheet->findChild<QWidget *>(QStringLiteral("searchClientButton"))->isVisible());
            QVERIFY(tabTo([](QWidget *w) { return named(w, QStringLiteral("searchClientButton")); }));
            backend.bodies[QStringLiteral("/ORDERS")] =
                json(QJsonArray{orderRow({{"order_subtotal", 18004}, {"client_id", "c-1"}})});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(sheet->findChild<QWidget *>(QStringLiteral("clientInfoButton")));
            // The order's first tab, which follows the client's line.
            expected = sheet->orderList()->tabs()->chip(0);
        } else {
            auto *sheet = host.findChild<OrderDetailWidget *>();
            QTRY_VERIFY(sheet->orderList() && sheet->orderList()->button(QStringLiteral("Cerrar orden")));
            QWidget *close = sheet->orderList()->button(QStringLiteral("Cerrar orden"));
            QVERIFY(tabTo([close](QWidget *w) { return w == close; }));
            // The backend has closed it when it is read again.
            backend.bodies[QStringLiteral("/ORDERS")] = json(
                QJsonArray{orderRow({{"order_subtotal", 18004}, {"closing_at", kAt}, {"total", 18004}})});
            if (held) {
                QTest::keyPress(close, Qt::Key_Return);
                QTRY_VERIFY(sheet->orderList()->button(QStringLiteral("Cobrar")));
                QVERIFY(velmora::test::quiet(*backend.session->api().network()));
                QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                QTest::keyClick(close, Qt::Key_Return);
            }
            QTRY_VERIFY(sheet->orderList()->button(QStringLiteral("Cobrar")));
            expected = sheet->orderList()->button(QStringLiteral("Cobrar"));
        }
        QVERIFY(expected);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    // Rows drawn after the view was built are reached by Tab where they are drawn. In the order
    // sheet the order's column comes first, its actions at its foot, then the new sub-order panel
    // beside it: a product added to the panel has its controls after the order's last action and
    // before "Agregar producto", and so it stays when the order's rows are drawn again after it.
    // In "Crear una orden" the client's button, made anew for a picked client, stands before the
    // cutlery.
    void rowsDrawnLaterAreReachedWhereTheyAreDrawn_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("order sheet: a product added to the new sub-order") << "sheet, product";
        QTest::newRow("order sheet: the order's rows drawn again after it") << "sheet, reload";
        QTest::newRow("Crear una orden: the client's button made anew") << "create, client";
    }
    void rowsDrawnLaterAreReachedWhereTheyAreDrawn()
    {
        QFETCH(QString, view);
        OrdersBackend backend;
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-1"));
        client.setClientName(QStringLiteral("Ana"));
        backend.screens.searchAnswer = client;
        ProductVariantsStruct variant;
        variant.setProductVariantId(QStringLiteral("v-1"));
        backend.screens.picks = {variant};
        backend.bodies[QStringLiteral("/ORDERS")] = json(QJsonArray{orderRow({{"order_subtotal", 18004}})});
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] = itemRows();
        OrderViewOverWindow over;
        QVERIFY(QTest::qWaitForWindowActive(&over.host, velmora::test::kPatience));
        QVERIFY(over.open(*backend.session, view.startsWith(QStringLiteral("create"))));
        QTRY_VERIFY(over.overlay->isAncestorOf(QApplication::focusWidget()));
        QWidget &host = over.host;

        if (view == QStringLiteral("create, client")) {
            QVERIFY(tabTo([](QWidget *w) { return named(w, QStringLiteral("searchClientButton")); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(host.findChild<QWidget *>(QStringLiteral("clearClientButton")));
            velmora::test::settle();
            QWidget *clear = host.findChild<QWidget *>(QStringLiteral("clearClientButton"));
            auto *counter = host.findChild<CorvaneCountController *>();
            QCOMPARE(nameOf(stopAfter(counter, false)), nameOf(clear));
            QCOMPARE(stopAfter(clear), counter);
            return;
        }

        auto *sheet = host.findChild<OrderDetailWidget *>();
        QTRY_VERIFY(sheet->orderList() && lastAction(sheet));
        EditProductVariantWidget *panel = sheet->sidePanel();
        QVERIFY(panel->isVisible());
        QWidget *add = panel->findChild<QWidget *>(QStringLiteral("addProductButton"));
        QVERIFY(tabTo([add](QWidget *w) { return w == add; }));
        QTest::keyClick(add, Qt::Key_Return);
        QTRY_COMPARE(panel->rows().size(), 1);
        if (view == QStringLiteral("sheet, reload")) {
            // The order's rows and actions are drawn anew once the order is read again.
            QPointer<OrderSummaryWidget> before = sheet->orderList()->tables().value(0);
            QVERIFY(before);
            QVERIFY(velmora::test::runSync(sheet->model()->reload()));
            sheet->orderList()->setOrder(*sheet->model()->order());
            QTRY_VERIFY(!before && !sheet->orderList()->tables().isEmpty());
            QTRY_VERIFY(lastAction(sheet));
        }
        velmora::test::settle();
        SubOrderItemEditableWidget *row = panel->rows().first();
        QWidget *foot = lastAction(sheet);
        QWidget *entered = stopAfter(foot);
        QVERIFY2(row->isAncestorOf(entered), qPrintable(nameOf(foot) + " -> " + nameOf(entered)));
        QWidget *left = entered;
        for (int i = 0; i < 10 && row->isAncestorOf(left); ++i)
            left = stopAfter(left);
        QCOMPARE(nameOf(left), nameOf(add));
        QVERIFY2(row->isAncestorOf(stopAfter(add, false)), qPrintable(nameOf(QApplication::focusWidget())));
        QCOMPARE(stopAfter(entered, false), foot);
    }

    // Alt+M and Alt+T open their dialog from the page, but not over one already open.
    void shortcutsOpenNothingOverAnOpenDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Alt+M") << int(Qt::Key_M);
        QTest::newRow("Alt+T") << int(Qt::Key_T);
    }
    void shortcutsOpenNothingOverAnOpenDialog()
    {
        QFETCH(int, key);
        QWidget window;
        window.resize(900, 700);
        auto *page = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        int opened = 0;
        const auto open = [&opened] { ++opened; };
        KeyboardShortcuts shortcuts(page, open, open, open);
        const QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        QVERIFY(shortcuts.handleKeyPress(press));
        QCOMPARE(opened, 1);

        auto *overlay = new CvModalOverlay(page, new QWidget, CvModalOverlay::Placement::Centered);
        overlay->open();
        QVERIFY(overlay->isVisible());
        QVERIFY(shortcuts.handleKeyPress(press));
        QCOMPARE(opened, 1);
        overlay->finishWith(QVariant());
        QVERIFY(shortcuts.handleKeyPress(press));
        QCOMPARE(opened, 2);
    }
};

VELMORA_TEST(TestOrderKeyboard)
#include "tst_order_keyboard.moc"
