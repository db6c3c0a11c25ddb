// The cash registers page, its rows and a count's details are built in place: each part made
// under the parent it stays in, and a tab's page only when the tab first shows. A part built apart and handed
// over afterwards is carried, with every widget inside it, through the new parent's style, font and palette,
// which costs about as much again as building it, and made the page and the details slow to answer a click.
#include "support/loopback_server.h"
#include "support/shell_fixture.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/cv_modal_overlay.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_registers_widget.h"
#include "ui/shared/paged_list_view.h"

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

} // namespace

class TestCashPageBuilding final : public QObject
{
    Q_OBJECT

private slots:
    void partsAreMadeWhereTheyStay()
    {
        ShellFixture fixture;
        LoopbackServer server;
        PathAnswers answers;
        // A first page of five sales and of five closed counts, nothing after them.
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
        server.setHandler([&answers](const RecordedRequest &request) { return answers.answer(request); });
        velmora::test::signInOn(fixture.session, server, QStringLiteral("token-1"));

        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        MovedParts moved;
        // The page as the router makes it, under the place it shows in, and its first sales.
        auto *page = new CashRegistersWidget(*fixture.session, &window);
        column->addWidget(page);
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
        auto opening = CashCountDetailsWidget::openAndWait(*fixture.session, &window, item->count());
        QPointer<CashCountDetailsWidget> details = window.findChild<CashCountDetailsWidget *>();
        QVERIFY(details);
        QVERIFY2(moved.names().isEmpty(), qPrintable(moved.names().join(QStringLiteral(", "))));
        auto *overlay = qobject_cast<CvModalOverlay *>(details->parentWidget());
        QVERIFY(overlay);
        overlay->finishWith(QVariant());
        QTRY_VERIFY(!details);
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
