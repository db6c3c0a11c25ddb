// The kit's controls that a press acts on, each reached with Tab: it shows the keyboard's ring,
// and Enter, the keypad's Enter and Space each press it once.
#include "support/focus_walk.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/cv_expandable_panel.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/model/form_field_controller.h"
#include "kit/theme/app_style.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Puts one control of each kind in a window behind a line edit, walks to it with a real Tab press,
// and checks that its focus can be seen and that a key presses it exactly once. The wiring lives
// in Pressable, which ties whatever callback or signal a control offers to one shared counter, so
// the test body is the same for each kind. The data function crosses the kinds with the keys. A
// second test sends focus news to a plain QObject inside a scroll area and expects the area not to
// scroll.
enum class Kind {
    textButton,
    iconButton,
    tab,
    toggleTab,
    chip,
    radio,
    panelHeader,
    switchLine,
    flatTextButton,
    slideDot,
    sheetEntry,
    photoButton,
    toolButton
};

// A control of one kind in a window after a field, and how many times it was pressed.
struct Pressable {
    QWidget window;
    // The controls get their controllers as bare pointers, so the controllers are kept here to
    // outlast the constructor. Only the one the chosen kind needs is filled; the others stay null.
    std::unique_ptr<FormFieldController<bool>> flag;
    std::unique_ptr<FormFieldController<QStringList>> chips;
    std::unique_ptr<FormFieldController<std::optional<QString>>> choice;
    std::unique_ptr<CvTabController> tabs;
    // Nothing resets this, and the test expects exactly 1 after the key, so a control that reports
    // anything while it is being built would already spoil the count.
    int presses = 0;

    explicit Pressable(Kind kind)
    {
        auto *column = new QVBoxLayout(&window);
        // The field has to be created before the control: Qt's default tab order follows the order
        // in which widgets join the window, and the test reaches the control with a single Tab
        // from here.
        column->addWidget(new QLineEdit(&window));
        const auto count = [this] { ++presses; };
        // The same counter for the buttons whose action is a coroutine. It never suspends, so the
        // count has gone up by the time the call returns.
        const auto action = [this]() -> QCoro::Task<> {
            ++presses;
            co_return;
        };
        switch (kind) {
        case Kind::textButton: {
            CvButtonOptions look = appStyle::filledButton(CorvaneTheme::of(), CorvaneTheme::of().primary());
            column->addWidget(
                new CvButtonWidget(QStringLiteral("Guardar"), std::nullopt, action, look, &window));
            break;
        }
        case Kind::iconButton:
            column->addWidget(new CorvaneIconButton(CvIcon::fromGlyph(QStringLiteral("add"), 24, Qt::black),
                                                    action, {}, &window));
            break;
        case Kind::tab:
        case Kind::toggleTab: {
            tabs = std::make_unique<CvTabController>(2);
            CorvaneButtonTabBar::Options options;
            options.tabs = {CvTab::fromText(QStringLiteral("Mesas")),
                            CvTab::fromText(QStringLiteral("Mostrador"))};
            options.controller = tabs.get();
            options.toggleStyle = kind == Kind::toggleTab;
            options.role = appStyle::TabsRole::segmented;
            // The tapped index is dropped, since the test asks only whether a tap was reported.
            options.onTap = [count](int) { count(); };
            column->addWidget(new CorvaneButtonTabBar(options, &window));
            break;
        }
        case Kind::chip: {
            chips = std::make_unique<FormFieldController<QStringList>>(QStringList());
            CorvaneChoiceChips::Options options;
            options.options = {{QStringLiteral("Efectivo"), {}}, {QStringLiteral("Tarjeta"), {}}};
            options.controller = chips.get();
            // A report of the starting empty list would reach onChanged as well and be counted as
            // a press.
            options.initialValueReported = false;
            options.onChanged = [count](const QStringList &) { count(); };
            column->addWidget(new CorvaneChoiceChips(options, &window));
            break;
        }
        case Kind::radio: {
            // Starts with nothing chosen, so whichever option Tab reaches, pressing it is a change
            // of value.
            choice = std::make_unique<FormFieldController<std::optional<QString>>>(std::nullopt);
            CorvaneRadioButton::Options options;
            options.options = {QStringLiteral("Sí"), QStringLiteral("No")};
            options.controller = choice.get();
            options.onChanged = [count](const std::optional<QString> &) { count(); };
            column->addWidget(new CorvaneRadioButton(options, &window));
            break;
        }
        case Kind::panelHeader: {
            auto *panel = new CvExpandablePanel(new QLabel(QStringLiteral("Empresa")),
                                                new QLabel(QStringLiteral("Editar empresa")), false, &window);
            // Counts changes of the panel rather than its final state: a key handled twice would
            // open and close it again, which looks untouched but counts 2.
            QObject::connect(panel, &CvExpandablePanel::expandedChanged, &window, count);
            column->addWidget(panel);
            break;
        }
        case Kind::switchLine:
            flag = std::make_unique<FormFieldController<bool>>(false);
            // Counted at the controller, where one press is one change from false to true. The
            // signal is named through FormFieldNotifier because moc does not support class
            // templates, so FormFieldController cannot declare it itself.
            QObject::connect(flag.get(), &FormFieldNotifier::valueChanged, &window, count);
            column->addWidget(
                new CorvaneSwitchListTile(flag.get(), QStringLiteral("Cashback"), QString(), &window));
            break;
        case Kind::flatTextButton: {
            auto *button = new QPushButton(QStringLiteral("Omitir"), &window);
            button->setFlat(true);
            appStyle::setButton(button, appStyle::Button::text);
            QObject::connect(button, &QPushButton::clicked, &window, count);
            column->addWidget(button);
            break;
        }
        case Kind::slideDot:
        case Kind::sheetEntry:
        case Kind::photoButton: {
            // Three looks of the same flat push button. The dot has no text to take its size from,
            // hence the fixed 24 by 8 below.
            auto *button =
                new QPushButton(kind == Kind::slideDot ? QString() : QStringLiteral("Galería"), &window);
            button->setFlat(true);
            if (kind == Kind::slideDot)
                button->setFixedSize(24, 8);
            appStyle::setButton(button, kind == Kind::slideDot     ? appStyle::Button::dot
                                        : kind == Kind::sheetEntry ? appStyle::Button::sheetEntry
                                                                   : appStyle::Button::onPhoto);
            QObject::connect(button, &QPushButton::clicked, &window, count);
            column->addWidget(button);
            break;
        }
        case Kind::toolButton: {
            auto *button = new QToolButton(&window);
            button->setText(QStringLiteral(">"));
            button->setAutoRaise(true);
            QObject::connect(button, &QToolButton::clicked, &window, count);
            column->addWidget(button);
            break;
        }
        }
        window.resize(420, 240);
    }
};

} // namespace

