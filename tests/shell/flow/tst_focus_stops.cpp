// Every stop of the keyboard can be seen: the demo owner's main pages and the dialogs opened from
// them (an order's sheet, a count's details with its closing, the company and the loyalty
// dialogs), each walked with Tab all the way round in the real window against the seeded
// stand-in; each stop a control that shows and draws the keyboard's ring. Nothing is written.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_manager.h"
#include "flow_backend.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/cv_modal_overlay.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_model.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/orders/order_detail_request.h"
#include "screens/settings/crud_company_request.h"
#include "screens/settings/crud_loyalty_request.h"
#include "session/screen_requests.h"
#include "support/answer_waits.h"
#include "support/flow_helpers.h"
#include "support/focus_walk.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "ui/navigation/page_frame.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace velmora::test;

namespace {

// Joined straight after `branch_id=eq.` in the order lookup, so it has to stay a bare id with
// nothing that needs escaping in a query.
const QString kDemoBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");

} // namespace

// One window and one session serve every row of both tests, so a row can't count on where the last
// one left the window: each opens its own page before it looks at anything.
class TestFocusStops final : public QObject
{
    Q_OBJECT

    DemoOwnerWindow m_owner;
    // Borrowed from `m_owner.app`, which owns the session: null until `initTestCase` has started
    // the window, and not to be used after `cleanupTestCase` resets the owner.
    AppSession *m_app = nullptr;

    // Gives an empty string when the session holds no token, rather than failing here.
    QString token() const { return m_app->session->auth().authenticationToken().value_or(QString()); }

    [[nodiscard]] bool openPage(const QString &path) { return velmora::test::openPage(*m_app, path); }

private slots:
    void initTestCase()
    {
        // A failed QVERIFY returns at once, leaving `m_app` null; Qt Test then runs none of the
        // test rows, so they may use it unchecked.
        QVERIFY(m_owner.start());
        m_app = m_owner.app.get();
    }

    void cleanupTestCase() { m_owner.app.reset(); }

    void mainPagesShowEveryStop_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"/home", "/clients", "/orders", "/cashRegisters", "/settings"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void mainPagesShowEveryStop()
    {
        QFETCH(QString, path);
        QVERIFY(openPage(path));
        QVERIFY(quiet(*m_app->session->api().network()));
        const QStringList faults = unseenStops();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void dialogsShowEveryStop_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *name : {"order sheet", "count details", "company", "loyalty"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Each branch opens one dialog in its own way, then all meet at the same checks. The row's
    // name picks the branch, and the last `else` takes any name not matched before it, so a new
    // row needs its own branch.
    void dialogsShowEveryStop()
    {
        QFETCH(QString, dialog);
        QVERIFY(openPage(QStringLiteral("/orders")));
        std::optional<QCoro::Task<>> opened;
        ScreenRequests &requests = m_app->session->requests();
        if (dialog == QStringLiteral("order sheet")) {
            const QJsonArray rows = flows::readRows(
                token(),
                QStringLiteral("/ORDERS?branch_id=eq.") + kDemoBranch +
                    QStringLiteral("&order_comment=eq.Sin%20sal&closing_at=is.null&select=order_id"));
            // The filter asks for an order of the demo branch that isn't closed and whose comment
            // is "Sin sal" (`%20` is the space). Without such a row there is no id to open.
            QVERIFY(!rows.isEmpty());
            OrderDetailRequest request{.orderId = rows.first().toObject().value("order_id").toString(),
                                       .onChanged = {}};
            // The task goes into `opened`, declared outside the branches, so it is held until the
            // function returns, past the closing of the overlay.
            opened = requests.open(request);
        } else if (dialog == QStringLiteral("count details")) {
            // From the cash page's counts, the first count still open.
            QVERIFY(openPage(QStringLiteral("/cashRegisters")));
            auto *page = qobject_cast<CashRegistersWidget *>(m_app->router()->currentPage());
            QVERIFY(page);
            QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
            CashCountItemWidget *open = nullptr;
            // The items are looked up afresh on each poll, as they may appear only after the tab
            // is clicked.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (CashCountItemWidget *item : page->findChildren<CashCountItemWidget *>())
                        if (item->isVisible() && !item->isClosed())
                            open = item;
                    return open != nullptr;
                },
                kPatience));
            // The click itself brings up the dialog, so `opened` stays empty in this branch.
            QTest::mouseClick(open->row(), Qt::LeftButton);
        } else if (dialog == QStringLiteral("company")) {
            CrudCompanyRequest request;
            opened = requests.open(request);
        } else {
            CrudLoyaltyRequest request;
            opened = requests.open(request);
        }
        CvModalOverlay *overlay = shown<CvModalOverlay>(m_app->window);
        QVERIFY(overlay);
        // The focus may reach the dialog after it is shown; until then the focus widget is outside
        // it or null, and the check is tried again.
        QTRY_VERIFY(overlay->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(quiet(*m_app->session->api().network()));
        // It opens on its first control, which shows the ring; the title row's come last.
        QWidget *first = QApplication::focusWidget();
        QVERIFY2(!CvModalOverlay::isTitleControl(first), qPrintable(stopName(first)));
        QVERIFY2(unseenBecause(first).isEmpty(), qPrintable(stopName(first) + u' ' + unseenBecause(first)));
        const QStringList faults = unseenStops();
        // Closed before the faults are judged: a failing QVERIFY2 returns, and the dialog would
        // otherwise stay open over the next row's page.
        overlay->finishWith(QVariant());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VELMORA_TEST(TestFocusStops)
#include "tst_focus_stops.moc"
