// A group of exclusive options (the kit's chips, radio buttons and tabs) takes the keyboard on the
// option that is chosen, so that its ring tells what the group holds: from the control before it
// with Tab, from the one after it with Backtab, and when a view opens on it. Inside the group Tab
// still goes from option to option.
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_input.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/cv_tab_controller.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "kit/theme/theme_notifier.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using velmora::test::press;

namespace {

// Checks where keyboard focus lands when it enters a group of exclusive options, for each kind of
// group, each chosen option and each way in. A Column builds the group between two buttons with
// its choice already made, and the test places that content either in a window's layout or in a
// modal overlay. It then sends real key presses or opens the overlay, and compares the focused
// widget with the one at the chosen index. That index means the same option in the labels, the
// controllers and the collected widgets.
enum class Group { chips, radio, tabs };
enum class Entry { tabFromBefore, backtabFromAfter, viewOpens };

const QStringList kOptions{QStringLiteral("Ingreso"), QStringLiteral("Egreso"), QStringLiteral("Ajuste")};

// A group of the three options with `chosen` chosen, between "Antes" and "Después"; `options`
// receives its options' widgets in their order.
struct Column {
    // `chosen` must be a valid index of kOptions, as at() does not accept others. All three
    // controllers start on that choice, but only the one matching `group` is handed to a control.
    // The content is created without a parent, so whoever builds a Column has to take ownership of
    // it.
    Column(Group group, int chosen)
        : chips(QStringList{kOptions.at(chosen)}), radio(std::optional<QString>(kOptions.at(chosen))),
          tabs(int(kOptions.size()), chosen)
    {
        content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        before = new QPushButton(QStringLiteral("Antes"), content);
        layout->addWidget(before);
        switch (group) {
        case Group::chips: {
            CorvaneChoiceChips::Options options;
            for (const QString &label : kOptions)
                options.options.append(ChipData{label, std::nullopt});
            options.controller = &chips;
            auto *row = new CorvaneChoiceChips(options, content);
            // Widgets are gathered in label order, so that index i here is the option
            // kOptions.at(i); the other two cases keep to the same rule.
            for (int i = 0; i < kOptions.size(); ++i)
                optionWidgets.append(row->chip(i));
            layout->addWidget(row);
            break;
        }
        case Group::radio: {
            CorvaneRadioButton::Options options;
            options.options = kOptions;
            options.controller = &radio;
            auto *row = new CorvaneRadioButton(options, content);
            for (int i = 0; i < kOptions.size(); ++i)
                optionWidgets.append(row->optionRow(i));
            layout->addWidget(row);
            break;
        }
        case Group::tabs: {
            CorvaneButtonTabBar::Options options;
            for (const QString &label : kOptions)
                options.tabs.append(CvTab::fromText(label));
            options.controller = &tabs;
            options.role = appStyle::TabsRole::segmented;
            auto *bar = new CorvaneButtonTabBar(options, content);
            for (int i = 0; i < kOptions.size(); ++i)
                optionWidgets.append(bar->tabButton(i));
            layout->addWidget(bar);
            break;
        }
        }
        after = new QPushButton(QStringLiteral("Después"), content);
        layout->addWidget(after);
    }

    FormFieldController<QStringList> chips;
    FormFieldController<std::optional<QString>> radio;
    CvTabController tabs;
    QWidget *content = nullptr;
    QPushButton *before = nullptr;
    QPushButton *after = nullptr;
    // Not owned here: these belong to the group inside `content`.
    QList<QWidget *> optionWidgets;
};

QString focusedText()
{
    QWidget *focused = QApplication::focusWidget();
    // The cast gives null for a null or other widget. In that case the class name or "(none)" is
    // returned, so that a failed comparison tells what held the focus instead.
    if (auto *button = qobject_cast<QAbstractButton *>(focused))
        return button->text();
    return focused ? QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("(none)");
}

} // namespace

// Lets the enums travel through QTest's data table. It stands outside the unnamed namespace
// because the macro specialises a Qt template and must be used at global scope.
Q_DECLARE_METATYPE(Group)
Q_DECLARE_METATYPE(Entry)

class TestChosenOption final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        appStyle::install(*qApp);
    }

    void theKeyboardEntersOnTheChosenOption_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<Entry>("entry");
        const QList<std::pair<const char *, Group>> groups{
            {"chips", Group::chips}, {"radio buttons", Group::radio}, {"tabs", Group::tabs}};
        const QList<std::pair<const char *, Entry>> entries{{"Tab from before", Entry::tabFromBefore},
                                                            {"Backtab from after", Entry::backtabFromAfter},
                                                            {"a view opening", Entry::viewOpens}};
        // Three groups, three chosen options and three entries give 27 rows, named like "chips,
        // Egreso chosen, Tab from before".
        for (const auto &[groupName, group] : groups)
            for (int chosen = 0; chosen < kOptions.size(); ++chosen)
                for (const auto &[entryName, entry] : entries)
                    QTest::addRow("%s, %s chosen, %s", groupName, qPrintable(kOptions.at(chosen)), entryName)
                        << group << chosen << entry;
    }
    void theKeyboardEntersOnTheChosenOption()
    {
        QFETCH(Group, group);
        QFETCH(int, chosen);
        QFETCH(Entry, entry);
        QWidget window;
        window.resize(600, 400);
        auto column = std::make_unique<Column>(group, chosen);
        // Owns the parentless content until it is handed on; each branch below calls release() as
        // it passes the content over, so that it is not deleted twice.
        std::unique_ptr<QWidget> held(column->content);
        CvModalOverlay *overlay = nullptr;
        if (entry == Entry::viewOpens) {
            // The group is the view's first control.
            column->before->hide();
            overlay = new CvModalOverlay(&window, held.release(), CvModalOverlay::Placement::Centered);
        } else {
            // The window becomes the parent first, so it already owns the content when the pointer
            // is released into the layout.
            held->setParent(&window);
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(held.release());
        }
        window.show();
        // A widget gets the keyboard focus only in an active window, so no focus is set and no key
        // is pressed before this.
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        switch (entry) {
        case Entry::tabFromBefore:
            column->before->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Tab);
            break;
        case Entry::backtabFromAfter:
            column->after->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Backtab);
            break;
        case Entry::viewOpens:
            // `overlay` is set only for this entry, in the matching branch above.
            overlay->open();
            break;
        }
        // Retries while events are processed, as the focus need not have arrived by the time the
        // call above returns.
        QTRY_COMPARE(focusedText(), kOptions.at(chosen));
        // The text alone could belong to another widget; this makes sure that it is the option's
        // own.
        QCOMPARE(QApplication::focusWidget(), column->optionWidgets.at(chosen));

        // Inside the group Tab goes on to the next option, Backtab back to the one before, and out
        // of it from the first.
        if (chosen + 1 < kOptions.size()) {
            press(Qt::Key_Tab);
            QCOMPARE(focusedText(), kOptions.at(chosen + 1));
            press(Qt::Key_Backtab);
            QCOMPARE(focusedText(), kOptions.at(chosen));
        }
        // Starts from the chosen option, since the block above returns to it or was skipped for
        // the last one. With index 1 chosen the focus goes 1, 2, 1, 0: a Backtab within the group
        // moves a single step and is not drawn back to the chosen option.
        if (chosen > 0) {
            press(Qt::Key_Backtab);
            QCOMPARE(focusedText(), kOptions.at(chosen - 1));
        }
    }
};

VELMORA_TEST(TestChosenOption)
#include "tst_chosen_option.moc"