// Lets addColumn and QFETCH carry a Kind. The macro has to stand outside any namespace, which is
// why it comes after the unnamed one is closed.
Q_DECLARE_METATYPE(Kind)

class TestPressableControls final : public QObject
{
    Q_OBJECT

private slots:
    // Gives 13 kinds times 3 keys, 39 rows, named like "text button, keypad Enter". A new kind
    // needs an entry in the table here as well as a case in Pressable, or it is never tested.
    void enterAndSpacePressAControlThatShowsTheRing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const std::pair<const char *, Kind> kinds[] = {{"text button", Kind::textButton},
                                                       {"icon button", Kind::iconButton},
                                                       {"tab", Kind::tab},
                                                       {"tab of a toggle", Kind::toggleTab},
                                                       {"choice chip", Kind::chip},
                                                       {"radio choice", Kind::radio},
                                                       {"panel header", Kind::panelHeader},
                                                       {"switch line", Kind::switchLine},
                                                       {"flat text button", Kind::flatTextButton},
                                                       {"slide dot", Kind::slideDot},
                                                       {"media sheet entry", Kind::sheetEntry},
                                                       {"button on a photo", Kind::photoButton},
                                                       {"tool button", Kind::toolButton}};
        // Qt tells the two Enter keys apart: the main one is Key_Return, the keypad's is Key_Enter
        // with the keypad modifier. A control that knows only one of them fails on the other's
        // row.
        const std::tuple<const char *, Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {"Enter", Qt::Key_Return, Qt::NoModifier},
            {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
            {"Space", Qt::Key_Space, Qt::NoModifier}};
        for (const auto &[kindName, kind] : kinds)
            for (const auto &[keyName, key, modifiers] : keys)
                QTest::addRow("%s, %s", kindName, keyName) << kind << int(key) << int(modifiers);
    }
    void enterAndSpacePressAControlThatShowsTheRing()
    {
        QFETCH(Kind, kind);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ShellFixture fixture;
        Pressable pressable(kind);
        pressable.window.show();
        pressable.window.activateWindow();
        // QApplication::focusWidget() answers for the active window only, so without this wait it
        // could still be null below.
        QVERIFY(QTest::qWaitForWindowActive(&pressable.window, velmora::test::kPatience));
        auto *field = pressable.window.findChild<QLineEdit *>();
        field->setFocus(Qt::OtherFocusReason);
        // A real Tab press, not setFocus(), so that the control gets the focus with Tab's reason.
        QTest::keyClick(field, Qt::Key_Tab);
        QWidget *control = QApplication::focusWidget();
        // Had the control refused Tab, the focus would be null or still on the field, and the key
        // would go to the wrong place.
        QVERIFY(control && control != field);
        QVERIFY2(velmora::test::unseenBecause(control).isEmpty(),
                 qPrintable(velmora::test::unseenBecause(control)));

        QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(pressable.presses, 1);
        // Pressed once: the key acts in one place only.
        velmora::test::settle();
        // The wait above ends as soon as the count is 1, so a second press arriving later would
        // slip past it. Only this look after settling would see the 2.
        QCOMPARE(pressable.presses, 1);
    }

    // Qt tells a control's style too that the control has the keyboard; the keyboard's rules
    // leave whatever is no widget alone instead of reading it as one.
    void focusNewsForWhatIsNoWidgetIsLeftAlone()
    {
        ShellFixture fixture;
        QScrollArea area;
        auto *rows = new QWidget;
        // Rows 2000 high in an area 200 high leave room to scroll; without it the bar would stay
        // at 0 whatever the rules did.
        rows->setMinimumHeight(2000);
        area.setWidget(rows);
        area.resize(300, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area, velmora::test::kPatience));
        // Declared after the area so that it is destroyed first and leaves its parent's children
        // by itself. Otherwise the area would delete the rows, and they would delete an object on
        // the stack.
        QObject notAWidget(rows);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        // Sent through the application, so that event filters installed on it see the event
        // although its receiver is no widget.
        QCoreApplication::sendEvent(&notAWidget, &focusIn);
        QCOMPARE(area.verticalScrollBar()->value(), 0);
    }
};

VELMORA_TEST(TestPressableControls)
#include "tst_pressable_controls.moc"
