// The masonry grid of the kit: each item into the column that ends highest (the first on a tie),
// equal columns, empty items taking their turn, the height it asks of its page, and fewer columns
// where the width does not give every item its minimum.
#include "support/test_main.h"

#include "kit/masonry_layout.h"

#include <QLabel>
#include <QTest>

namespace {

// A grid of items of the given heights in a window `width` wide; a height of 0 stands for a
// hidden widget.
struct Grid {
    Grid(int columns, const QList<int> &heights, int width = 400)
    {
        layout = new MasonryLayout(&window, columns, 18);
        for (const int height : heights) {
            auto *item = new QWidget(&window);
            item->setFixedHeight(std::max(height, 1));
            item->setVisible(height > 0);
            layout->addWidget(item);
            items.append(item);
        }
        window.resize(width, 2000);
        layout->setGeometry(QRect(0, 0, width, 2000));
    }

    QWidget window;
    MasonryLayout *layout;
    QList<QWidget *> items;
};

// An item whose height follows its width, noting each width it is asked about.
class AskedItem final : public QWidget
{
public:
    explicit AskedItem(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        asked << width;
        return 40;
    }

    mutable QList<int> asked;
};

} // namespace

class TestMasonryLayout final : public QObject
{
    Q_OBJECT

private slots:
    void placesEachItemInTheColumnThatEndsHighest_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<int>>("expectedColumns");
        QTest::addColumn<QList<int>>("expectedTops");

