// Every main page, built as the router builds it, arrives through its frame: it arrives once it has
// been shown, and brings the cached lists up to date (the cache stamps and the backend's status,
// read once) unless its row of the page table says none.
#include "support/answer_waits.h"
#include "support/home_fixture.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"
#include "support/widget_waits.h"

#include "app_pages.h"
#include "backend/api_requests/api_manager.h"
#include "session/route_names.h"
#include "ui/alert_dialogs/permission_denied_widget.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/navigation/main_pages.h"
#include "ui/navigation/page_frame.h"

#include <QTest>

#include <memory>

using namespace home_test;

class TestPageArrival final : public QObject
{
    Q_OBJECT

private slots:
    void init() { velmora::test::runSync(shortcuts(nullptr, {}, {}, {}, false)); }
    void cleanup() { velmora::test::runSync(shortcuts(nullptr, {}, {}, {}, false)); }

    void eachPageArrivesThroughItsFrame_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("syncs");
        QTest::newRow("home") << QString(routeNames::home) << true;
        QTest::newRow("clients") << QString(routeNames::clients) << true;
        // The orders page keeps to its own lists.
        QTest::newRow("orders") << QString(routeNames::orders) << false;
        QTest::newRow("cash registers") << QString(routeNames::cashRegisters) << true;
        QTest::newRow("settings") << QString(routeNames::settings) << true;
        // The developer page runs the synchronisation on demand only.
        QTest::newRow("developer") << QString(routeNames::developer) << false;
    }
    void eachPageArrivesThroughItsFrame()
    {
        QFETCH(QString, route);
        QFETCH(bool, syncs);
        const MainPage *row = mainPageNamed(route);
        QVERIFY(row);
        QCOMPARE(row->arrivalSync == ArrivalSync::cachedLists, syncs);

        HomeBackend backend;
        const MainPageBuilder build = mainPageBuilder(route);
        QVERIFY(build);
        std::unique_ptr<QWidget> page(build(*backend.session, nullptr));
        auto *frame = qobject_cast<PageFrame *>(page.get());
        QVERIFY(frame);
        QVERIFY(!frame->arrived());
        page->resize(1280, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get(), velmora::test::kPatience));
        if (route == QString(routeNames::developer)) {
            // Its arrival is its staff gate: this owner is told first that the page is not hers.
            auto *notice = velmora::test::shown<PermissionDeniedWidget>(page.get());
            QVERIFY(notice);
            QVERIFY(!frame->arrived());
            QTest::mouseClick(notice->findChild<QWidget *>(QStringLiteral("acceptButton")), Qt::LeftButton);
        }
        QVERIFY(QTest::qWaitFor([&] { return frame->arrived(); }, velmora::test::kPatience));
        QVERIFY(velmora::test::quiet(*backend.session->api().network()));

        const int reads = syncs ? 1 : 0;
        QCOMPARE(velmora::test::requestsTo(backend.server, "/CACHE_MANAGER_STATUS").size(), reads);
        QCOMPARE(velmora::test::requestsTo(backend.server, "/rpc/fn_database_status").size(), reads);
    }
};

VELMORA_TEST(TestPageArrival)
#include "tst_page_arrival.moc"
