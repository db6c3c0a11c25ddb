// A table, a list or a text box among other controls is one stop of the keyboard: Tab and
// Backtab come into it and leave it, the arrows move inside it. The kit's table shows where the
// keyboard stands and its Enter acts on the row the keyboard is on.
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_input.h"

#include "kit/controls/corvane_data_table.h"
#include "kit/controls/corvane_data_table_controller.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/keyboard_focus_tracker.h"
#include "kit/theme/theme_notifier.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using velmora::test::press;

namespace {

enum class View {
    kitTable,
    tableView,
    tableWidget,
    treeView,
    listView,
    listWidget,
    calendar,
    plainText,
    richText
};

// Rows of three cells, enough to move through.
QStandardItemModel *rowsModel(QObject *parent)
{
    auto *model = new QStandardItemModel(4, 3, parent);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("%1.%2").arg(row).arg(column)));
    return model;
}

// The view of a case, made in `parent`; `keyboardIn` is the widget that takes the keyboard.
QWidget *makeView(View which, QWidget *parent, QAbstractItemView **items,
                  CorvaneDataTableController<int> *controller)
{
    *items = nullptr;
    switch (which) {
    case View::kitTable: {
        CorvaneDataTable::Options options;
        options.controller = controller;
        options.buildColumns = [](const CorvaneDataTable::SortCallback &) {
            return QList<CvDataColumn>{{QStringLiteral("N°"), 60}, {QStringLiteral("Monto"), {}}};
        };
        auto *table = new CorvaneDataTable(options, parent);
        *items = table->view();
        return table;
    }
    case View::tableView: {
        auto *view = new QTableView(parent);
        view->setModel(rowsModel(view));
        *items = view;
        return view;
    }
    case View::tableWidget: {
        auto *view = new QTableWidget(4, 3, parent);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                view->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1").arg(row)));
        *items = view;
        return view;
    }
    case View::treeView: {
        auto *view = new QTreeView(parent);
        view->setModel(rowsModel(view));
        *items = view;
        return view;
    }
    case View::listView: {
        auto *view = new QListView(parent);
        view->setModel(rowsModel(view));
        *items = view;
        return view;
    }
    case View::listWidget: {
        auto *view = new QListWidget(parent);
        view->addItems({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
        *items = view;
        return view;
    }
    case View::calendar:
        return new QCalendarWidget(parent);
    case View::plainText:
        return new QPlainTextEdit(parent);
    case View::richText:
        return new QTextEdit(parent);
    }
    return nullptr;
}

QString focusedName()
{
    QWidget *focused = QApplication::focusWidget();
    if (auto *button = qobject_cast<QPushButton *>(focused))
        return button->text();
    return focused ? QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("none");
}

} // namespace

Q_DECLARE_METATYPE(View)

class TestTabStops final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        appStyle::install(*qApp);
    }

    // Between "Antes" and "Después": Tab from "Antes" comes into the view, the next Tab leaves
    // it for "Después", and Backtab goes back the same way; in a list or table the arrow moves
    // to the next row and the keyboard stays; a text box takes no tab character.
    void oneStopBetweenTwoButtons_data()
    {
        QTest::addColumn<View>("view");
        QTest::newRow("kit table") << View::kitTable;
        QTest::newRow("table view") << View::tableView;
        QTest::newRow("table widget") << View::tableWidget;
        QTest::newRow("tree view") << View::treeView;
        QTest::newRow("list view") << View::listView;
        QTest::newRow("list widget") << View::listWidget;
        QTest::newRow("calendar") << View::calendar;
        QTest::newRow("plain text") << View::plainText;
        QTest::newRow("rich text") << View::richText;
    }
    void oneStopBetweenTwoButtons()
    {
        QFETCH(View, view);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QPushButton(QStringLiteral("Antes"), &window);
        column->addWidget(before);
        CorvaneDataTableController<int> rows;
        rows.init([](const int &n, int, bool) { return CvDataRow{{n, n * 100}}; }, {1, 2, 3, 4});
        QAbstractItemView *items = nullptr;
        QWidget *shown = makeView(view, &window, &items, &rows);
        column->addWidget(shown);
        auto *after = new QPushButton(QStringLiteral("Después"), &window);
        column->addWidget(after);
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        before->setFocus(Qt::TabFocusReason);

        press(Qt::Key_Tab);
        QVERIFY2(shown == QApplication::focusWidget() || shown->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(focusedName()));
        QWidget *inside = QApplication::focusWidget();
        if (items) {
            const int row = items->currentIndex().row();
            press(Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), inside);
            QCOMPARE(items->currentIndex().row(), row + 1);
        }
        if (auto *text = qobject_cast<QPlainTextEdit *>(inside))
            QTest::keyClicks(text, QStringLiteral("hola"));
        // The next stop is the control after it: "Después", or the kit table's own pager.
        press(Qt::Key_Tab);
        const QString next = focusedName();
        QVERIFY2(QApplication::focusWidget() != inside &&
                     (next == QStringLiteral("Después") || shown->isAncestorOf(QApplication::focusWidget())),
                 qPrintable(next));
        if (auto *text = qobject_cast<QPlainTextEdit *>(inside))
            QCOMPARE(text->toPlainText(), QStringLiteral("hola"));
        if (auto *text = qobject_cast<QTextEdit *>(inside))
            QVERIFY(!text->toPlainText().contains(QLatin1Char('\t')));
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), inside);
        press(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("Antes"));
    }

    // Reached by Tab, the kit's table draws the focus ring around itself, and nothing else of it
    // changes but the cell the keyboard is on; Enter and Space act on the row the arrows are on,
    // counted over every page.
    void kitTableShowsTheKeyboardAndActsOnItsRow()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QPushButton(QStringLiteral("Antes"), &window);
        column->addWidget(before);
        CorvaneDataTableController<int> rows;
        QList<int> numbers;
        for (int n = 1; n <= 12; ++n)
            numbers << n;
        rows.init([](const int &n, int, bool) { return CvDataRow{{n, n * 100}}; }, numbers);
        CorvaneDataTable::Options options;
        options.controller = &rows;
        options.buildColumns = [](const CorvaneDataTable::SortCallback &) {
            return QList<CvDataColumn>{{QStringLiteral("N°"), 60}, {QStringLiteral("Monto"), {}}};
        };
        auto *table = new CorvaneDataTable(options, &window);
        column->addWidget(table);
        window.resize(600, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        before->setFocus(Qt::TabFocusReason);
        table->nextPage();
        QCOMPARE(table->firstRowOfPage(), 10);
        QSignalSpy activated(table, &CorvaneDataTable::rowActivated);
        // The room under the page's two rows, as it is drawn.
        const auto emptyRoom = [table] {
            const QImage drawn = table->view()->grab().toImage();
            return drawn.pixelColor(drawn.width() / 2, drawn.height() - 20);
        };
        const QColor empty = emptyRoom();

        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), table->view());
        QVERIFY(KeyboardFocusTracker::showsFocusRing(table->view()));
        QCOMPARE(emptyRoom(), empty);
        const QImage picture = table->view()->grab().toImage();
        const QColor edge = picture.pixelColor(0, picture.height() / 2);
        const QColor ring = CorvaneTheme::of(table).focusRing();
        QVERIFY2(qAbs(edge.red() - ring.red()) < 8 && qAbs(edge.green() - ring.green()) < 8 &&
                     qAbs(edge.blue() - ring.blue()) < 8 && edge.alpha() == 255,
                 qPrintable(edge.name(QColor::HexArgb)));

        // The cell the keyboard is on is marked.
        const QRect cell = table->view()->visualRect(table->view()->currentIndex());
        QVERIFY(cell.isValid());
        const auto cellColour = [table, cell] {
            const QImage drawn = table->view()->viewport()->grab().toImage();
            return drawn.pixelColor(cell.left() + 4, cell.center().y());
        };
        const QColor marked = cellColour();
        QVERIFY2(marked != empty, qPrintable(marked.name(QColor::HexArgb)));

        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toInt(), 11);
        press(Qt::Key_Up);
        press(Qt::Key_Space);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().first().toInt(), 10);
        // Left, the table is drawn as before the keyboard came.
        press(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("Antes"));
        QCOMPARE(emptyRoom(), empty);
    }
};

VELMORA_TEST(TestTabStops)
#include "tst_tab_stops.moc"