        QTest::newRow("one column stacks 18 apart")
            << 1 << QList<int>{100, 50, 30} << QList<int>{0, 0, 0} << QList<int>{0, 118, 186};
        QTest::newRow("each goes where its column ends highest")
            << 2 << QList<int>{100, 40, 30, 200} << QList<int>{0, 1, 1, 1} << QList<int>{0, 0, 58, 106};
        QTest::newRow("a tie goes to the first column")
            << 2 << QList<int>{60, 60, 10} << QList<int>{0, 1, 0} << QList<int>{0, 0, 78};
        QTest::newRow("an empty item takes its turn and adds one spacing to its column")
            << 2 << QList<int>{60, 60, 0, 10, 10} << QList<int>{0, 1, 0, 1, 0}
            << QList<int>{0, 0, -1, 78, 96};
        QTest::newRow("three columns")
            << 3 << QList<int>{30, 20, 10, 5} << QList<int>{0, 1, 2, 2} << QList<int>{0, 0, 0, 28};
    }

    void placesEachItemInTheColumnThatEndsHighest()
    {
        QFETCH(int, columns);
        QFETCH(QList<int>, heights);
        QFETCH(QList<int>, expectedColumns);
        QFETCH(QList<int>, expectedTops);
        Grid grid(columns, heights);
        QList<int> placed;
        QList<int> tops;
        for (int i = 0; i < heights.size(); ++i) {
            placed << grid.layout->columnOf(i);
            // A hidden widget is not moved; its turn shows in where the next items go.
            tops << (heights[i] > 0 ? grid.items[i]->geometry().top() : -1);
        }
        QCOMPARE(placed, expectedColumns);
        QCOMPARE(tops, expectedTops);
    }

    // Columns share the width equally with 18 between them; each item fills its column.
    void columnsShareTheWidth()
    {
        Grid grid(2, {10, 10}, 418);
        QCOMPARE(grid.items[0]->geometry(), QRect(0, 0, 200, 10));
        QCOMPARE(grid.items[1]->geometry(), QRect(218, 0, 200, 10));
    }

    // An item that may be no wider than its maximum stands centred in a wider column.
    void aNarrowerItemStandsCentred()
    {
        Grid grid(1, {10}, 800);
        grid.items[0]->setMaximumWidth(600);
        grid.layout->setGeometry(QRect(0, 0, 800, 100));
        QCOMPARE(grid.items[0]->geometry(), QRect(100, 0, 600, 10));
    }

    // The grid asks for the height of its longest column, with the items' own heights for the
    // width: a wrapped text grows taller when the columns narrow.
    void asksForItsLongestColumn()
    {
        Grid grid(2, {100, 40, 30, 0});
        // Column 0: 100; column 1: 40 + 18 + 30 + 18 (the empty item).
        QCOMPARE(grid.layout->heightForWidth(400), 106);
        grid.layout->setColumnCount(1);
        QCOMPARE(grid.layout->heightForWidth(400), 100 + 18 + 40 + 18 + 30 + 18);

        QWidget window;
        auto *layout = new MasonryLayout(&window, 1, 18);
        auto *text = new QLabel(QString(QStringLiteral("palabra ")).repeated(60), &window);
        text->setWordWrap(true);
        layout->addWidget(text);
        QVERIFY(layout->heightForWidth(200) > layout->heightForWidth(800));
        layout->setColumnCount(2);
        QCOMPARE(layout->heightForWidth(818), text->heightForWidth(400));
    }

    // What it gives follows its items: a taller item, a hidden one, a shown one, a longer text.
    void itsAnswersFollowItsItems()
    {
        Grid grid(1, {100, 40, 30});
        auto *text = new QLabel(QStringLiteral("palabra"), &grid.window);
        text->setWordWrap(true);
        grid.layout->addWidget(text);
        grid.window.show();
        const int line = text->heightForWidth(400);
        const int start = grid.layout->heightForWidth(400);
        QCOMPARE(start, 100 + 18 + 40 + 18 + 30 + 18 + line);
        const QSize startHint = grid.layout->sizeHint();

        grid.items[1]->setFixedHeight(60);
        QCOMPARE(grid.layout->heightForWidth(400), start + 20);
        grid.items[2]->hide();
        QCOMPARE(grid.layout->heightForWidth(400), start + 20 - 30);
        grid.items[2]->show();
        QCOMPARE(grid.layout->heightForWidth(400), start + 20);
        text->setText(QString(QStringLiteral("palabra ")).repeated(60));
        QVERIFY(grid.layout->heightForWidth(400) > start + 20);
        QVERIFY(grid.layout->sizeHint().height() > startHint.height());
    }

    // A grid given no room asks its items nothing: a layout asks it so before the grid has its
    // size, and each item would lay its text out at no width for nothing.
    void aGridWithNoRoomAsksItsItemsNothing()
    {
        QWidget window;
        auto *layout = new MasonryLayout(&window, 2, 18);
        layout->setContentsMargins(4, 6, 4, 8);
        auto *item = new AskedItem(&window);
        layout->addWidget(item);
        window.show();
        item->asked.clear();
        for (const int width : {0, 8}) {
            QCOMPARE(layout->heightForWidth(width), 14);
            QCOMPARE(layout->minimumHeightForWidth(width), 14);
        }
        QVERIFY(item->asked.isEmpty());
        QCOMPARE(layout->heightForWidth(426), 6 + 40 + 8);
        QCOMPARE(item->asked, QList<int>{200});
    }

    // Where the width cannot give every item its minimum width in as many columns as allowed, the
    // grid takes fewer, down to one; it asks for one column's minimum, so that a page narrower
    // than the columns' minimums is not pushed wider than its window.
    void takesFewerColumnsWhereTheItemsDoNotFit()
    {
        Grid grid(3, {10, 10, 10}, 600);
        grid.items[1]->setMinimumWidth(150);
        QCOMPARE(grid.layout->minimumSize().width(), 150);
        // Three columns need 3 * 150 + 2 * 18 = 486; two, 318.
        QCOMPARE(grid.layout->columnsAt(486), 3);
        QCOMPARE(grid.layout->columnsAt(485), 2);
        QCOMPARE(grid.layout->columnsAt(318), 2);
        QCOMPARE(grid.layout->columnsAt(317), 1);
        QCOMPARE(grid.layout->columnsAt(100), 1);

        grid.layout->setGeometry(QRect(0, 0, 400, 2000));
        QCOMPARE(grid.items[0]->geometry(), QRect(0, 0, 191, 10));
        QCOMPARE(grid.items[1]->geometry(), QRect(209, 0, 191, 10));
        QCOMPARE(grid.layout->columnOf(2), 0);
        grid.layout->setGeometry(QRect(0, 0, 300, 2000));
        QCOMPARE(grid.items[1]->geometry(), QRect(0, 28, 300, 10));

        // A margin is no column's room; a hidden item asks for none.
        grid.layout->setContentsMargins(10, 0, 10, 0);
        QCOMPARE(grid.layout->columnsAt(486), 2);
        QCOMPARE(grid.layout->columnsAt(506), 3);
        QCOMPARE(grid.layout->minimumSize().width(), 170);
        grid.items[1]->hide();
        QCOMPARE(grid.layout->columnsAt(60), 3);
        QCOMPARE(grid.layout->minimumSize().width(), 20);
    }

    // Changing the column count lays the same items out again.
    void aNewColumnCountPlacesTheItemsAgain()
    {
        Grid grid(2, {100, 40, 30});
        QCOMPARE(grid.layout->columnOf(2), 1);
        grid.layout->setColumnCount(1);
        grid.layout->setGeometry(QRect(0, 0, 400, 2000));
        QCOMPARE(grid.layout->columnOf(2), 0);
        QCOMPARE(grid.items[2]->geometry().top(), 100 + 18 + 40 + 18);
        QCOMPARE(grid.items[2]->geometry().width(), 400);
    }
};

VELMORA_TEST(TestMasonryLayout)
#include "tst_masonry_layout.moc"
