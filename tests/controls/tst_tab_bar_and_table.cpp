// The button tab bar following its controller, and the paged data table with its pager.
#include "support/patience.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_data_table.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Checks a button tab bar against its tab controller and a paged table against its data
// controller. The table tests first fill the controller with numbered rows and the function that
// turns a Movement into cells, and only then build the table on it. Later changes go through the
// controller, the pager or the sort callback, and the outcome is read from the range text, the
// model and the buttons. The tab bar tests move the controller or tap a button and then read the
// chosen index and the weight of each fade. Controllers are passed by pointer and declared before
// the widgets, so they are destroyed after them.
struct Movement {
    int id = 0;
    QString label;
};

// Ids start at 1, so the row at index i has id i + 1, and the first cell of a page equals the
// first number of its range text. A count of 0 gives an empty list.
QList<Movement> movements(int count)
{
    QList<Movement> list;
    for (int i = 1; i <= count; ++i)
        list.append({i, QStringLiteral("Movimiento %1").arg(i)});
    return list;
}

CorvaneDataTable::Options tableOptions(CorvaneDataTableController<Movement> *controller)
{
    CorvaneDataTable::Options options;
    options.controller = controller;
    // The sort callback is dropped here; a test that needs it, or other columns, replaces
    // buildColumns. The first column is fixed at 60, the second has no width of its own.
    options.buildColumns = [](const CorvaneDataTable::SortCallback &) {
        return QList<CvDataColumn>{{QStringLiteral("N°"), 60}, {QStringLiteral("Concepto"), {}}};
    };
    return options;
}

void initController(CorvaneDataTableController<Movement> &controller, const QList<Movement> &data)
{
    controller.init([](const Movement &m, int, bool) { return CvDataRow{{m.id, m.label}}; }, data);
}

QString firstCell(const CorvaneDataTable &table)
{
    const QModelIndex index = table.view()->model()->index(0, 0);
    // Without rows, index(0, 0) is invalid and the result is an empty text.
    return index.isValid() ? index.data().toString() : QString();
}

} // namespace

// There are no fields: each test builds its own controller and widget, so the tests can run singly
// or in another order.
class TestTabBarAndTable final : public QObject
{
    Q_OBJECT

private slots:
    void tabBarFollowsTheController()
    {
        CvTabController controller(3, 1);
        QList<int> taps;
        CorvaneButtonTabBar::Options options;
        options.tabs = {CvTab::fromText(QStringLiteral("Ventas")),
                        CvTab::fromText(QStringLiteral("Movimientos")),
                        CvTab::fromText(QStringLiteral("Arqueos"))};
        options.controller = &controller;
        options.onTap = [&](int index) { taps.append(index); };
        options.selectedBackgroundColor = QColor(Qt::black);
        options.unselectedBackgroundColor = QColor(Qt::white);
        CorvaneButtonTabBar bar(options);
        bar.show();

        // First frame: the controller's tab fully chosen, no fade.
        QCOMPARE(bar.currentIndex(), 1);
        QCOMPARE(bar.weightOf(1), 1.0);
        QCOMPARE(bar.backgroundOf(1), QColor(Qt::black));

        // Tapping the chosen tab reports again and starts no fade.
        QTest::mouseClick(bar.tabButton(1), Qt::LeftButton);
        QCOMPARE(taps, QList<int>{1});
        QCOMPARE(bar.weightOf(1), 1.0);
        // -1 means that no tab has been left yet; a tap on the chosen tab must not turn it into a
        // previous one.
        QCOMPARE(bar.previousIndex(), -1);

        // A change from code fades to the new tab without a tap report.
        controller.animateTo(2);
        QCOMPARE(taps, QList<int>{1});
        QCOMPARE(bar.currentIndex(), 2);
        QCOMPARE(bar.previousIndex(), 1);
        // Read before the event loop runs again, so the fade cannot have finished. QTRY_COMPARE
        // then runs the loop until it has.
        QVERIFY(bar.weightOf(2) < 1.0);
        QTRY_COMPARE(bar.weightOf(2), 1.0);
        QCOMPARE(bar.weightOf(1), 0.0);

        QTest::mouseClick(bar.tabButton(0), Qt::LeftButton);
        QCOMPARE(taps, (QList<int>{1, 0}));
        // The bar writes the tap to the controller at once, not at the end of the fade.
        QCOMPARE(controller.index(), 0);
    }

