// The order sheet and the payment dialog at the widths people use (1280, 900, 766 and 420): no
// sideways scrolling, every control and text whole inside its parent, the main actions in reach
// without scrolling and in place when the order changes state.
#include "kit/controls/corvane_choice_chips.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "order_views_fixture.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/pay_order_widget.h"
#include "support/patience.h"
#include "support/payment_fixture.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QPointer>
#include <QTest>

using namespace orders_test;
using namespace order_views_test;
using velmora::test::runSync;

namespace {

QJsonObject closedRow()
{
    return orderRow({{"closing_at", kAt},
                     {"order_subtotal", 18004},
                     {"discount_percentage", 10},
                     {"discount_percentage_amount", 1800.4},
                     {"discount_balance", 300},
                     {"total", 15903.6}});
}

QCoro::Task<> openSheet(CvSession &session, QWidget *host)
{
    co_await OrderDetailWidget::openAndWait(session, host, QStringLiteral("o-1"), CvAsyncAction());
}

QCoro::Task<> openPayment(payment_test::Fixture &fixture, QWidget *window)
{
    co_await PayOrderWidget::openAndWait(*fixture.session, window, QStringLiteral("o-1"),
                                         CvMoney::fromCents(140000), QStringLiteral("hall"));
}

// The sheet of the order `row` over a window `width` wide, once its tabs have drawn the items.
struct OpenSheet {
    OpenSheet(OrdersBackend &backend, const QJsonObject &row, int width, int height = 800)
    {
        backend.bodies[QStringLiteral("/ORDERS")] = json(QJsonArray{row});
        backend.bodies[QStringLiteral("/vw_sub_order_items_by_order")] = itemRows();
        window.resize(width, height);
        window.show();
        running = openSheet(*backend.session, &window);
        sheet = window.findChild<OrderDetailWidget *>();
    }
    bool ready() const
    {
        return QTest::qWaitFor(
            [this] { return sheet && sheet->orderList() && !sheet->orderList()->showsSpinner(); },
            velmora::test::kPatience);
    }
    // Whether `button` is drawn whole: nothing of it hidden by a scroll area or the window's edge.
    static bool wholeInSight(QWidget *button)
    {
        return button && button->isVisible() && button->visibleRegion().boundingRect() == button->rect() &&
               button->visibleRegion().rectCount() == 1;
    }

    QCoro::Task<> running;
    QWidget window;
    QPointer<OrderDetailWidget> sheet;
};

} // namespace

class TestOrderSheetLayout final : public QObject
{
    Q_OBJECT

private slots:
    void wholeAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("closed");
        for (const int width : {1280, 900, 766, 420})
            for (const bool closed : {false, true})
                QTest::addRow("%d, %s", width, closed ? "closed" : "open") << width << closed;
    }
    void wholeAtEveryWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, closed);
        OrdersBackend backend;
        OpenSheet open(backend, closed ? closedRow() : orderRow({{"order_subtotal", 18004}}), width);
        QVERIFY(open.ready());
        velmora::test::settle(); // the layouts asked for are done
        const QStringList clipped = clippedIn(open.sheet);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String("; "))));
        // The sub-orders' tab: each table's time, cancel cross and comment.
        open.sheet->orderList()->tabs()->tap(1);
        QTRY_COMPARE(open.sheet->orderList()->tables().size(), 2);
        velmora::test::settle();
        const QStringList subOrdersClipped = clippedIn(open.sheet);
        QVERIFY2(subOrdersClipped.isEmpty(), qPrintable(subOrdersClipped.join(QLatin1String("; "))));
        if (!closed)
            QCOMPARE(open.sheet->shownElements().sidePanel, width >= 767);
    }

    // At 1280 by 800, with the comments notice showing, "Cerrar orden" and "Cancelar Orden" are
    // in sight without scrolling; once the order is closed (discounts shown), so are "Reabrir
    // orden" and "Cobrar", and the order's column has not moved.
    void mainActionsStayInReach()
    {
        OrdersBackend backend;
        OpenSheet open(backend, orderRow({{"order_subtotal", 18004}}), 1280, 800);
        QVERIFY(open.ready());
        QTRY_VERIFY(open.sheet->orderList()->showsNotice());
        velmora::test::settle();
        OrderListWidget *tabs = open.sheet->orderList();
        for (const QString &text : {QStringLiteral("Cerrar orden"), QStringLiteral("Cancelar Orden")})
            QTRY_VERIFY2(OpenSheet::wholeInSight(tabs->button(text)), qPrintable(text));
        QWidget *header = open.sheet->findChild<QWidget *>(QStringLiteral("orderHeader"));
        const QRect headerBefore(header->mapTo(&open.window, QPoint()), header->size());
        const QRect closeBefore(tabs->button(QStringLiteral("Cerrar orden"))->mapTo(&open.window, QPoint()),
                                tabs->button(QStringLiteral("Cerrar orden"))->size());

        backend.bodies[QStringLiteral("/ORDERS")] = json(QJsonArray{closedRow()});
        QVERIFY(runSync(open.sheet->model()->reload()));
        QTRY_VERIFY(tabs->button(QStringLiteral("Cobrar")));
        velmora::test::settle();
        for (const QString &text :
             {QStringLiteral("Reabrir orden"), QStringLiteral("Editar descuentos"), QStringLiteral("Cobrar")})
            QTRY_VERIFY2(OpenSheet::wholeInSight(tabs->button(text)), qPrintable(text));
        QCOMPARE(QRect(header->mapTo(&open.window, QPoint()), header->size()).topLeft(),
                 headerBefore.topLeft());
        // The first action keeps its place: "Reabrir orden" stands where "Cerrar orden" stood.
        const QRect reopen(tabs->button(QStringLiteral("Reabrir orden"))->mapTo(&open.window, QPoint()),
                           tabs->button(QStringLiteral("Reabrir orden"))->size());
        QCOMPARE(reopen.left(), closeBefore.left());
    }

    // The payment dialog's total, lines and amounts whole at every width: the amount reads in full.
    void paymentWholeAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        for (const int width : {1280, 900, 766, 420})
            QTest::addRow("%d", width) << width;
    }
    void paymentWholeAtEveryWidth()
    {
        QFETCH(int, width);
        payment_test::Fixture fixture;
        QWidget window;
        window.resize(width, 800);
        window.show();
        auto running = openPayment(fixture, &window);
        QPointer<RecordDialogFrame> frame = window.findChild<RecordDialogFrame *>();
        QVERIFY(frame);
        QTRY_VERIFY(!frame->findChildren<SelectPaymentMethodItemWidget *>().isEmpty());
        velmora::test::settle();
        const QStringList clipped = clippedIn(frame);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String("; "))));
        QVERIFY(frame->geometry().right() < window.width());
        emit frame->finished(RecordDialogFrame::Outcome::Closed);
        runSync(std::move(running));
    }
};

VELMORA_TEST(TestOrderSheetLayout)
#include "tst_order_sheet_layout.moc"
