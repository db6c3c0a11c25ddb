// How the order screens close: the detail sheet by its close button, Escape or a press outside,
// always telling its opener and never dropping unsent products without asking; the question
// starting on its safe answer; the order dialogs closed by Escape and the window's close as by
// their close buttons, asking first about a typed comment.
#include "backend/api_requests/api_manager.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_unsaved_input.h"
#include "order_views_fixture.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/edit_order_widget.h"
#include "screens/orders/edit_product_variant_model.h"
#include "screens/orders/edit_product_variant_request.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/sub_order_item_editable_widget.h"
#include "support/answer_waits.h"
#include "support/dialog_over_window.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "ui/alert_dialogs/widget_dialog_host.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace orders_test;
using namespace order_views_test;
using velmora::test::runSync;

namespace {

QCoro::Task<> countCall(int *calls)
{
    ++*calls;
    co_return;
}

QCoro::Task<> openSheet(CvSession &session, QWidget *host, CvAsyncAction onChanged, bool *done)
{
    co_await OrderDetailWidget::openAndWait(session, host, QStringLiteral("o-1"), std::move(onChanged));
    *done = true;
}

// The backend of the open order "o-1", whose menu gives the variant "v-1" to add; every question
// is answered with `answer`.
void scriptSheet(OrdersBackend &backend, bool answer)
{
    backend.bodies[QStringLiteral("/ORDERS")] = json(QJsonArray{orderRow()});
    ProductVariantsStruct variant;
    variant.setProductVariantId(QStringLiteral("v-1"));
    backend.screens.picks = {variant};
    backend.session.prompts.confirmAnswer = answer;
}

void pressKey(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

} // namespace

class TestOrderSheetClosing final : public QObject
{
    Q_OBJECT

private slots:
    // Each way of leaving the sheet runs the close buttons' rule: the opener hears of it first
    // (its list shows a new order however the sheet went), and unsent products are asked about;
    // "Cancelar" keeps the sheet and the products, "Confirmar" lets them go.
    void everyWayOutAsksAboutUnsentProducts_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("unsent");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        for (const QString way : {"close button", "Escape", "press outside"}) {
            QTest::addRow("%s, nothing unsent", qPrintable(way)) << way << false << false << true;
            QTest::addRow("%s, unsent, Cancelar", qPrintable(way)) << way << true << false << false;
            QTest::addRow("%s, unsent, Confirmar", qPrintable(way)) << way << true << true << true;
        }
    }
    void everyWayOutAsksAboutUnsentProducts()
    {
        QFETCH(QString, way);
        QFETCH(bool, unsent);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        OrdersBackend backend;
        scriptSheet(backend, answer);
        QWidget host;
        host.resize(1280, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, velmora::test::kPatience));
        int changed = 0;
        bool done = false;
        auto opening = openSheet(
            *backend.session, &host, [&changed] { return countCall(&changed); }, &done);
        QPointer<OrderDetailWidget> sheet = host.findChild<OrderDetailWidget *>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->button(QStringLiteral("cornerCloseButton")));
        if (unsent) {
            runSync(sheet->model()->editProductVariantModel()->addProduct());
            QCOMPARE(sheet->model()->editProductVariantModel()->subOrderItems().size(), 1);
        }

        auto *overlay = host.findChild<CvModalOverlay *>();
        if (way == QStringLiteral("close button"))
            QTest::mouseClick(sheet->button(QStringLiteral("cornerCloseButton")), Qt::LeftButton);
        else if (way == QStringLiteral("Escape"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : overlay,
                            Qt::Key_Escape);
        else
            QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));

        QTRY_COMPARE(changed, 1);
        QCOMPARE(backend.session.prompts.questions.size(), unsent ? 1 : 0);
        if (unsent)
            QCOMPARE(backend.session.prompts.questions.first().title,
                     QStringLiteral("¡Hay datos sin guardar!"));
        if (closes) {
            QTRY_VERIFY(done);
        } else {
            // The refused close has run to its end.
            velmora::test::settle();
            QVERIFY(!done);
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(sheet->model()->editProductVariantModel()->subOrderItems().size(), 1);
            // Closed for good by its button once the user agrees.
            backend.session.prompts.confirmAnswer = true;
            QTest::mouseClick(sheet->button(QStringLiteral("cornerCloseButton")), Qt::LeftButton);
            QTRY_VERIFY(done);
        }
    }

    // In a narrow window the new sub-order panel is a sheet of its own over the order's. Another
    // person paid the order meanwhile: "Confirmar Suborden" is refused in words, the order's sheet
    // reads the order again as paid, and the panel goes with it, offering nothing more to confirm.
    // A refusal that leaves the order open (a product gone) keeps the panel and its products.
    void theAddPanelGoesOnceTheOrderReadsAsPaid_data()
    {
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<bool>("paid");
        QTest::newRow("the order paid meanwhile")
            << QByteArray(R"({"code":"P0001","message":"La orden ya fue pagada y no puede modificarse."})")
            << true;
        QTest::newRow("a product gone meanwhile")
            << QByteArray(R"({"code":"P0001","details":"v-1","message":"Un producto de la suborden ya no )"
                          R"(está en el menú: se eliminó mientras tanto."})")
            << false;
    }
    void theAddPanelGoesOnceTheOrderReadsAsPaid()
    {
        QFETCH(QByteArray, refusal);
        QFETCH(bool, paid);
        OrdersBackend backend;
        scriptSheet(backend, true);
        velmora::test::DialogOverWindow opened(
            [&backend](QWidget *window) {
                return OrderDetailWidget::openAndWait(*backend.session, window, QStringLiteral("o-1"),
                                                      CvAsyncAction());
            },
            QSize(700, 800));
        QWidget &window = opened.window;
        // The "+" opens the panel as the window's handler does.
        CvSession *session = &*backend.session;
        session->requests().handle<NewSubOrderRequest>(
            &window, [session, &window](NewSubOrderRequest request) {
                return EditProductVariantWidget::openAndWait(*session, &window, request.orderId,
                                                             request.onConfirmed, request.detail);
            });
        QPointer<OrderDetailWidget> sheet = window.findChild<OrderDetailWidget *>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->model()->hasAnswer());
        QVERIFY(sheet->shownElements().plusButton && !sheet->shownElements().sidePanel);
        // The panel's sheet, as the "+" opens it.
        QTest::mouseClick(sheet->button(QStringLiteral("plusButton")), Qt::LeftButton);
        EditProductVariantWidget *panel = nullptr;
        QTRY_VERIFY((panel = velmora::test::lastShown<EditProductVariantWidget>(&window)) &&
                    panel != sheet->sidePanel());
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        QTRY_COMPARE(panel->rows().size(), 1);

        const QString path = QStringLiteral("/rpc/fn_create_sub_order_and_sub_order_items");
        backend.statuses[path] = 400;
        backend.bodies[path] = refusal;
        if (paid)
            backend.bodies[QStringLiteral("/ORDERS")] =
                json(QJsonArray{orderRow({{"closing_at", kAt}, {"paid_at", kAt}, {"total", 9000}})});
        QPointer<EditProductVariantWidget> shownPanel(panel);
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        // The refusal, in its words (the menu's reading on this scripted backend files dialogs of
        // its own after it).
        QTRY_VERIFY(!backend.session.prompts.errors.isEmpty());
        QVERIFY(backend.session.prompts.errors.first().text.startsWith(
            paid ? QStringLiteral("La orden ya fue pagada") : QStringLiteral("Un producto")));
        QVERIFY(velmora::test::answered(backend.server, *backend.session->api().network(), "/ORDERS", 2));
        if (paid) {
            QTRY_VERIFY(!shownPanel || !shownPanel->isVisible());
            QCOMPARE(sheet->model()->state(), OrderState::paid);
            QVERIFY(!sheet->shownElements().plusButton);
        } else {
            velmora::test::settle();
            QVERIFY(shownPanel && shownPanel->isVisible() && shownPanel->showsConfirmation());
            QCOMPARE(shownPanel->rows().size(), 1);
        }
        QVERIFY(sheet && sheet->isVisible());
    }

    // Closing the window over a sheet with an unsent product asks the sheet's own question
    // first: "Cancelar" keeps the window, the sheet and the product; "Confirmar" lets the window
    // close. Without an unsent product it closes at once, asking nothing.
    void closingTheWindowAsksAboutUnsentProducts_data()
    {
        QTest::addColumn<bool>("unsent");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("nothing unsent") << false << false << true;
        QTest::newRow("unsent, Cancelar") << true << false << false;
        QTest::newRow("unsent, Confirmar") << true << true << true;
    }
    void closingTheWindowAsksAboutUnsentProducts()
    {
        QFETCH(bool, unsent);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        OrdersBackend backend;
        scriptSheet(backend, answer);
        // The window's close waits for its views, as the application window's does.
        velmora::test::DialogOverWindow opened(
            [&backend](QWidget *window) {
                return OrderDetailWidget::openAndWait(*backend.session, window, QStringLiteral("o-1"),
                                                      CvAsyncAction());
            },
            QSize(1280, 800));
        QWidget &window = opened.window;
        CvUnsavedInput::askBeforeClosing(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        QPointer<OrderDetailWidget> sheet = window.findChild<OrderDetailWidget *>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->sidePanel() && sheet->sidePanel()->isVisible());
        if (unsent) {
            QTest::mouseClick(sheet->sidePanel()->addButton(), Qt::LeftButton);
            QTRY_COMPARE(sheet->sidePanel()->rows().size(), 1);
        }

        window.close();
        QTRY_COMPARE(window.isVisible(), !closes);
        velmora::test::settle();
        QCOMPARE(window.isVisible(), !closes);
        QCOMPARE(backend.session.prompts.questions.size(), unsent ? 1 : 0);
        if (unsent)
            QCOMPARE(backend.session.prompts.questions.first().title,
                     QStringLiteral("¡Hay datos sin guardar!"));
        if (!closes) {
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(sheet->sidePanel()->rows().size(), 1);
            QCOMPARE(sheet->model()->editProductVariantModel()->subOrderItems().size(), 1);
            QVERIFY(!opened.done);
        }
    }

    // The question about losing input starts on "Cancelar": Enter right after it keeps the data,
    // and only a deliberate choice of "Confirmar" gives it up.
    void theQuestionStartsOnTheSafeAnswer_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter at once") << 0 << false;
        QTest::newRow("Backtab to Confirmar, Enter") << 1 << true;
    }
    void theQuestionStartsOnTheSafeAnswer()
    {
        QFETCH(int, tabs);
        QFETCH(bool, answer);
        OrdersBackend backend;
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        WidgetDialogHost host(&window, *backend.session);
        auto asking = host.confirm(QStringLiteral("¡Hay datos sin guardar!"), QStringLiteral("Se perderán."));
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cancelButton"));
        for (int i = 0; i < tabs; ++i)
            pressKey(Qt::Key_Backtab);
        pressKey(Qt::Key_Return);
        QCOMPARE(runSync(std::move(asking)), answer);
    }

    // Escape closes the order dialogs as their close buttons do, and the window's close too;
    // each asks first where a comment was typed, as the record dialogs ask: "Cancelar" keeps the
    // dialog with the comment, "Confirmar" lets it go. Nothing typed, nothing is asked.
    void theOrderDialogsAskBeforeATypedCommentGoes_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        for (const QString dialog : {"Crear una orden", "Editar una orden"})
            for (const QString way : {"close button", "Escape", "window"}) {
                QTest::addRow("%s, %s, nothing typed", qPrintable(dialog), qPrintable(way))
                    << dialog << way << QString() << false;
                QTest::addRow("%s, %s, typed, Cancelar", qPrintable(dialog), qPrintable(way))
                    << dialog << way << QStringLiteral("Mesa junto a la ventana") << false;
                QTest::addRow("%s, %s, typed, Confirmar", qPrintable(dialog), qPrintable(way))
                    << dialog << way << QStringLiteral("Mesa junto a la ventana") << true;
            }
    }
    void theOrderDialogsAskBeforeATypedCommentGoes()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        OrdersBackend backend;
        backend.session.prompts.confirmAnswer = answer;
        const bool creating = dialog == QStringLiteral("Crear una orden");
        velmora::test::DialogOverWindow opened(
            [&backend, creating](QWidget *window) {
                return creating
                           ? CreateOrderWidget::openAndWait(*backend.session, window, QStringLiteral("s-1"),
                                                            QString(), CvAsyncAction())
                           : EditOrderWidget::openAndWait(*backend.session, window,
                                                          OrdersStruct::fromMap(orderRow()).value());
            },
            QSize(1280, 800));
        QWidget &window = opened.window;
        // The window's close waits for its views, as the application window's does.
        CvUnsavedInput::askBeforeClosing(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        QTRY_VERIFY(window.findChild<CvModalOverlay *>() &&
                    window.findChild<CvModalOverlay *>()->isVisible());
        QTRY_VERIFY(QApplication::focusWidget());
        CorvaneTextField *comment = creating ? window.findChild<CreateOrderWidget *>()->commentField()
                                             : window.findChild<EditOrderWidget *>()->commentField();
        CorvaneIconButton *close = creating ? window.findChild<CreateOrderWidget *>()->closeButton()
                                            : window.findChild<EditOrderWidget *>()->closeButton();
        if (!typed.isEmpty())
            velmora::test::typeInto(comment, typed);

        if (way == QStringLiteral("close button"))
            QTest::mouseClick(close, Qt::LeftButton);
        else if (way == QStringLiteral("Escape"))
            pressKey(Qt::Key_Escape);
        else
            window.close();

        // The dialog closes, or the window with it.
        const bool closes = typed.isEmpty() || answer;
        const auto gone = [&] { return way == QStringLiteral("window") ? !window.isVisible() : opened.done; };
        if (closes)
            QTRY_VERIFY(gone());
        velmora::test::settle();
        QCOMPARE(gone(), closes);
        QCOMPARE(backend.session.prompts.questions.size(), typed.isEmpty() ? 0 : 1);
        if (!typed.isEmpty())
            QCOMPARE(backend.session.prompts.questions.first().title,
                     QStringLiteral("Hay información sin guardar"));
        if (!closes) {
            QVERIFY(comment->isVisible());
            QCOMPARE(comment->text(), typed);
        }
    }
};

VELMORA_TEST(TestOrderSheetClosing)
#include "tst_order_sheet_closing.moc"
