// The keyed rows of the kit: rows kept, inserted, removed and put in order by key, updated in
// place, and what the user does in a kept row left alone.
#include "support/patience.h"
#include "support/test_main.h"

#include "kit/controls/keyed_row_list.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct Entry {
    QString key;
    QString text;
};

QList<Entry> entries(const QString &keys, const QString &suffix = QString())
{
    QList<Entry> list;
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list.append({key, key + suffix});
    return list;
}

// A column with a title above the rows and a stretch under them; each row a label of its text.
struct Column {
    Column()
        : layout(new QVBoxLayout(&window)),
          rows(layout,
               {.keyOf = [](const Entry &entry, int) { return entry.key; },
                .make =
                    [this](const Entry &entry, int) {
                        ++made;
                        return new QLabel(entry.text, &window);
                    },
                .update = [](QLabel *row, const Entry &entry, int) { row->setText(entry.text); }},
               1)
    {
        layout->addWidget(new QLabel(QStringLiteral("Título"), &window));
        layout->addStretch(1);
        window.show();
    }

    // The texts of the layout, top to bottom, the title and the stretch included.
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 0; i < layout->count(); ++i) {
            if (auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget()))
                texts << label->text();
            else
                texts << QStringLiteral("~");
        }
        return texts;
    }

    QWidget window;
    QVBoxLayout *layout;
    KeyedRowList<Entry, QLabel> rows;
    int made = 0;
};

} // namespace

class TestKeyedRowList final : public QObject
{
    Q_OBJECT

private slots:
    // From one set of keys to another: the rows in the new order between the title and the
    // stretch, each key still there keeping its very row (updated in place), a row made only for
    // each new key, and the rows of the keys gone hidden at once and deleted afterwards.
    void rowsFollowTheRecordsByKey_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("madeAfter");
        QTest::newRow("same keys, new texts") << "a b c"
                                              << "a b c" << 0;
        QTest::newRow("inserted in the middle") << "a c"
                                                << "a b c" << 1;
        QTest::newRow("inserted first") << "b c"
                                        << "a b c" << 1;
        QTest::newRow("removed from the middle") << "a b c"
                                                 << "a c" << 0;
        QTest::newRow("all removed") << "a b c"
                                     << "" << 0;
        QTest::newRow("reordered") << "a b c"
                                   << "c a b" << 0;
        QTest::newRow("replaced and reordered") << "a b c d"
                                                << "d x b" << 1;
        QTest::newRow("a key given twice names two rows") << "a"
                                                          << "a a" << 1;
    }
    void rowsFollowTheRecordsByKey()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, madeAfter);
        Column column;
        column.rows.setRecords(entries(before));
        QHash<QString, QPointer<QLabel>> first;
        const QList<QLabel *> firstRows = column.rows.rows();
        for (int i = 0; i < firstRows.size(); ++i)
            first.insert(column.rows.keys().at(i), firstRows.at(i));
        const int madeBefore = column.made;

        column.rows.setRecords(entries(after, QStringLiteral("'")));

        QStringList expected{QStringLiteral("Título")};
        for (const Entry &entry : entries(after, QStringLiteral("'")))
            expected << entry.text;
        expected << QStringLiteral("~");
        QCOMPARE(column.shown(), expected);
        QCOMPARE(column.made - madeBefore, madeAfter);
        QCOMPARE(column.rows.size(), int(entries(after).size()));
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            if (column.rows.keys().contains(it.key())) {
                QCOMPARE(column.rows.rowOf(it.key()), it.value().data());
            } else {
                QVERIFY(it.value());
                QVERIFY(it.value()->isHidden());
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            QCOMPARE(bool(it.value()), column.rows.keys().contains(it.key()));
    }

    // A kept row keeps the keyboard focus and a half-typed text through a redraw that changes
    // the rows around it.
    void aKeptRowKeepsWhatTheUserIsDoing()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        KeyedRowList<Entry, QLineEdit> rows(
            layout,
            {.keyOf = [](const Entry &entry, int) { return entry.key; },
             .make = [&window](const Entry &entry, int) { return new QLineEdit(entry.text, &window); },
             .update = {}});
        rows.setRecords(entries(QStringLiteral("a b")));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        QLineEdit *typing = rows.rowOf(QStringLiteral("b"));
        typing->setFocus();
        QTest::keyClicks(typing, QStringLiteral("1500,"));

        rows.setRecords(entries(QStringLiteral("x b c")));
        QCOMPARE(rows.rowOf(QStringLiteral("b")), typing);
        QCOMPARE(typing->text(), QStringLiteral("b1500,"));
        QVERIFY(typing->hasFocus());
        QCOMPARE(layout->indexOf(typing), 1);
    }

    // Rows that take the keyboard follow one another with Tab in the records' order, a row made
    // later (which Qt puts at the end of the window's focus chain) and rows put in a new order
    // included.
    void tabFollowsTheRecordsOrder_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("a new first row") << "b c"
                                         << "a b c";
        QTest::newRow("a new row between") << "a c"
                                           << "a b c";
        QTest::newRow("turned round") << "a b c"
                                      << "c b a";
    }
    void tabFollowsTheRecordsOrder()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        layout->addWidget(field);
        KeyedRowList<Entry, QPushButton> rows(
            layout,
            {.keyOf = [](const Entry &entry, int) { return entry.key; },
             .make = [&window](const Entry &entry, int) { return new QPushButton(entry.text, &window); },
             .update = {}},
            1);
        rows.setRecords(entries(before));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        rows.setRecords(entries(after));
        // A row made under a shown window shows once the event loop runs.
        const auto allShown = [&rows] {
            const QList<QPushButton *> shown = rows.rows();
            return std::all_of(shown.cbegin(), shown.cend(),
                               [](const QPushButton *row) { return row->isVisible(); });
        };
        QTRY_VERIFY(allShown());
        field->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            reached << (button ? button->text() : QStringLiteral("?"));
        }
        QCOMPARE(reached.join(QLatin1Char(' ')), after);
    }

    // A row may take itself out of the list from one of its own handlers.
    void aRowRemovesItselfFromItsOwnHandler()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QList<Entry> records = entries(QStringLiteral("a b"));
        KeyedRowList<Entry, QPushButton> *list = nullptr;
        KeyedRowList<Entry, QPushButton> rows(
            layout, {.keyOf = [](const Entry &entry, int) { return entry.key; },
                     .make =
                         [&](const Entry &entry, int) {
                             auto *button = new QPushButton(entry.text, &window);
                             const QString key = entry.key;
                             QObject::connect(button, &QPushButton::clicked, button, [&records, &list, key] {
                                 records.removeIf([&key](const Entry &each) { return each.key == key; });
                                 list->setRecords(records);
                             });
                             return button;
                         },
                     .update = {}});
        list = &rows;
        rows.setRecords(records);
        window.show();
        QPointer<QPushButton> first = rows.rowOf(QStringLiteral("a"));
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(rows.keys(), QList<QString>{QStringLiteral("b")});
        QTRY_VERIFY(!first);
    }
};

VELMORA_TEST(TestKeyedRowList)
#include "tst_keyed_row_list.moc"
