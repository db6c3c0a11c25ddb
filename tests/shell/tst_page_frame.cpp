/*
 * Builds the home page, or just one of its navigation or header widgets, on a fixture's session
 * and checks what a person would see in it. State goes in through the fixture's state object,
 * before the widget is built or while it is open, and is read back through the widget's own
 * accessors. Each test makes its own fixture, so sessions are not shared between tests, but the
 * theme is shared by the whole process. Tests that depend on size or visibility show the widget
 * first; those that read only texts or marks do not need to.
 */
#include "support/patience.h"
#include "support/settle.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"

#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "screens/home/home_widget.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/navigation/bottom_nav_widget.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
// Reduces a navigation to one number: the index of its only selected entry, -1 when none is
// selected, -2 when several are. It reports the index the entry carries, not its place in the
// list.
int highlighted(const QList<NavEntryButton *> &entries)
{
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

// Builds a selected company and branch whose ids are simply their names. Two calls with "Bar Sur"
// therefore mean the same company, while "Centro" and "Puerto" are two branches of it.
CurrentCompanyStruct selection(const QString &companyName, int branchNumber, const QString &branchName)
{
    CurrentCompanyStruct current;
    CompaniesStruct company;
    company.setCompanyId(companyName);
    company.setCompanyName(companyName);
    BranchesStruct branch;
    branch.setBranchId(branchName);
    // Ties the branch to its company by id; both sides use the company name.
    branch.setCompanyId(companyName);
    branch.setBranchNumber(branchNumber);
    branch.setBranchName(branchName);
    current.setCompany(company);
    current.setBranch(branch);
    return current;
}
} // namespace

// The home page of a signed-in Ana Gil, shown at `size`.
struct ShownHome {
    // Members are destroyed in reverse order, so the page goes before the session it was built on.
    // Swapping these two would leave the page with a dead session while it is being destroyed.
    ShellFixture fixture;
    std::unique_ptr<HomeWidget> page;

    explicit ShownHome(QSize size)
    {
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        page = std::make_unique<HomeWidget>(*fixture.session);
        page->resize(size);
        // Only asks for the window to be shown. Tests that measure something still wait for it to
        // be exposed.
        page->show();
    }
};

