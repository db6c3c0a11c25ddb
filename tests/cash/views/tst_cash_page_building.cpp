// The cash registers page, its rows and a count's details are built in place: each part made
// under the parent it stays in, and a tab's page only when the tab first shows; the counts made
// anew when a count's details close keep the keyboard on that count's row. A part built apart and handed
// over afterwards is carried, with every widget inside it, through the new parent's style, font and palette,
// which costs about as much again as building it, and made the page and the details slow to answer a click.
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/cv_modal_overlay.h"
#include "screens/cash/cash_count_details_request.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_widget.h"
#include "session/screen_requests.h"
#include "ui/shared/paged_list_view.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using velmora::test::LoopbackServer;
using velmora::test::PathAnswers;
using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

namespace {

// Widgets that, while it lives, are given a new parent when they already hold a few widgets of
// their own (a part built apart and handed over whole).
class MovedParts final : public QObject
{
public:
    MovedParts() { qApp->installEventFilter(this); }
    ~MovedParts() override { qApp->removeEventFilter(this); }
    MovedParts(const MovedParts &) = delete;
    MovedParts &operator=(const MovedParts &) = delete;

    QStringList names() const { return m_names; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            const qsizetype inside = widget->findChildren<QWidget *>().size();
            // A combo box moves the list of its choices into its popup itself.
            if (inside >= kFew && !qobject_cast<const QComboBox *>(widget->parentWidget()) &&
                !(widget->parentWidget() &&
                  qobject_cast<const QComboBox *>(widget->parentWidget()->parentWidget())))
                m_names << QStringLiteral("%1#%2 (%3 inside)")
                               .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                               .arg(inside);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr qsizetype kFew = 4;
    QStringList m_names;
};

QByteArray rowsOf(const char *row, int count)
{
    QByteArray rows = "[";
    for (int index = 0; index < count; ++index)
        rows += (index ? "," : "") + QByteArray(row).replace("%N", QByteArray::number(index + 1));
    return rows + "]";
}

const char *const kOrder =
    R"({"order_id":"o%N","order_number":%N,"sector_id":"s1","total":1200.5,"cutlery":2,"sub_order_count":1,)"
    R"("created_at":"2024-05-01T13:45:10+00:00","paid_at":"2024-05-01T14:10:00+00:00",)"
    R"("order_is_canceled":false,"created_by":"role-1"})";
const char *const kCount =
    R"({"cash_count_id":"c%N","cash_count_number":%N,"cash_register_id":"r1","created_by":"role-1",)"
    R"("created_at":"2024-05-01T08:00:00+00:00","closed_at":"2024-05-01T20:00:00+00:00",)"
    R"("initial_amount":1000,"total_system":5000,"total_user":5000,"difference":0})";

// A signed-in session whose backend answers a first page of five sales and of five closed counts,
// nothing after them, and a window shown with a column for the page.
struct CashLists {
    CashLists() : column(new QVBoxLayout(&window))
    {
        answers.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            ScriptedReply reply;
            const bool first = request.header("Range").startsWith("0-");
            if (path == QStringLiteral("/ORDERS"))
                reply.body = first ? rowsOf(kOrder, 5) : "[]";
            else if (path == QStringLiteral("/CASH_COUNTS"))
                reply.body = first ? rowsOf(kCount, 5) : "[]";
            else
                reply.body = "[]";
            return reply;
        };
        server.setHandler([this](const RecordedRequest &request) { return answers.answer(request); });
        velmora::test::signInOn(fixture.session, server, QStringLiteral("token-1"));
        column->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 860);
        window.show();
    }

    ShellFixture fixture;
    LoopbackServer server;
    PathAnswers answers;
    QWidget window;
    QVBoxLayout *column;
};

} // namespace

