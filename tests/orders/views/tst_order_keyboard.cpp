// The order screens from the keyboard: the cutlery counter is reached by Tab and stepped by the
// arrow keys; after an action the keyboard goes on to what a person does next, never to a
// control that closes the dialog; Alt+M and Alt+T open nothing over a dialog that is already open.
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/keyboard_rules.h"
#include "order_views_fixture.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/edit_order_widget.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "support/test_main.h"
#include "ui/navigation/keyboard_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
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

// Presses Tab until `found` holds for the widget with the keyboard; at most 40 presses.
template <typename Found> QWidget *tabTo(Found found)
{
    for (int i = 0; i < 40; ++i) {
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
        QVERIFY(QTest::qWaitForWindowExposed(&host));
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
    // client's line; after "Cerrar orden", "Cobrar". Never on the dialog's cross, one Enter from
    // closing it.
    void theKeyboardGoesOnAfterAnAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Crear una orden: a client picked") << "create, client";
        QTest::newRow("order sheet: a client picked") << "sheet, client";
        QTest::newRow("order sheet: Cerrar orden") << "sheet, close";
    }
    void theKeyboardGoesOnAfterAnAction()
    {
        QFETCH(QString, action);
        OrdersBackend backend;
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-1"));
        client.setClientName(QStringLiteral("Ana"));
        client.setClientSurname(QStringLiteral("Gil"));
        backend.screens.searchAnswer = client;
        backend.bodies[QStringLiteral("/ORDERS")] = json(QJsonArray{orderRow({{"order_subtotal", 18004}})});
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] = itemRows();
        QWidget host;
        host.resize(1280, 800);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        QCoro::Task<> opening = action.startsWith(QStringLiteral("create"))
                                    ? openCreateOrder(*backend.session, &host)
                                    : openSheet(*backend.session, &host);
        QPointer<CvModalOverlay> overlay = host.findChild<CvModalOverlay *>();
        QVERIFY(overlay);
        const auto closing = qScopeGuard([&overlay] {
            if (overlay)
                overlay->finishWith(QVariant());
        });
        QTRY_VERIFY(overlay->isAncestorOf(QApplication::focusWidget()));

        QWidget *expected = nullptr;
        if (action == QStringLiteral("create, client")) {
            QVERIFY(tabTo([](QWidget *w) { return named(w, QStringLiteral("searchClientButton")); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            expected = host.findChild<CorvaneCountController *>();
            QTRY_VERIFY(host.findChild<QWidget *>(QStringLiteral("clearClientButton")));
        } else if (action == QStringLiteral("sheet, client")) {
            auto *sheet = host.findChild<OrderDetailWidget *>();
            QTRY_VERIFY(sheet->findChild<QWidget *>(QStringLiteral("searchClientButton")));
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
            QTest::keyClick(close, Qt::Key_Return);
            QTRY_VERIFY(sheet->orderList()->button(QStringLiteral("Cobrar")));
            expected = sheet->orderList()->button(QStringLiteral("Cobrar"));
        }
        QVERIFY(expected);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
