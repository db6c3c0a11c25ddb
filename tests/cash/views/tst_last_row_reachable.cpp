// Every list of the cash registers page (the sales, the movements, the counts), scrolled to its
// end, at the widths a till runs in: its last row stands clear of what floats over the page's foot
// (the add button, and the bottom navigation under it on narrow windows), so that it can be read
// and pressed; the bottom navigation keeps its own height on every tab, whichever it came from.
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "screens/cash/cash_registers_widget.h"
#include "ui/navigation/bottom_nav_widget.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/shared/paged_list_view.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using velmora::test::LoopbackServer;
using velmora::test::PathAnswers;
using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

namespace {

const char *const kCount =
    R"({"cash_count_id":"c%N","cash_count_number":%N,"cash_register_id":"r1","created_by":"role-1",)"
    R"("created_at":"2024-05-01T08:00:00+00:00","closed_at":"2024-05-01T20:00:00+00:00",)"
    R"("initial_amount":1000,"total_system":5000,"total_user":5000,"difference":0})";

const char *const kSale =
    R"({"order_id":"o%N","order_number":%N,"sector_id":"s1","total":13100,"cutlery":2,"sub_order_count":1,)"
    R"("created_at":"2024-05-01T13:45:10+00:00","paid_at":"2024-05-01T14:10:00+00:00",)"
    R"("order_is_canceled":false})";

const char *const kMovement =
    R"({"cash_register_movement_id":"m%N","cash_register_movement_number":%N,"cash_register_id":"r1",)"
    R"("payment_method_id":"p1","created_by":"role-1","cash_register_movement_amount":2500.5,)"
    R"("is_canceled":false,"cash_register_movement_comment":"Fondo de cambio",)"
    R"("created_at":"2024-05-01T09:00:00+00:00"})";

QByteArray rowsOf(const char *row, int count)
{
    QByteArray rows = "[";
    for (int index = 0; index < count; ++index)
        rows += (index ? "," : "") + QByteArray(row).replace("%N", QByteArray::number(index + 1));
    return rows + "]";
}

// The top edge of `widget` in `page`'s coordinates.
int topIn(const QWidget *widget, const QWidget *page)
{
    return widget->mapTo(page, QPoint(0, 0)).y();
}

} // namespace

class TestLastRowReachable final : public QObject
{
    Q_OBJECT

private slots:
    void lastRowClearsWhatFloats_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("width");
        const QList<QPair<int, QString>> tabs{{CashRegistersModel::sales, QStringLiteral("sales")},
                                              {CashRegistersModel::movements, QStringLiteral("movements")},
                                              {CashRegistersModel::counts, QStringLiteral("counts")}};
        for (const auto &[tab, name] : tabs)
            for (const int width : {420, 766, 900, 1280})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name).arg(width))) << tab << width;
    }
    void lastRowClearsWhatFloats()
    {
        QFETCH(int, tab);
        QFETCH(int, width);
        ShellFixture fixture;
        LoopbackServer server;
        PathAnswers answers;
        // Twelve rows in each list, nothing after them.
        answers.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            ScriptedReply reply;
            reply.body = "[]";
            if (!request.header("Range").startsWith("0-"))
                return reply;
            if (path == QStringLiteral("/CASH_COUNTS"))
                reply.body = rowsOf(kCount, 12);
            else if (path == QStringLiteral("/ORDERS"))
                reply.body = rowsOf(kSale, 12);
            else if (path == QStringLiteral("/CASH_REGISTER_MOVEMENTS"))
                reply.body = rowsOf(kMovement, 12);
            return reply;
        };
        server.setHandler([&answers](const RecordedRequest &request) { return answers.answer(request); });
        velmora::test::signInOn(fixture.session, server, QStringLiteral("token-1"));

        // The page fills the window as the router places it, whatever its layouts ask for.
        QWidget window;
        auto *page = new CashRegistersWidget(*fixture.session, &window);
        window.resize(1280, 800);
        page->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        QTRY_VERIFY(page->arrived());
        // From "Arqueos", where the add button shows, in a window made narrower, to the tab.
        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        QTRY_VERIFY(page->showsAddButton());
        window.resize(width, 800);
        page->setGeometry(window.rect());
        QTRY_COMPARE(page->width(), width);
        QTest::mouseClick(page->tabBar()->tabButton(tab), Qt::LeftButton);
        QTRY_COMPARE(page->shownTab(), tab);
        PagedListView *list = page->list(CashRegistersModel::Tab(tab));
        QTRY_COMPARE(list->shownRowCount(), 12);
        QTRY_VERIFY(list->isVisible());
        // The sales take no additions; the other lists have their add button.
        QAbstractButton *add = page->floating()->addButton();
        QVERIFY(add);
        QTRY_COMPARE(add->isVisible(), tab != CashRegistersModel::sales);
        BottomNavWidget *navigation = page->floating()->bottomNav();
        QCOMPARE(navigation->isVisible(), width < 767);
        if (navigation->isVisible())
            QVERIFY2(navigation->height() == navigation->sizeHint().height(),
                     qPrintable(QStringLiteral("the navigation is %1 high, its own height %2")
                                    .arg(navigation->height())
                                    .arg(navigation->sizeHint().height())));

        QScrollBar *bar = list->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QWidget *last = list->rowAt(11);
        const int lastBottom = topIn(last, page) + last->height();
        if (add->isVisible()) {
            const int buttonTop = topIn(add, page);
            QVERIFY2(lastBottom <= buttonTop,
                     qPrintable(QStringLiteral("the last row ends at %1, the add button starts at %2")
                                    .arg(lastBottom)
                                    .arg(buttonTop)));
        }
        if (navigation->isVisible())
            QVERIFY2(lastBottom <= topIn(navigation, page),
                     qPrintable(QStringLiteral("the last row ends at %1, the navigation starts at %2")
                                    .arg(lastBottom)
                                    .arg(topIn(navigation, page))));
        // And the row is still in the list's view, not past its end.
        QWidget *viewport = list->scrollArea()->viewport();
        QVERIFY(lastBottom <= topIn(viewport, page) + viewport->height());
    }
};

VELMORA_TEST(TestLastRowReachable)
#include "tst_last_row_reachable.moc"