class TestCashPageBuilding final : public QObject
{
    Q_OBJECT

private slots:
    void partsAreMadeWhereTheyStay()
    {
        CashLists shown;
        QWidget &window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));

        MovedParts moved;
        // The page as the router makes it, under the place it shows in, and its first sales.
        auto *page = new CashRegistersWidget(*shown.fixture.session, &window);
        shown.column->addWidget(page);
        PagedListView *sales = page->list(CashRegistersModel::sales);
        QTRY_COMPARE(sales->shownRowCount(), 5);
        QVERIFY2(moved.names().isEmpty(), qPrintable(moved.names().join(QStringLiteral(", "))));

        // The counts and the details of one.
        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        PagedListView *counts = page->list(CashRegistersModel::counts);
        QTRY_COMPARE(counts->shownRowCount(), 5);
        QVERIFY2(moved.names().isEmpty(), qPrintable(moved.names().join(QStringLiteral(", "))));

        auto *item = qobject_cast<CashCountItemWidget *>(counts->rowAt(0));
        QVERIFY(item);
        auto opening = CashCountDetailsWidget::openAndWait(*shown.fixture.session, &window, item->count());
        QPointer<CashCountDetailsWidget> details = window.findChild<CashCountDetailsWidget *>();
        QVERIFY(details);
        QVERIFY2(moved.names().isEmpty(), qPrintable(moved.names().join(QStringLiteral(", "))));
        auto *overlay = qobject_cast<CvModalOverlay *>(details->parentWidget());
        QVERIFY(overlay);
        overlay->finishWith(QVariant());
        QTRY_VERIFY(!details);
    }

    // A count's details closed (after "Finalizar arqueo", or by Escape as here) start the counts
    // list again, which makes its rows anew: the keyboard is back on the count's new row, where
    // the person came from, not on the page's first control.
    void theKeyboardComesBackToTheCountsRow()
    {
        CashLists shown;
        QWidget &window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        CvSession *session = &*shown.fixture.session;
        QWidget *over = &window;
        session->requests().handle<CashCountDetailsRequest>(
            &window, [session, over](CashCountDetailsRequest request) {
                return CashCountDetailsWidget::openAndWait(*session, over, request.count);
            });
        auto *page = new CashRegistersWidget(*session, &window);
        shown.column->addWidget(page);
        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        PagedListView *counts = page->list(CashRegistersModel::counts);
        QTRY_COMPARE(counts->shownRowCount(), 5);

        QPointer<CashCountItemWidget> third = qobject_cast<CashCountItemWidget *>(counts->rowAt(2));
        QVERIFY(third);
        third->row()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(third->row(), Qt::Key_Return);
        QPointer<CashCountDetailsWidget> details;
        QTRY_VERIFY((details = window.findChild<CashCountDetailsWidget *>()) && details->isVisible());
        QTRY_VERIFY(details->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!details);

        // The list made anew, the keyboard on the same count's new row.
        QTRY_VERIFY(!third);
        QTRY_VERIFY(counts->shownRowCount() == 5 && QApplication::focusWidget() &&
                    QApplication::focusWidget()->parentWidget() == counts->rowAt(2));
        auto *again = qobject_cast<CashCountItemWidget *>(counts->rowAt(2));
        QCOMPARE(again->count().cashCountId(), QStringLiteral("c3"));
        QCOMPARE(QApplication::focusWidget(), again->row());
    }

    // The page opens on its sales; the movements and the counts are made when their tabs first
    // show, and stay made behind another.
    void aTabIsMadeWhenItFirstShows()
    {
        ShellFixture fixture;
        LoopbackServer server;
        PathAnswers answers;
        answers.handler = [](const RecordedRequest &, const QString &) -> std::optional<ScriptedReply> {
            ScriptedReply reply;
            reply.body = "[]";
            return reply;
        };
        server.setHandler([&answers](const RecordedRequest &request) { return answers.answer(request); });
        velmora::test::signInOn(fixture.session, server, QStringLiteral("token-1"));

        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *page = new CashRegistersWidget(*fixture.session, &window);
        column->addWidget(page);
        window.resize(1280, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        QTRY_VERIFY(page->findChild<PagedListView *>(QStringLiteral("salesList"))->showsPlaceholder());
        QVERIFY(!page->findChild<PagedListView *>(QStringLiteral("movementsList")));
        QVERIFY(!page->findChild<PagedListView *>(QStringLiteral("countsList")));

        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        auto *counts = page->findChild<PagedListView *>(QStringLiteral("countsList"));
        QVERIFY(counts);
        QTRY_VERIFY(counts->showsPlaceholder());
        QVERIFY(page->filterDropDown(CashRegistersModel::Filter::status)->isVisible());
        QVERIFY(!page->findChild<PagedListView *>(QStringLiteral("movementsList")));

        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::sales), Qt::LeftButton);
        QTRY_COMPARE(page->shownTab(), int(CashRegistersModel::sales));
        QCOMPARE(page->findChild<PagedListView *>(QStringLiteral("countsList")), counts);
    }
};

VELMORA_TEST(TestCashPageBuilding)
#include "tst_cash_page_building.moc"
