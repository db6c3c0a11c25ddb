// The order screens from the keyboard: the cutlery counter is reached by Tab and stepped by the
// arrow keys; Alt+M and Alt+T open nothing over a dialog that is already open.
#include "kit/controls/corvane_count_controller.h"
#include "kit/cv_modal_overlay.h"
#include "order_views_fixture.h"
#include "screens/orders/edit_order_widget.h"
#include "support/test_main.h"
#include "ui/navigation/keyboard_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

using namespace orders_test;
using namespace order_views_test;

namespace {

QCoro::Task<> openEditOrder(CvSession &session, QWidget *host)
{
    co_await EditOrderWidget::openAndWait(session, host, OrdersStruct::fromMap(orderRow()).value());
}

} // namespace

class TestOrderKeyboard final : public QObject
{
    Q_OBJECT

private slots:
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