class TestPageFrame final : public QObject
{
    Q_OBJECT

private slots:
    void widthDecidesTheNavigation_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The navigation changes between 766 and 767, and each side of that limit has a row.
        // Nothing may change between 990 and 991, so both expect the wide layout.
        QTest::newRow("766") << 766 << false;
        QTest::newRow("767") << 767 << true;
        QTest::newRow("990") << 990 << true;
        QTest::newRow("991") << 991 << true;
    }
    void widthDecidesTheNavigation()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        HomeWidget page(*fixture.session);
        page.resize(width, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        // Lets events still in the queue run, so that visibility is read after the page has
        // settled at its width.
        QCoreApplication::processEvents();

        QCOMPARE(page.sideNav()->isVisible(), wide);
        QCOMPARE(page.topHeader()->accountDetailsShown(), wide);
        QCOMPARE(page.floating()->bottomNav()->isVisible(), !wide);
        // The home page has no add button: on a wide window the holder shows nothing.
        QVERIFY(!page.floating()->addButton());
        // With no add button, the bottom bar is all the holder can show, so its content comes and
        // goes with the bar.
        QCOMPARE(page.floating()->hasContent(), !wide);
        QCOMPARE(page.topHeader()->accountName(), QStringLiteral("Ana Gil"));
        QCOMPARE(page.topHeader()->accountEmail(), QStringLiteral("ana@shop.com"));
    }

    // The frame and its account menu show the state of the session the page was built on; the
    // state of another session changes nothing in them.
    void frameReadsTheSessionItWasGiven()
    {
        ShellFixture mine;
        mine.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        // Set before the page is built, so the page has a company and branch to show from the
        // start.
        mine.state.setCurrentCompany(selection(QStringLiteral("Bar Sur"), 2, QStringLiteral("Centro")));
        // The cached lists the menu's selector offers.
        CacheManagerStruct cache;
        // The lists hold just the selected company and branch. That is why the branch drop-down is
        // expected to count 1 below, and 2 after one is added.
        cache.setCompanies(QList<CompaniesStruct>{mine.state.currentCompany().company()});
        cache.setBranches(QList<BranchesStruct>{mine.state.currentCompany().branch()});
        mine.state.setCacheManager(cache);
        ShellFixture other;
        other.signIn(ShellFixture::user(QStringLiteral("Luis"), QStringLiteral("Paz"),
                                        QStringLiteral("luis@otro.com")),
                     QStringLiteral("user-2"));
        other.state.setCurrentCompany(selection(QStringLiteral("Otro Bar"), 7, QStringLiteral("Norte")));

        HomeWidget page(*mine.session);
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        // The page records its navigation entry (home) in its own session only.
        QTRY_VERIFY(mine.state.appValues().hasUiIndex());
        QCOMPARE(mine.state.appValues().uiIndex(), 0);
        // Asks whether an index is there, not what it is: a navigation without one marks entry 0
        // as well, so the mark alone could not tell the two cases apart.
        QVERIFY(!other.state.appValues().hasUiIndex());
        QCOMPARE(page.sideNav()->companyName(), QStringLiteral("Bar Sur"));
        QCOMPARE(page.sideNav()->branchLine(), QStringLiteral("2 - Centro"));
        QCOMPARE(page.topHeader()->accountName(), QStringLiteral("Ana Gil"));
        QCOMPARE(page.topHeader()->accountEmail(), QStringLiteral("ana@shop.com"));
        QTest::mouseClick(page.topHeader()->accountButton(), Qt::LeftButton);
        // Looked up right after the click, without waiting, so the menu must exist by the time the
        // click has been handled. It is searched for from the page, not from the header.
        auto *menu = page.findChild<DropdownAccountWidget *>();
        QVERIFY(menu);
        SelectBranchAndRoleWidget *selector = menu->selector();
        QCOMPARE(selector->companyDropDown()->currentText(), QStringLiteral("Bar Sur"));
        QCOMPARE(selector->branchDropDown()->currentText(), QStringLiteral("Centro"));

        // Another session's changes, announced to its views, reach none of it.
        other.state.update([&other] {
            other.state.setCurrentCompany(selection(QStringLiteral("Cambiado"), 9, QStringLiteral("Sur")));
        });
        other.state.updateAppValuesStruct([](AppValuesStruct &values) { values.setUiIndex(3); });
        // Gives a queued notification the chance to arrive. Without this turn, the checks that
        // nothing changed could pass simply because they ran too early.
        QCoreApplication::processEvents();
        QCOMPARE(page.sideNav()->companyName(), QStringLiteral("Bar Sur"));
        QCOMPARE(page.sideNav()->branchLine(), QStringLiteral("2 - Centro"));
        // The other session now holds 3; this page must still mark home, entry 0.
        QCOMPARE(highlighted(page.sideNav()->entries()), 0);
        QCOMPARE(page.topHeader()->accountName(), QStringLiteral("Ana Gil"));
        QCOMPARE(selector->companyDropDown()->currentText(), QStringLiteral("Bar Sur"));
        QCOMPARE(selector->branchDropDown()->count(), 1);

        // Its own session's change is shown at once: a branch more to choose in the menu.
        mine.state.update([&mine] {
            // The new branch belongs to the same company, since the company name is also its id.
            // It is added to the cached list and then selected, both inside one update().
            const CurrentCompanyStruct puerto =
                selection(QStringLiteral("Bar Sur"), 3, QStringLiteral("Puerto"));
            mine.state.updateCacheManagerStruct([&puerto](CacheManagerStruct &cache) {
                QList<BranchesStruct> branches = cache.branches();
                branches.append(puerto.branch());
                cache.setBranches(branches);
            });
            mine.state.setCurrentCompany(puerto);
        });
        // Read with no event processing in between, so the frame and the open menu must have
        // followed the change by the time update() returns.
        QCOMPARE(page.sideNav()->branchLine(), QStringLiteral("3 - Puerto"));
        QCOMPARE(selector->branchDropDown()->count(), 2);
    }

    void keyboardHidesOnlyTheBar()
    {
        ShellFixture fixture;
        // Built alone, because the home page has no add button and this test needs one beside the
        // bar. The action does nothing and is not triggered here.
        NewFloatingWidget holder(*fixture.session, true, []() -> QCoro::Task<> { co_return; });
        // A width of 500 is on the narrow side of the 767 limit, where the bar is expected.
        holder.resize(500, 200);
        holder.show();
        QVERIFY(holder.bottomNav()->isVisible());
        // The keyboard's state is set by hand, so the test needs no on-screen keyboard.
        holder.bottomNav()->setKeyboardVisible(true);
        QVERIFY(!holder.bottomNav()->isVisible());
        QVERIFY(holder.addButton()->isVisible());
        holder.bottomNav()->setKeyboardVisible(false);
        QVERIFY(holder.bottomNav()->isVisible());
    }

    void highlightFollowsUiIndex_data()
    {
        // The column is optional so that a row can tell an index never stored from a stored -1.
        // The first marks home, entry 0; the second marks nothing.
        QTest::addColumn<std::optional<qint64>>("uiIndex");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << std::optional<qint64>() << 0;
        QTest::newRow("none") << std::optional<qint64>(-1) << -1;
        QTest::newRow("orders") << std::optional<qint64>(2) << 2;
    }
    void highlightFollowsUiIndex()
    {
        QFETCH(std::optional<qint64>, uiIndex);
        QFETCH(int, expected);
        ShellFixture fixture;
        AppValuesStruct values;
        values.setUiIndex(uiIndex);
        fixture.state.setAppValues(values);

        // Both are built after the state is set and are not shown: the mark has to be right from
        // construction.
        SideNavWidget side(*fixture.session);
        BottomNavWidget bottom(*fixture.session);
        QCOMPARE(highlighted(side.entries()), expected);
        QCOMPARE(highlighted(bottom.entries()), expected);
        // Both navigations carry the same entries; only the bottom bar spells "Ordenes" plainly.
        QCOMPARE(side.entries().at(2)->label(), QStringLiteral("Órdenes"));
        QCOMPARE(bottom.entries().at(2)->label(), QStringLiteral("Ordenes"));
    }

    void sideFooterWithoutSelection()
    {
        ShellFixture fixture;
        CurrentCompanyStruct current;
        BranchesStruct branch;
        // Only the name is set. The missing number reads as 0, giving "0 - Centro", and the
        // missing company gives an empty name.
        branch.setBranchName(QStringLiteral("Centro"));
        current.setBranch(branch);
        fixture.state.setCurrentCompany(current);
        SideNavWidget side(*fixture.session);
        QCOMPARE(side.companyName(), QString());
        QCOMPARE(side.branchLine(), QStringLiteral("0 - Centro"));
    }

    void greetingByHour_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<QString>("expected");
        // The rows stand on both sides of each change: morning runs from 5:00 to 11:59, afternoon
        // from 12:00 to 17:59, and night from 18:00 past midnight to 4:59. %1 takes the first
        // name.
        const QString night = QStringLiteral("¡Buenas noches %1! \U0001F319");
        const QString morning = QStringLiteral("¡Buenos días %1! \u2600\uFE0F");
        const QString afternoon = QStringLiteral("¡Buenas tardes %1! \U0001F305");
        QTest::newRow("04:59 user") << QTime(4, 59) << true << night.arg(QStringLiteral("Ana"));
        QTest::newRow("05:00 user") << QTime(5, 0) << true << morning.arg(QStringLiteral("Ana"));
        QTest::newRow("11:59 user") << QTime(11, 59) << true << morning.arg(QStringLiteral("Ana"));
        QTest::newRow("12:00 user") << QTime(12, 0) << true << afternoon.arg(QStringLiteral("Ana"));
        QTest::newRow("17:59 user") << QTime(17, 59) << true << afternoon.arg(QStringLiteral("Ana"));
        QTest::newRow("18:00 user") << QTime(18, 0) << true << night.arg(QStringLiteral("Ana"));
        // Without a user record the name is empty but the space before it stays, so the text ends
        // in " !" before the picture.
        QTest::newRow("04:59 no record") << QTime(4, 59) << false << night.arg(QString());
        QTest::newRow("05:00 no record") << QTime(5, 0) << false << morning.arg(QString());
        QTest::newRow("12:00 no record") << QTime(12, 0) << false << afternoon.arg(QString());
    }
    void greetingByHour()
    {
        QFETCH(QTime, time);
        QFETCH(bool, withUser);
        QFETCH(QString, expected);
        ShellFixture fixture;
        if (withUser)
            fixture.signIn(
                ShellFixture::user(QStringLiteral("Ana"), QString(), QStringLiteral("ana@shop.com")));
        else
            fixture.signIn(std::nullopt);
        TopHeaderWidget header(*fixture.session);
        // Replaces the real clock, so the hour comes from the row. The greeting is read straight
        // afterwards and must already use it.
        header.setClock([time] { return time; });
        QCOMPARE(header.greetingText(), expected);
        // A missing surname leaves the name and one space; no record leaves the lines empty.
        QCOMPARE(header.accountName(), withUser ? QStringLiteral("Ana ") : QStringLiteral(" "));
        QCOMPARE(header.accountEmail(), withUser ? QStringLiteral("ana@shop.com") : QString());
    }

    // The greeting keeps the size it was fitted to when the theme changes under it.
    void greetingKeepsItsSizeAcrossAThemeChange()
    {
        ShownHome home(QSize(1280, 800));
        HomeWidget &page = *home.page;
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        QLabel *greeting = nullptr;
        // The greeting's label is found by its text, so the label has to carry the whole greeting,
        // not a shortened one.
        for (QLabel *label : page.topHeader()->findChildren<QLabel *>())
            if (label->text() == page.topHeader()->greetingText())
                greeting = label;
        QVERIFY(greeting);
        // A short greeting on a wide page: the full size of its style.
        const int fitted = greeting->fontInfo().pixelSize();
        // fontInfo() tells the size really in use, not just the one asked for. Pixel sizes are
        // whole numbers, so the style's size is rounded before comparing.
        QCOMPARE(fitted, qRound(CorvaneTheme::of(greeting).headlineSmall().fontSize));
        // Going to dark and then to light makes at least one real change, whichever of the two
        // modes was active before.
        for (ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
            ThemeNotifier::instance().setThemeMode(mode);
            // Restyling may be finished by later events, so the size is read only once things have
            // settled.
            velmora::test::settle();
            QCOMPARE(greeting->fontInfo().pixelSize(), fitted);
        }
        // The notifier is one object for the whole process; light is the mode left for the tests
        // that follow.
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
    }

    // A greeting wider than its room shrinks to the largest size that fits, down to 12, and
    // grows back when the room grows.
    void greetingTakesTheLargestSizeThatFits()
    {
        ShellFixture fixture;
        fixture.signIn(ShellFixture::user(QStringLiteral("Maximiliana Guadalupe Fernández"), QString(),
                                          QStringLiteral("max@shop.com")));
        TopHeaderWidget header(*fixture.session);
        // A fixed hour keeps the greeting's text the same throughout. It is set before the label
        // is looked up, because that search compares texts.
        header.setClock([] { return QTime(12, 0); });
        QLabel *greeting = nullptr;
        for (QLabel *label : header.findChildren<QLabel *>())
            if (label->text() == header.greetingText())
                greeting = label;
        QVERIFY(greeting);
        header.resize(900, 64);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header, velmora::test::kPatience));
        const int largest = qRound(CorvaneTheme::of(greeting).headlineSmall().fontSize);
        // Measures the greeting at another size with a copy of the label's own font, so family and
        // weight match and the label itself is not touched.
        const auto widthAt = [&](int size) {
            QFont font = greeting->font();
            font.setPixelSize(size);
            return QFontMetrics(font).horizontalAdvance(header.greetingText());
        };
        // The widths go down step by step and then jump back to 900, so both shrinking and growing
        // are covered.
        for (int width : {900, 600, 500, 450, 300, 900}) {
            header.resize(width, 64);
            // The label gets its new width from the layout, which may run later. After the header
            // shrinks, the label's old width can still exceed it, so this waits until the label is
            // inside.
            QTRY_VERIFY(greeting->width() < width);
            const int room = greeting->width();
            const int size = greeting->font().pixelSize();
            const QString where =
                QStringLiteral("header %1 wide, greeting %2 px at %3").arg(width).arg(room).arg(size);
            // These three checks together define the largest size that fits. The size stays within
            // its limits; the text fits, unless the size is already 12; and one pixel more would
            // not fit, unless the size is already the largest. At size 18 in a room of 300, the
            // text must take at most 300 at 18 and more than 300 at 19.
            QVERIFY2(size >= 12 && size <= largest, qPrintable(where));
            QVERIFY2(size == 12 || widthAt(size) <= room, qPrintable(where));
            QVERIFY2(size == largest || widthAt(size + 1) > room, qPrintable(where));
        }
        // The last width equals the first, so the greeting must be back at its full size and not
        // stuck at a smaller one.
        QCOMPARE(greeting->font().pixelSize(), largest);
    }

    void accountButtonHangsTheMenuBelowIt()
    {
        ShownHome home(QSize(1200, 1100));
        HomeWidget &page = *home.page;
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        QWidget *button = page.topHeader()->accountButton();
        QTest::mouseClick(button, Qt::LeftButton);
        auto *menu = page.findChild<QWidget *>(QStringLiteral("DropdownAccountWidget"));
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        // Both corners are mapped to the page, since the button and the menu may have different
        // parents. The button's bottom right must be the menu's top right: a button corner at
        // (1180, 50) puts the 320 wide menu from x = 860 to 1180, starting at y = 50.
        const QPoint buttonCorner = button->mapTo(&page, QPoint(button->width(), button->height()));
        const QPoint menuCorner = menu->mapTo(&page, QPoint(menu->width(), 0));
        QCOMPARE(menuCorner, buttonCorner);
        QCOMPARE(menu->width(), 320);
        // The window is tall enough for every row: the menu takes their height and does not scroll.
        auto *list = menu->findChild<QScrollArea *>();
        QVERIFY(list);
        // Whether the bar is needed is known only after the list has been laid out, so this is
        // retried rather than read once.
        QTRY_VERIFY(!list->verticalScrollBar()->isVisible());
        // On a page 1100 tall the menu has to stay under 1001, so its height comes from its rows
        // and does not fill the page.
        QVERIFY(menu->height() < page.height() - 99);
    }
};

VELMORA_TEST(TestPageFrame)
#include "tst_page_frame.moc"
