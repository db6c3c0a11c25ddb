// The main pages as a person meets them: each path shows its page, the navigation offers its
// entry, its shortcut is listed, and arriving on a page marks its entry in the frame the page
// first draws.
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"

#include "app_routes.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "ui/navigation/bottom_nav_widget.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/navigation/main_pages.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/navigation/page_frame.h"
#include "ui/navigation/side_nav_widget.h"

#include <QTest>

namespace {

// The marked entry's index, -1 for none, -2 for more than one.
int highlighted(const QList<NavEntryButton *> &entries)
{
    // The index of a selected entry overwrites the one before it, so the count is what shows a
    // double mark. With entries 0 and 2 both selected, found ends at 2 and count at 2, and the
    // result is -2.
    int found = -1;
    int count = 0;
    for (const NavEntryButton *entry : entries) {
        if (entry->isSelected()) {
            found = entry->entry().index;
            ++count;
        }
    }
    return count > 1 ? -2 : found;
}

// Gives the first entry that leads to the route, or null when the navigation has none, which is
// the expected answer for the settings and developer pages. The route is compared exactly, so
// "orders" and "Orders" differ.
const NavEntryButton *entryFor(const QList<NavEntryButton *> &entries, const QString &route)
{
    for (const NavEntryButton *entry : entries)
        if (entry->entry().route == route)
            return entry;
    return nullptr;
}

} // namespace