    void tabBarToggleDividers_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("edges");
        // The first tab has only its right edge, even when it is also the last; a last tab after
        // others has only its left edge, and one in between has both.
        QTest::newRow("single tab") << 1 << 0 << int(Qt::RightEdge);
        QTest::newRow("first of three") << 3 << 0 << int(Qt::RightEdge);
        QTest::newRow("middle") << 3 << 1 << int(Qt::LeftEdge | Qt::RightEdge);
        QTest::newRow("last") << 3 << 2 << int(Qt::LeftEdge);
    }
    void tabBarToggleDividers()
    {
        QFETCH(int, tabs);
        QFETCH(int, index);
        QFETCH(int, edges);
        CvTabController controller(tabs);
        CorvaneButtonTabBar::Options options;
        for (int i = 0; i < tabs; ++i)
            options.tabs << CvTab::fromText(QStringLiteral("T%1").arg(i));
        options.controller = &controller;
        options.toggleStyle = true;
        CorvaneButtonTabBar bar(options);
        QCOMPARE(int(bar.dividerEdges(index)), edges);
    }

    void tabBarGrowsKeepingTheChosenTab()
    {
        CvTabController controller(2, 1);
        CorvaneButtonTabBar::Options options;
        options.tabs = {CvTab::fromText(QStringLiteral("Órdenes")),
                        CvTab::fromText(QStringLiteral("Movimientos"))};
        options.controller = &controller;
        CorvaneButtonTabBar bar(options);
        QPushButton *second = bar.tabButton(1);
        // The controller grows first, so for a moment it counts 3 tabs while the bar still has 2.
        // The bar has to bear that until setTabs brings the third.
        controller.setLength(3);
        bar.setTabs({CvTab::fromText(QStringLiteral("Órdenes")),
                     CvTab::fromText(QStringLiteral("Movimientos")),
                     CvTab::fromText(QStringLiteral("Arqueos"))});
        // The pointers are compared, not the texts: the button must be kept, not made anew.
        QCOMPARE(bar.tabButton(1), second);
        QVERIFY(bar.tabButton(2));
        QCOMPARE(bar.currentIndex(), 1);
        QCOMPARE(bar.weightOf(1), 1.0);
    }

    void tabBarHeightFollowsTheTallestTab_data()
    {
        QTest::addColumn<QList<int>>("tabHeights"); // 0: the tab declares no height
        QTest::addColumn<int>("controllerLength");
        QTest::addColumn<int>("preferredHeight");
        // The tab margins are 4 above and 6 below; the bar's padding 3 on each side.
        QTest::newRow("plain texts") << QList<int>{0, 0} << 2 << 46 + 10;
        // The tallest tab counts, but never less than 46, and the margins come on top: max(46, 72)
        // + 4 + 6 = 82. A tab of 30 is raised to 46 and gives 56.
        QTest::newRow("one tall tab") << QList<int>{0, 72} << 2 << 72 + 10;
        QTest::newRow("tallest of several") << QList<int>{60, 0, 80} << 3 << 80 + 10;
        QTest::newRow("lower than the least") << QList<int>{30} << 1 << 46 + 10;
        // With a controller of length 0 the declared 90 does not count, and the bar keeps its
        // least height.
        QTest::newRow("no tabs in the controller") << QList<int>{90} << 0 << 46 + 10;
    }
    void tabBarHeightFollowsTheTallestTab()
    {
        QFETCH(QList<int>, tabHeights);
        QFETCH(int, controllerLength);
        QFETCH(int, preferredHeight);
        CvTabController controller(controllerLength);
        CorvaneButtonTabBar::Options options;
        for (int height : tabHeights)
            options.tabs << CvTab::fromText(QStringLiteral("Tab"),
                                            height > 0 ? std::optional<int>(height) : std::nullopt);
        options.controller = &controller;
        options.tabMargin = QMargins(2, 4, 2, 6);
        options.padding = QMargins(3, 3, 3, 3);
        QWidget page;
        auto *bar = new CorvaneButtonTabBar(options, &page);
        QCOMPARE(bar->preferredSize().height(), preferredHeight);

        // Laid out in a page, the bar gets its preferred height and its padding.
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(bar);
        // The stretch takes the rest of the page's 400 pixels; otherwise the bar could be given
        // more than it asks for.
        column->addStretch(1);
        page.resize(600, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        // preferredSize() leaves the padding out, so 3 + 3 is added here: the tab of 72 gives 82
        // there and 88 once laid out.
        QCOMPARE(bar->height(), preferredHeight + 6);
    }

    void tabBarTabsCarryIcons()
    {
        CvTabController controller(2, 0);
        CorvaneButtonTabBar::Options options;
        options.tabs = {
            CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("receipt"), 18), QStringLiteral("Ventas")),
            CvTab::fromText(QStringLiteral("Arqueos"))};
        options.controller = &controller;
        options.selectedLabelColor = QColor(Qt::white);
        options.unselectedLabelColor = QColor(Qt::black);
        CorvaneButtonTabBar bar(options);
        bar.show();
        QCOMPARE(bar.tabButton(0)->text(), QStringLiteral("Ventas"));
        QVERIFY(!bar.tabButton(0)->icon().isNull());
        QCOMPARE(bar.tabButton(0)->iconSize(), QSize(18, 18));
        QVERIFY(bar.tabButton(1)->icon().isNull());

        // The icon takes the label colour of its tab: it is redrawn when the tab is left.
        const qint64 chosenIcon = bar.tabButton(0)->icon().cacheKey();
        controller.animateTo(1);
        QTRY_COMPARE(bar.weightOf(1), 1.0);
        QVERIFY(bar.tabButton(0)->icon().cacheKey() != chosenIcon);
    }

    void pagerStart_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<QString>("range");
        // The sizes offered run from 5 up to the first that holds all rows, or through 100 when
        // none does: 6 rows give 5 and 10. The table starts at 10 if that is offered and at 5
        // otherwise.
        QTest::newRow("five rows") << 5 << 5 << QList<int>{5} << QStringLiteral("1–5 de 5");
        QTest::newRow("six rows") << 6 << 10 << QList<int>{5, 10} << QStringLiteral("1–6 de 6");
        QTest::newRow("many rows") << 120 << 10 << QList<int>{5, 10, 25, 50, 100}
                                   << QStringLiteral("1–10 de 120");
        QTest::newRow("none") << 0 << 5 << QList<int>{5} << QStringLiteral("0–0 de 0");
    }
    void pagerStart()
    {
        QFETCH(int, rows);
        QFETCH(int, perPage);
        QFETCH(QList<int>, offered);
        QFETCH(QString, range);
        CorvaneDataTableController<Movement> controller;
        initController(controller, movements(rows));
        CorvaneDataTable table(tableOptions(&controller));
        QCOMPARE(table.rowsPerPage(), perPage);
        QCOMPARE(table.offeredPageSizes(), offered);
        QCOMPARE(table.rangeText(), range);
        // The model holds only the current page: 6 rows at 10 per page give 6, 120 rows give 10.
        QCOMPARE(table.view()->model()->rowCount(), qMin(rows, perPage));
        // On the first page only the forward buttons can be used, and only when there is more.
        QVERIFY(!table.firstButton()->isEnabled());
        QVERIFY(!table.previousButton()->isEnabled());
        QCOMPARE(table.nextButton()->isEnabled(), rows > perPage);
        QCOMPARE(table.lastButton()->isEnabled(), rows > perPage);
    }

    void pagerButtons()
    {
        CorvaneDataTableController<Movement> controller;
        initController(controller, movements(120));
        CorvaneDataTable table(tableOptions(&controller));
        table.show();
        // 120 rows at 10 per page make 12 pages, and the last starts at index 110, shown as 111.
        QTest::mouseClick(table.lastButton(), Qt::LeftButton);
        QCOMPARE(table.rangeText(), QStringLiteral("111–120 de 120"));
        QCOMPARE(firstCell(table), QStringLiteral("111"));
        QVERIFY(!table.nextButton()->isEnabled());
        QVERIFY(!table.lastButton()->isEnabled());
        QVERIFY(table.previousButton()->isEnabled());
        QTest::mouseClick(table.previousButton(), Qt::LeftButton);
        QCOMPARE(table.rangeText(), QStringLiteral("101–110 de 120"));
        QVERIFY(table.nextButton()->isEnabled());

        // A new page size keeps the first row of the current page in view.
        auto *sizes = table.findChild<QComboBox *>();
        // QComboBox emits activated for a user's choice, not for a change of index from code, so
        // the test emits it itself. The entry is found by its data, the number 25, and not by its
        // text.
        sizes->activated(sizes->findData(25));
        QCOMPARE(table.rowsPerPage(), 25);
        // The page began at index 100, which is also where a page of 25 begins (4 x 25). It could
        // reach row 125 but is cut at 120.
        QCOMPARE(table.rangeText(), QStringLiteral("101–120 de 120"));
    }

    void newListReplacesRowsAtOnce()
    {
        CorvaneDataTableController<Movement> controller;
        initController(controller, movements(30));
        CorvaneDataTable table(tableOptions(&controller));
        table.nextPage();
        controller.updateData(movements(3));
        // The table stood on rows 11 to 20, which the new list does not have, so it must be back
        // on its first page. No events are run in between: the update has to be complete when
        // updateData returns.
        QCOMPARE(table.rangeText(), QStringLiteral("1–3 de 3"));
        QCOMPARE(table.view()->model()->rowCount(), 3);
        QVERIFY(!table.nextButton()->isEnabled());
        // getRow counts from 0, so 3 is the first index past a list of three rows.
        QVERIFY(!controller.getRow(3).has_value());
    }

    void emptyListShowsTheEmptyView()
    {
        CorvaneDataTableController<Movement> controller;
        initController(controller, {});
        auto options = tableOptions(&controller);
        options.emptyView = [] { return new QLabel(QStringLiteral("Sin movimientos")); };
        CorvaneDataTable table(options);
        table.show();
        QVERIFY(table.showsEmptyView());
        controller.updateData(movements(2));
        QVERIFY(!table.showsEmptyView());
        // The empty view has to follow the list both ways, not only at the start.
        controller.updateData({});
        QVERIFY(table.showsEmptyView());
    }

    void sortRequestShowsArrowWithoutReordering()
    {
        CorvaneDataTableController<Movement> controller;
        initController(controller, movements(3));
        CorvaneDataTable::SortCallback sort;
        auto options = tableOptions(&controller);
        options.buildColumns = [&sort](const CorvaneDataTable::SortCallback &callback) {
            // Keeps the callback that the table hands to its columns, so the test can ask for a
            // sort as a heading would. It is called right after the table is built, so the
            // constructor must already have run buildColumns.
            sort = callback;
            return QList<CvDataColumn>{{QStringLiteral("N°"), {}}, {QStringLiteral("Concepto"), {}}};
        };
        CorvaneDataTable table(options);
        sort(0, false);
        QCOMPARE(controller.sortColumnIndex(), std::optional<int>(0));
        QVERIFY(!controller.sortAscending());
        auto *model = static_cast<QStandardItemModel *>(table.view()->model());
        QVERIFY(model->horizontalHeaderItem(0)->text().endsWith(QStringLiteral("↓")));
        // Descending order would put 3 first. The table only records the request and marks the
        // heading; the rows keep the order of the controller's list.
        QCOMPARE(firstCell(table), QStringLiteral("1"));
    }

    // A heading wider than its fixed column breaks between words onto two lines; one that fits,
    // a single word and a column of free width keep their text.
    void headingsFitTheirColumns_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<int>>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << QStringLiteral("Precio") << std::optional<int>(90)
                              << QStringLiteral("Precio");
        QTest::newRow("two words") << QStringLiteral("Número interno") << std::optional<int>(90)
                                   << QStringLiteral("Número\ninterno");
        // The break goes where the lines come out most even: 11 and 12 characters. Breaking before
        // the last word would give 18 and 5.
        QTest::newRow("balanced") << QStringLiteral("Fecha de la última venta") << std::optional<int>(120)
                                  << QStringLiteral("Fecha de la\núltima venta");
        // There is no gap to break at, so the word stays whole even in a column of 40.
        QTest::newRow("one word") << QStringLiteral("Descripciones") << std::optional<int>(40)
                                  << QStringLiteral("Descripciones");
        QTest::newRow("free width") << QStringLiteral("Número interno") << std::optional<int>()
                                    << QStringLiteral("Número interno");
    }
    void headingsFitTheirColumns()
    {
        QFETCH(QString, label);
        QFETCH(std::optional<int>, width);
        QFETCH(QString, shown);
        CorvaneDataTableController<Movement> controller;
        initController(controller, movements(1));
        auto options = tableOptions(&controller);
        // Whether a heading fits depends on its font, so the size is set here and not left to the
        // application's default.
        options.headingFont = QFont(QStringLiteral("Sans"), 9);
        options.buildColumns = [&](const CorvaneDataTable::SortCallback &) {
            return QList<CvDataColumn>{{label, width}, {QStringLiteral("Concepto"), {}}};
        };
        CorvaneDataTable table(options);
        // Wide enough for the fixed column and the other one's words: the columns share the
        // view's width.
        table.resize(600, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table, velmora::test::kPatience));
        auto *model = static_cast<QStandardItemModel *>(table.view()->model());
        QCOMPARE(model->horizontalHeaderItem(0)->text(), shown);
        // A column of free width gets whatever the layout leaves it, so only a fixed width can be
        // compared.
        if (width)
            QCOMPARE(table.view()->columnWidth(0), *width);
    }
};

VELMORA_TEST(TestTabBarAndTable)
#include "tst_tab_bar_and_table.moc"
