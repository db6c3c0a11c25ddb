// The orders page against a loopback backend: the stored tab, the sector choice and the
// map-or-list switch with their preferences, the header by window width, the add button's new
// order per tab and the counter and simple lists with their filters.
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/theme/corvane_theme.h"
#include "orders_page_fixture.h"
#include "screens/orders/map_list_switch.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/slide_in_holder.h"
#include "screens/orders/table_map_widget.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/order_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

using namespace orders_page_test;
using OrderList = OrdersModel::OrderList;

namespace {

// Caches two dining sectors of the working branch, one sector for each special flag, and a dining
// sector of another branch. No orders are set, so a list stays empty unless the test adds rows.
void setUp(PageBackend &backend)
{
    backend.setCache({sector(kCounter, "Mostrador", 0, 0, "is_counter"), sector(kHall, "Salón", 2, 3),
                      sector("sector-delivery", "Delivery", 0, 0, "is_delivery"),
                      sector(kSimple, "Venta simple", 0, 0, "is_simple"),
                      sector("sector-north", "Salón norte", 2, 2, QString(), "branch-2"),
                      sector(kTerrace, "Terraza", 1, 2)},
                     {table("t1", kHall, 1, 0, 0)});
}

// Changes the preferences through the app state. A test that wants the page to find a stored value
// calls this before `openPage`.
void setPreferences(PageBackend &backend, const std::function<void(UserPreferencesStruct &)> &change)
{
    backend.session->appState().updateUserPreferencesStruct(change);
}

// The default width of 1200 gives the wide header. The page refers to the backend's session, so
// the backend must be declared before the page and outlive it.
std::unique_ptr<OrdersWidget> openPage(PageBackend &backend, int width = 1200)
{
    auto page = std::make_unique<OrdersWidget>(*backend.session);
    page->resize(width, 800);
    page->show();
    return page;
}

// Picks one sector's requests out of all order requests, so that counts and indexes in a test are
// not disturbed by the lists of other tabs.
QList<RecordedRequest> ordersOf(const PageBackend &backend, const QString &sectorId)
{
    QList<RecordedRequest> list;
    for (const RecordedRequest &request : backend.ordersRequests())
        if (PageBackend::sectorOf(request) == sectorId)
            list << request;
    return list;
}

// Ids run from c<from> to c<from + count - 1>: `counterOrders(0, 22)` gives c0 to c21. The table
// id is empty, as these orders belong to no table.
QJsonArray counterOrders(int from, int count)
{
    QJsonArray rows;
    for (int i = from; i < from + count; ++i)
        rows.append(order(QStringLiteral("c%1").arg(i), QString(), kCounter));
    return rows;
}

} // namespace