class TestMainPages final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not once for the whole table, so
    // each page starts and ends with this same empty call.
    void init() { shortcuts(nullptr, {}, {}, {}, false); }
    void cleanup() { shortcuts(nullptr, {}, {}, {}, false); }

    void eachPageArrivesMarked_data()
    {
        // Each row streams its values in the order of these columns, and QFETCH finds them by name
        // and type. A new column therefore needs a value at the same place in each row.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("sideLabel");
        QTest::addColumn<QString>("bottomLabel");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("shortcutText");
        // The index stored before the page opens. Where the page must set its own mark, it differs
        // from the expected one (home goes from 3 to 0), so a page that wrote nothing would fail.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("marked");
        QTest::newRow("home") << "Home"
                              << "/home"
                              << "HomeWidget"
                              << "Inicio"
                              << "Inicio"
                              << "dashboard"
                              << "Shift + 1"
                              << "Ir al Inicio" << 3 << 0;
        QTest::newRow("clients") << "Clients"
                                 << "/clients"
                                 << "ClientsWidget"
                                 << "Clientes"
                                 << "Clientes"
                                 << "person"
                                 << "Shift + 2"
                                 << "Ir a la página de clientes" << 0 << 1;
        // The two navigations spell this entry differently, which is why the table has a label
        // column for each.
        QTest::newRow("orders") << "orders"
                                << "/orders"
                                << "OrdersWidget" << QStringLiteral("Órdenes") << "Ordenes"
                                << "checklist"
                                << "Shift + 3" << QStringLiteral("Ir a la página de órdenes") << 0 << 2;
        QTest::newRow("cash registers") << "cashRegisters"
                                        << "/cashRegisters"
                                        << "CashRegistersWidget"
                                        << "Cajas"
                                        << "Cajas"
                                        << "point_of_sale"
                                        << "Shift + 4"
                                        << "Ir a la página de cajas" << 0 << 3;
        // The settings page marks no entry; the developer page leaves the mark where it was.
        QTest::newRow("settings") << "Settings"
                                  << "/settings"
                                  << "SettingsWidget" << QString() << QString() << QString() << QString()
                                  << QString() << 2 << -1;
        // An empty side label means that neither navigation may have an entry for the route, and
        // an empty shortcut skips the shortcut check. Before and marked are both 1, so the clients
        // entry has to stay marked.
        QTest::newRow("developer") << "Developer"
                                   << "/developer"
                                   << "DeveloperWidget" << QString() << QString() << QString() << QString()
                                   << QString() << 1 << 1;
    }
    void eachPageArrivesMarked()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(QString, pageClass);
        QFETCH(QString, sideLabel);
        QFETCH(QString, bottomLabel);
        QFETCH(QString, icon);
        QFETCH(QString, shortcut);
        QFETCH(QString, shortcutText);
        QFETCH(int, before);
        QFETCH(int, marked);

        // Declared before the router, so it is destroyed after it: the router is built on this
        // session.
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        // The user is in the route state and the splash image is over before the router is
        // created, so the router starts out signed in.
        AppStateNotifier &notifier = fixture.session->routeState();
        notifier.update({true, QStringLiteral("user-1")});
        notifier.stopShowingSplashImage();
        QCoreApplication::processEvents();
        AppValuesStruct values;
        values.setUiIndex(before);
        fixture.state.setAppValues(values);
        std::unique_ptr<CvRouter> router(createRouter(*fixture.session));
        // Wide enough for the side navigation; the bottom bar is built all the same.
        router->resize(1280, 800);
        router->show();
        QVERIFY(QTest::qWaitForWindowExposed(router.get(), velmora::test::kPatience));
        // Showing the router can open a first page that records its own index. The seed is put
        // back just before go(), so that the developer row really starts from 1.
        fixture.state.setAppValues(values);

        // No events are processed between this call and the checks below, so the route, the page
        // and the mark must all be in place when go() returns.
        router->go(path);
        QCOMPARE(router->currentRouteName(), route);
        auto *page = qobject_cast<PageFrame *>(router->currentPage());
        QVERIFY(page);
        // The cast above only proves that the page is some frame; the class name tells which page
        // it is.
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
        // Marked as the page first shows, before anything else runs: the first frame draws it.
        QCOMPARE(fixture.state.appValues().uiIndex(), marked);
        const QList<NavEntryButton *> &side = page->sideNav()->entries();
        const QList<NavEntryButton *> &bottom = page->floating()->bottomNav()->entries();
        QCOMPARE(highlighted(side), marked);
        QCOMPARE(highlighted(bottom), marked);

        const NavEntryButton *sideEntry = entryFor(side, route);
        const NavEntryButton *bottomEntry = entryFor(bottom, route);
        // Both navigations are held to the side label, as a row fills both labels or neither. A
        // failed QCOMPARE leaves the function, so inside the block below bottomEntry is not null
        // either.
        QCOMPARE(bool(sideEntry), !sideLabel.isEmpty());
        QCOMPARE(bool(bottomEntry), !sideLabel.isEmpty());
        if (sideEntry) {
            QCOMPARE(sideEntry->label(), sideLabel);
            QCOMPARE(bottomEntry->label(), bottomLabel);
            QCOMPARE(sideEntry->entry().icon, icon);
            // An entry's place in the list must equal the index it is marked by: orders is third
            // in both navigations and has index 2.
            QCOMPARE(side.indexOf(sideEntry), marked);
            QCOMPARE(bottom.indexOf(bottomEntry), marked);
        }
        if (!shortcut.isEmpty())
            QVERIFY(KeyboardShortcuts::descriptions().contains(qMakePair(shortcut, shortcutText)));
    }

    // The rows above are every main page, in the navigation's order.
    void theRowsAboveAreEveryMainPage()
    {
        QStringList routes;
        for (const MainPage &page : mainPages())
            routes << page.routeName;
        // Compares names, number and order with a written list, not with the data rows. A page
        // added to mainPages() fails here until it is listed, and its row above has to be added by
        // hand. The parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(routes, (QStringList{QStringLiteral("Home"), QStringLiteral("Clients"),
                                      QStringLiteral("orders"), QStringLiteral("cashRegisters"),
                                      QStringLiteral("Settings"), QStringLiteral("Developer")}));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the class
// is complete.
VELMORA_TEST(TestMainPages)
#include "tst_main_pages.moc"
