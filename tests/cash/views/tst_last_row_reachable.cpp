// The cash counts list on the cash registers page, scrolled to its end, at the widths a till
// runs in: its last row stands clear of the add button that floats over the page's foot (and of
// the bottom navigation under it on narrow windows), so that it can be read and pressed.
#include "support/loopback_server.h"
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

QByteArray countRows(int count)
{
    QByteArray rows = "[";
    for (int index = 0; index < count; ++index)
        rows += (index ? "," : "") + QByteArray(kCount).replace("%N", QByteArray::number(index + 1));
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
    void lastCountClearsTheAddButton_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("phone, 420") << 420;
        QTest::newRow("tablet, 766") << 766;
        QTest::newRow("tablet landscape, 900") << 900;
        QTest::newRow("desktop, 1280") << 1280;
    }
    void lastCountClearsTheAddButton()
    {
        QFETCH(int, width);
        ShellFixture fixture;
        LoopbackServer server;
        PathAnswers answers;
        // Twelve closed counts, nothing after them.
        answers.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            ScriptedReply reply;
            const bool first = request.header("Range").startsWith("0-");
            reply.body = path == QStringLiteral("/CASH_COUNTS") && first ? countRows(12) : "[]";
            return reply;
        };
        server.setHandler([&answers](const RecordedRequest &request) { return answers.answer(request); });
        velmora::test::signInOn(fixture.session, server, QStringLiteral("token-1"));

        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *page = new CashRegistersWidget(*fixture.session, &window);
        column->addWidget(page);
        window.resize(width, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        PagedListView *counts = page->list(CashRegistersModel::counts);
        QTRY_COMPARE(counts->shownRowCount(), 12);
        QTRY_VERIFY(counts->isVisible());
        QAbstractButton *add = page->floating()->addButton();
        QVERIFY(add);
        QTRY_VERIFY(add->isVisible());
        QCOMPARE(page->floating()->bottomNav()->isVisible(), width < 767);

        QScrollBar *bar = counts->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QWidget *last = counts->rowAt(11);
        const int lastBottom = topIn(last, page) + last->height();
        const int buttonTop = topIn(add, page);
        QVERIFY2(lastBottom <= buttonTop,
                 qPrintable(QStringLiteral("the last row ends at %1, the add button starts at %2")
                                .arg(lastBottom)
                                .arg(buttonTop)));
        // And the row is still in the list's view, not past its end.
        QWidget *viewport = counts->scrollArea()->viewport();
        QVERIFY(lastBottom <= topIn(viewport, page) + viewport->height());
        if (width < 767) {
            BottomNavWidget *navigation = page->floating()->bottomNav();
            QVERIFY(lastBottom <= topIn(navigation, page));
        }
    }
};

VELMORA_TEST(TestLastRowReachable)
#include "tst_last_row_reachable.moc"