// Each test builds its own `PageBackend`, so preferences, recorded requests and opened screens
// start afresh. The backend is declared before the page, which is therefore destroyed first.
class TestOrdersPage final : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheStoredTab_data()
    {
        // The column is optional so that the row "none" can leave the preference untouched and
        // check the default tab, which differs from storing a 0.
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<int>("tab");
        QTest::newRow("none") << std::optional<int>() << 0;
        QTest::newRow("Mostrador") << std::optional<int>(1) << 1;
        QTest::newRow("Simples") << std::optional<int>(2) << 2;
        // There are three tabs, 0 to 2, so a stored 7 is brought down to the last one instead of
        // leaving the page without a tab.
        QTest::newRow("beyond the tabs") << std::optional<int>(7) << 2;
    }
    void opensOnTheStoredTab()
    {
        QFETCH(std::optional<int>, stored);
        QFETCH(int, tab);
        PageBackend backend;
        setUp(backend);
        if (stored)
            setPreferences(backend, [&](UserPreferencesStruct &p) { p.setOrderTabIndex(*stored); });
        auto page = openPage(backend);
        // The model's index and the tab on screen are compared separately, since the stored value
        // has to reach both.
        QCOMPARE(page->model()->tabBarCurrentIndex(), tab);
        QCOMPARE(page->shownTab(), tab);
        // After the first frame the side navigation marks the page.
        QTRY_COMPARE(backend.session->appState().appValues().uiIndex(), 2);
    }

    void aTappedTabIsStoredAtOnce()
    {
        PageBackend backend;
        setUp(backend);
        auto page = openPage(backend);
        QTest::mouseClick(page->tabBar()->tabButton(1), Qt::LeftButton);
        // Compared without waiting: the click itself must store the tab, before the event loop
        // runs again.
        QCOMPARE(backend.session->appState().userPreferences().orderTabIndex(), 1);
        QCOMPARE(page->shownTab(), 1);
        // The first page is destroyed before the second opens, so tab 1 can reach the new page
        // only through the stored preference.
        page.reset();
        auto reopened = openPage(backend);
        QCOMPARE(reopened->shownTab(), 1);
    }

    void sectorChoiceOffersTheBranchDiningSectors()
    {
        PageBackend backend;
        setUp(backend);
        auto page = openPage(backend);
        QStringList offered;
        for (const SectorsStruct &s : page->model()->sectorOptions())
            offered << s.sectorName();
        // Of the six cached sectors, the counter, delivery and simple ones drop out by their flag
        // and "Salón norte" by its branch, which leaves two.
        QCOMPARE(offered, (QStringList{"Salón", "Terraza"}));
        // None chosen: no map, the hint, an error-coloured border; the add button says why.
        QVERIFY(!page->tableMap());
        QVERIFY(page->sectorDropDown()->showsHint());
        QCOMPARE(page->sectorDropDown()->displayedText(), QStringLiteral("Seleccione un sector"));
        QCOMPARE(page->sectorDropDown()->borderColor(), CorvaneTheme::of(page.get()).error());
        QTest::mouseClick(page->floating()->addButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.session.prompts.errors.size(), 1);
        QCOMPARE(backend.session.prompts.errors.at(0).title, QStringLiteral("No hay un sector seleccionado"));
        QCOMPARE(
            backend.session.prompts.errors.at(0).text,
            QStringLiteral("Para poder crear una orden en el sector de mesas debe seleccionar un sector."));
        // The refusal has to stop the creation as well as show the message, so no screen may have
        // been opened.
        QVERIFY(backend.screens.opened.isEmpty());

        // Choosing stores it and the map follows.
        page->sectorDropDown()->pick(kHall);
        // The choice must be in the preferences as soon as `pick` returns, and the map must
        // already stand for that sector.
        QCOMPARE(backend.session->appState().userPreferences().ordersDropdownSector(), kHall);
        QVERIFY(page->tableMap());
        QCOMPARE(page->tableMap()->sectorId(), kHall);
        QCOMPARE(page->sectorDropDown()->borderColor(), CorvaneTheme::of(page.get()).alternate());
        QTest::mouseClick(page->floating()->addButton(), Qt::LeftButton);
        // The part after the last colon is the table id. It is empty because the add button,
        // unlike a tap on a table, names no table.
        QTRY_COMPARE(backend.screens.opened, QStringList{"create:sector-hall:"});
        page->sectorDropDown()->pick(kTerrace);
        QCOMPARE(page->tableMap()->sectorId(), kTerrace);
    }

    // With no sector chosen "Mesas" says how to choose one instead of standing blank; once one
    // is chosen its map takes the notice's place.
    void withoutASectorTheTabSaysHowToChooseOne()
    {
        PageBackend backend;
        setUp(backend);
        auto page = openPage(backend);
        // The same pointer is read again after a sector is picked, so this test relies on the page
        // hiding the notice and not deleting it.
        EmptyListWidget *notice = page->noSectorNotice();
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->shownTitle(), QStringLiteral("No hay un sector seleccionado"));
        QVERIFY(notice->shownDescription().contains(QStringLiteral("Seleccione un sector")));

        page->sectorDropDown()->pick(kHall);
        QVERIFY(page->tableMap());
        QTRY_VERIFY(page->tableMap()->isVisible());
        QVERIFY(!notice->isVisible());
        // The map sits right under the header, above the hidden notice.
        QVERIFY(page->tableMap()->geometry().top() < page->tableMap()->parentWidget()->height() / 2);
    }

    // "sector-north" is cached but belongs to "branch-2", so the drop-down has no option for it
    // and shows its hint. The map and the border go by the stored id instead: a map appears, and
    // the border has the normal colour, not the error colour of an empty choice.
    void aStoredSectorOfNoOptionStillShowsItsMap()
    {
        PageBackend backend;
        setUp(backend);
        setPreferences(backend, [](UserPreferencesStruct &p) { p.setOrdersDropdownSector("sector-north"); });
        auto page = openPage(backend);
        QVERIFY(page->sectorDropDown()->showsHint());
        QCOMPARE(page->sectorDropDown()->borderColor(), CorvaneTheme::of(page.get()).alternate());
        QVERIFY(page->tableMap());
        QCOMPARE(page->tableMap()->sectorId(), QStringLiteral("sector-north"));
    }

    void headerFollowsTheWindowWidth_data()
    {
        // The two rows sit on either side of the limit: 767 is the smallest width with the wide
        // header, and 766 already gets the narrow one.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("767") << 767 << true;
        QTest::newRow("766") << 766 << false;
    }
    void headerFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        PageBackend backend;
        setUp(backend);
        auto page = openPage(backend, width);
        QCOMPARE(page->showsWideHeader(), wide);
        QCOMPARE(page->showsMapLabels(), wide);
        // The switch has to stay in reach in both headers, although its labels show only in the
        // wide one.
        QVERIFY(page->listSwitch()->isVisible());
    }

    void theSwitchShowsTheListAndIsStored()
    {
        PageBackend backend;
        setUp(backend);
        // Without a stored sector the page has no map, and the switch would have nothing to
        // change.
        setPreferences(backend, [](UserPreferencesStruct &p) { p.setOrdersDropdownSector(kHall); });
        auto page = openPage(backend);
        // The grid shows once the orders have been answered. Waiting for it here lets the checks
        // after the click expect the list at once.
        QTRY_VERIFY(page->tableMap()->showsGrid());
        QTest::mouseClick(page->listSwitch(), Qt::LeftButton);
        QVERIFY(backend.session->appState().userPreferences().showListTables());
        QVERIFY(page->tableMap()->showAsList());
        QVERIFY(page->tableMap()->showsList());
        page.reset();
        // The new page must take list mode from the preferences, both for the switch and for the
        // map it creates.
        auto reopened = openPage(backend);
        QVERIFY(reopened->listSwitch()->isChecked());
        QVERIFY(reopened->tableMap()->showAsList());
    }

    void theAddButtonStartsAnOrderOfTheTabKind()
    {
        PageBackend backend;
        setUp(backend);
        auto page = openPage(backend);
        QTest::mouseClick(page->tabBar()->tabButton(1), Qt::LeftButton);
        // The list's own first request must be recorded before the button is pressed; otherwise
        // the count of 2 further down could not be put down to the callback.
        QTRY_COMPARE(ordersOf(backend, kCounter).size(), 1);
        QTest::mouseClick(page->floating()->addButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.screens.opened, QStringList{"create:sector-counter:"});
        // Its on-done restarts the counter list and waits for its first page.
        runSync(backend.screens.lastAction());
        // No waiting is needed, because `runSync` returns only when the callback has finished, and
        // by then the second request has been answered.
        QCOMPARE(ordersOf(backend, kCounter).size(), 2);

        QTest::mouseClick(page->tabBar()->tabButton(2), Qt::LeftButton);
        QTRY_COMPARE(ordersOf(backend, kSimple).size(), 1);
        QTest::mouseClick(page->floating()->addButton(), Qt::LeftButton);
        // Only the last entry is compared, as the counter order opened earlier is still in the
        // list. A simple order's entry has no table part.
        QTRY_COMPARE(backend.screens.opened.last(), QStringLiteral("simple:sector-simple"));
        runSync(backend.screens.lastAction());
        QCOMPARE(ordersOf(backend, kSimple).size(), 2);
    }

    // With no counter sector the list still sends its request, but with an empty sector id,
    // "sector_id=in.()". The reply is an empty array, so the placeholder shows.
    void aBranchWithoutCounterSectorListsNothing()
    {
        PageBackend backend;
        backend.setCache({sector(kHall, "Salón", 2, 3)}, {});
        setPreferences(backend, [](UserPreferencesStruct &p) { p.setOrderTabIndex(1); });
        auto page = openPage(backend);
        // The count covers all sectors: tab 1 is the stored one and no dining sector is chosen, so
        // neither the map nor the simple list may ask for orders.
        QTRY_COMPARE(backend.ordersRequests().size(), 1);
        QCOMPARE(PageBackend::sectorOf(backend.ordersRequests().at(0)), QString());
        QTRY_VERIFY(page->orderList(OrderList::counter)->showsPlaceholder());
        QTest::mouseClick(page->floating()->addButton(), Qt::LeftButton);
        // Both ids are empty. Unlike the tab of tables, which refuses with a message, the counter
        // tab opens the creation screen even without a sector.
        QTRY_COMPARE(backend.screens.opened, QStringList{"create::"});
    }

    void filtersNarrowTheListsAndClearBringsAllBack()
    {
        PageBackend backend;
        setUp(backend);
        setPreferences(backend, [](UserPreferencesStruct &p) { p.setOrderTabIndex(1); });
        auto page = openPage(backend);
        // Each step waits for its request count to grow by one, so the index used next to read a
        // request is known to exist.
        QTRY_COMPARE(ordersOf(backend, kCounter).size(), 1);
        RecordedRequest first = ordersOf(backend, kCounter).at(0);
        QCOMPARE(PageBackend::fragmentOf(first), QString());
        // Both bounds are inclusive, so "0-14" asks for the first 15 rows.
        QCOMPARE(first.header("Range"), QByteArray("0-14"));
        QTRY_VERIFY(page->orderList(OrderList::counter)->showsPlaceholder());
        QVERIFY(!page->clearButton(OrderList::counter)->isVisible());

        CorvaneDropDown *filter = page->filterDropDown(OrderList::counter);
        // An option's value is the query text that the request gets appended, while the drop-down
        // displays a label for it, here "Por Cobrar".
        filter->pick(QStringLiteral("&closing_at=not.is.null&order_is_canceled=is.false&paid_at=is.null"));
        QTRY_COMPARE(ordersOf(backend, kCounter).size(), 2);
        QCOMPARE(PageBackend::fragmentOf(ordersOf(backend, kCounter).at(1)),
                 QStringLiteral("&closing_at=not.is.null&order_is_canceled=is.false&paid_at=is.null"));
        // A changed filter begins again at row 0, since positions counted under the old filter
        // mean nothing in the new result.
        QCOMPARE(ordersOf(backend, kCounter).at(1).header("Range"), QByteArray("0-14"));
        QCOMPARE(filter->displayedText(), QStringLiteral("Por Cobrar"));
        QVERIFY(page->clearButton(OrderList::counter)->isVisible());
        // The filter shown already asks nothing: a restart would be loading at once.
        QTRY_VERIFY(!page->model()->list(OrderList::counter)->isLoading());
        // Loading has to be over before this second pick, or the check that follows could not tell
        // a restart from the request still running.
        filter->pick(QStringLiteral("&closing_at=not.is.null&order_is_canceled=is.false&paid_at=is.null"));
        QVERIFY(!page->model()->list(OrderList::counter)->isLoading());

        QTest::mouseClick(page->clearButton(OrderList::counter), Qt::LeftButton);
        QTRY_COMPARE(ordersOf(backend, kCounter).size(), 3);
        // Clearing sends a third request without any filter text, hides the button again and
        // empties the model's filter.
        QCOMPARE(PageBackend::fragmentOf(ordersOf(backend, kCounter).at(2)), QString());
        QVERIFY(!page->clearButton(OrderList::counter)->isVisible());
        QCOMPARE(page->model()->filter(OrderList::counter), QString());

        QTest::mouseClick(page->tabBar()->tabButton(2), Qt::LeftButton);
        QTRY_COMPARE(ordersOf(backend, kSimple).size(), 1);
        page->filterDropDown(OrderList::simple)->pick(QStringLiteral("&client_id=not.is.null"));
        QTRY_COMPARE(ordersOf(backend, kSimple).size(), 2);
        QCOMPARE(PageBackend::fragmentOf(ordersOf(backend, kSimple).at(1)),
                 QStringLiteral("&client_id=not.is.null"));
        // Picks a second filter straight after the first, without clearing. The new text must
        // replace the old one, so the request carries "&client_id=is.null" alone.
        page->filterDropDown(OrderList::simple)->pick(QStringLiteral("&client_id=is.null"));
        QTRY_COMPARE(ordersOf(backend, kSimple).size(), 3);
        QCOMPARE(PageBackend::fragmentOf(ordersOf(backend, kSimple).at(2)),
                 QStringLiteral("&client_id=is.null"));
        // The counter list kept its rows and filter while another tab showed.
        QCOMPARE(page->model()->filter(OrderList::counter), QString());
        // Each list has a filter of its own: the one set on the simple list must not reach the
        // counter list.
        QCOMPARE(page->model()->filter(OrderList::simple), QStringLiteral("&client_id=is.null"));
    }

    // A page holds 15 rows. Of 22 orders the first request gets 15 and the second the remaining 7;
    // that short page does not end the list. The third starts at 22, the number of rows held, and
    // its empty answer completes it.
    void theCounterListPagesUntilAnEmptyPage()
    {
        PageBackend backend;
        setUp(backend);
        setPreferences(backend, [](UserPreferencesStruct &p) { p.setOrderTabIndex(1); });
        const QJsonArray all = counterOrders(0, 22);
        backend.handler = [&all](const RecordedRequest &request,
                                 const QString &path) -> std::optional<ScriptedReply> {
            // Returning nullopt leaves every request but the counter list's to the fixture's usual
            // answers.
            if (path != QStringLiteral("/ORDERS") || PageBackend::sectorOf(request) != kCounter)
                return std::nullopt;
            const QList<QByteArray> bounds = request.header("Range").split('-');
            QJsonArray page;
            // Serves the part of the range that exists: "15-29" gives c15 to c21, and "22-36" lies
            // past the end and gives an empty array.
            for (int i = bounds.at(0).toInt(); i <= bounds.at(1).toInt() && i < all.size(); ++i)
                page.append(all.at(i));
            ScriptedReply reply;
            reply.body = QJsonDocument(page).toJson(QJsonDocument::Compact);
            return reply;
        };
        auto page = openPage(backend, 1200);
        PagedListModel *list = page->model()->list(OrderList::counter);
        // The page asks for the first range by itself; the loop below only adds the pages after
        // it.
        QTRY_VERIFY(list->hasAnswer());
        // A load may return false only if it completed the list. Any other false ends the test
        // here, so a failing load cannot keep the loop running forever.
        while (!list->isComplete())
            QVERIFY(runSync(list->loadNextPage()) || list->isComplete());
        QCOMPARE(list->recordCount(), 22);
        QStringList ranges;
        for (const RecordedRequest &request : ordersOf(backend, kCounter))
            ranges << QString::fromLatin1(request.header("Range"));
        QCOMPARE(ranges, (QStringList{"0-14", "15-29", "22-36"}));
        // The model has all its rows by now, but the view may add its row widgets later, hence the
        // wait.
        QTRY_COMPARE(page->orderList(OrderList::counter)->shownRowCount(), 22);
        auto *card = page->orderList(OrderList::counter)->rowAt(0)->findChild<OrderWidget *>();
        QVERIFY(card);
        // The view keeps the server's order, so the first card belongs to the first order sent.
        QCOMPARE(card->order().orderId(), QStringLiteral("c0"));
        // Each counter card rises into a slot of its own full height.
        auto *first = qobject_cast<SlideInHolder *>(page->orderList(OrderList::counter)->rowAt(0));
        QVERIFY(first);
        // An offset of 0 marks the end of the slide. Height and position are compared only after
        // it, because the card is still moving until then.
        QTRY_COMPARE(first->offset(), 0);
        QCOMPARE(first->height(), card->height());
        QCOMPARE(card->pos(), QPoint(0, 0));
    }
};

VELMORA_TEST(TestOrdersPage)
#include "tst_orders_page.moc"
