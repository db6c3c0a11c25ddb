// Where the keyboard is when a view opens and what its keys do there, view by view: a record
// dialog, the time picker, the table layout editor, the role selection card under a view that
// opens after it, and the sign-in page; the Tab place of a row added to a container after it was
// built; and the focus ring told apart from a field's red edge.
#include "support/focus_walk.h"
#include "support/patience.h"
#include "support/screen_answers.h"
#include "support/settle.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"

#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_time_picker.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/keyboard_rules.h"
#include "kit/theme/theme_notifier.h"
#include "screens/auth/login_widget.h"
#include "screens/branch_setup/crud_branch_widget.h"
#include "screens/clients/search_clients_widget.h"
#include "screens/home/welcome_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/orders/arg_invoice_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/create_simple_order_widget.h"
#include "screens/orders/edit_order_widget.h"
#include "screens/orders/table_map_fullscreen_widget.h"
#include "screens/users/crud_invited_user_widget.h"
#include "session/page_request.h"
#include "session/route_names.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/alert_dialogs/widget_dialog_host.h"
#include "ui/help/about_us_widget.h"
#include "ui/help/shell_dialogs.h"
#include "ui/initial_config_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using velmora::test::gone;
using velmora::test::press;
using velmora::test::shown;

namespace {

// How aRowAddedLaterIsReachedWhereItIsDrawn builds the container under test. With `box` and `grid`
// the layout sits on the container itself; with `scrolled` it sits on the widget inside a scroll
// area, one container deeper than the widget given to followLayout.
enum class Container { box, grid, scrolled };

// The controls that hold a value the wheel could change.
enum class ValueControl { slider, spinBox, dateEdit, timeEdit, comboBox, dropDown, tabBar };

// A control of `which` kind under `parent`, and how its value reads.
std::pair<QWidget *, std::function<QString()>>
valueControl(ValueControl which, QWidget *parent, FormFieldController<std::optional<QString>> &choice)
{
    // Each control starts away from the ends of its range: 10 within 1 to 20, or index 1 of 0 to
    // 2. One wheel step either way can then change the value; at an end, a step could be clamped
    // and look like a wheel that was ignored.
    switch (which) {
    case ValueControl::slider: {
        auto *slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(1, 20);
        slider->setValue(10);
        return {slider, [slider] { return QString::number(slider->value()); }};
    }
    case ValueControl::spinBox: {
        auto *spin = new QSpinBox(parent);
        spin->setValue(5);
        return {spin, [spin] { return spin->text(); }};
    }
    case ValueControl::dateEdit: {
        // The text follows the locale's date format, so the test compares it with its own earlier
        // reading and not with a fixed string. The time edit below is read the same way.
        auto *date = new QDateEdit(QDate(2024, 5, 10), parent);
        return {date, [date] { return date->text(); }};
    }
    case ValueControl::timeEdit: {
        auto *time = new QTimeEdit(QTime(12, 30), parent);
        return {time, [time] { return time->text(); }};
    }
    case ValueControl::comboBox: {
        auto *combo = new QComboBox(parent);
        combo->addItems({QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres")});
        combo->setCurrentIndex(1);
        return {combo, [combo] { return combo->currentText(); }};
    }
    case ValueControl::dropDown: {
        CorvaneDropDown::Options options;
        options.role = appStyle::FieldRole::form;
        options.controller = &choice;
        options.options = {QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres")};
        options.hintText = QStringLiteral("Seleccione");
        auto *box = new CorvaneDropDown(options, parent);
        // The choice is read from the controller, not from the widget. The function holds the
        // caller's controller by reference, so it may be called only while that controller lives.
        return {box, [&choice] { return choice.value().value_or(QString()); }};
    }
    case ValueControl::tabBar: {
        auto *tabs = new QTabBar(parent);
        for (const char *tab : {"Uno", "Dos", "Tres"})
            tabs->addTab(QString::fromLatin1(tab));
        tabs->setCurrentIndex(1);
        return {tabs, [tabs] { return QString::number(tabs->currentIndex()); }};
    }
    }
    // Every enumerator returns from the switch, so this is reached only for a value outside the
    // enumeration: a null control and an empty function, which must not be called.
    return {};
}

// Each enumerator needs both a data row in keysWhereTheViewOpens_data and a case in the switch of
// keysWhereTheViewOpens. That switch has no default, so a row without a case would pass without
// checking any view.
enum class Case {
    recordDialogTabOrder,
    timePickerEnter,
    layoutEditorEscape,
    cardKeepsTheKeyboard,
    signInFirstField
};

// A window of the test's own, active, for the views to open over.
struct Window {
    // Activation is a request that the window system answers later, so a test waits with
    // qWaitForWindowActive before it presses keys. Until then QApplication::focusWidget() can be
    // null.
    Window()
    {
        widget.resize(1000, 760);
        widget.show();
        widget.activateWindow();
    }
    QWidget widget;
};

// The name of the stop of a record dialog's Tab round that `focused` is.
QString stopName(RecordDialogFrame *frame, QWidget *focused)
{
    // The two buttons are told by identity, before the names are looked at, so they read "main"
    // and "close" whatever their object names are.
    if (focused == frame->mainButton())
        return QStringLiteral("main");
    if (focused == frame->closeButton())
        return QStringLiteral("close");
    // The focus may be on a part inside a field, so this climbs to the ancestor that is a direct
    // child of the frame's content and takes its name. A line edit inside "nameField" gives
    // "nameField". A null `focused` skips the loop.
    for (QWidget *widget = focused; widget && widget != frame; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && widget->parentWidget() == frame->content())
            return widget->objectName();
    // A stop that belongs to no named field still gets a text, so it shows up in the compared list
    // with its class name instead of disappearing from the round.
    return focused ? QStringLiteral("other: ") + QString::fromLatin1(focused->metaObject()->className())
                   : QStringLiteral("none");
}

// The colour one logical pixel in from the left edge, at mid height. The grabbed image is measured
// in device pixels, so the column is scaled but the height is not: at a ratio of 2, a widget 40
// high gives an image 80 high, read at (2, 40).
QColor leftEdge(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(qRound(1 * image.devicePixelRatio()), image.height() / 2);
}

// How far apart two colours are, channel by channel.
int distance(const QColor &one, const QColor &other)
{
    // The sum runs from 0 for equal colours to 765 for black against white. Pure red against (255,
    // 20, 5) gives 25, which passes the "under 30" checks below; pure red against pure blue gives
    // 510, which passes the "over 200" ones.
    return qAbs(one.red() - other.red()) + qAbs(one.green() - other.green()) +
           qAbs(one.blue() - other.blue());
}

} // namespace

// These let addColumn and QFETCH carry the enumerations as test data. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace that holds the types.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(Container)
Q_DECLARE_METATYPE(ValueControl)

class TestKeyboardRules final : public QObject
{
    Q_OBJECT

private slots:
    // The theme notifier is one instance shared by all the tests. Qt Test calls this after every
    // data row, also when a failed check has returned early, so a dark row cannot colour the next
    // one.
    void cleanup() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    void keysWhereTheViewOpens_data()
    {
        QTest::addColumn<Case>("which");
        QTest::newRow("record dialog: the fields, the main button, then the close control")
            << Case::recordDialogTabOrder;
        QTest::newRow("time picker: Enter accepts the time typed") << Case::timePickerEnter;
        QTest::newRow("layout editor: Escape closes it as its close button does") << Case::layoutEditorEscape;
        QTest::newRow("selection card: keeps the keyboard under a view opened after it")
            << Case::cardKeepsTheKeyboard;
        QTest::newRow("sign-in page: opens on the e-mail field") << Case::signInFirstField;
    }
    void keysWhereTheViewOpens()
    {
        QFETCH(Case, which);
        ShellFixture fixture;
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget, velmora::test::kPatience));
        switch (which) {
        case Case::recordDialogTabOrder: {
            bool closed = false;
            // The task stays in a local variable while the dialog is open, and its continuation
            // sets `closed` once the dialog has finished. The close check below waits on that
            // flag.
            QCoro::Task<> dialog =
                CrudBranchWidget::openAndWait(*fixture.session, &window.widget, std::nullopt);
            dialog.then([&closed] { closed = true; });
            RecordDialogFrame *frame = shown<RecordDialogFrame>(&window.widget);
            QVERIFY(frame);
            // The round from where the dialog opens, until it comes back there.
            QStringList round{stopName(frame, QApplication::focusWidget())};
            // The limit ends the walk if the focus never comes back to its start. With the seven
            // stops expected, the first six presses add a name and the seventh lands on
            // "nameField" again and breaks, which leaves the keyboard on the first field for the
            // Backtab below.
            for (int i = 0; i < 20; ++i) {
                press(Qt::Key_Tab);
                const QString stop = stopName(frame, QApplication::focusWidget());
                if (stop == round.first())
                    break;
                round << stop;
            }
            QCOMPARE(round, QStringList({"nameField", "numberField", "addressField", "phoneField",
                                         "populateSwitch", "main", "close"}));
            // Backtab goes the other way, from the first field to the close control.
            press(Qt::Key_Backtab);
            QCOMPARE(stopName(frame, QApplication::focusWidget()), QStringLiteral("close"));
            // Enter is pressed on the close control that Backtab has just reached, so this also
            // shows that the control works from the keyboard. The task finishes through the event
            // loop, hence the wait.
            press(Qt::Key_Return);
            QTRY_VERIFY(closed);
            break;
        }
        case Case::timePickerEnter: {
            // The outer optional tells whether the picker has finished, the inner one what it
            // gave. With a single optional, a picker closed without a time would look like one
            // still open.
            std::optional<std::optional<QTime>> given;
            CvTimePicker::Options options{.initialTime = QTime(9, 30), .firstTime = {}, .lastTime = {}};
            QCoro::Task<std::optional<QTime>> picking = CvTimePicker::pick(&window.widget, options);
            picking.then([&given](std::optional<QTime> time) { given = time; });
            CvTimePicker *picker = shown<CvTimePicker>(&window.widget);
            QVERIFY(picker);
            // Nothing is clicked first, so the keys below work only if the picker opens with its
            // time edit focused. Up steps the section the edit is on, the hour, which takes 9:30
            // to 10:30.
            QVERIFY(picker->timeEdit()->hasFocus());
            press(Qt::Key_Up); // 10:30
            press(Qt::Key_Return);
            QTRY_VERIFY(given.has_value());
            QCOMPARE(*given, std::optional<QTime>(QTime(10, 30)));
            break;
        }
        case Case::layoutEditorEscape: {
            bool closed = false;
            QCoro::Task<> editor = TableMapFullscrenWidget::openAndWait(*fixture.session, &window.widget,
                                                                        QStringLiteral("s1"), true);
            editor.then([&closed] { closed = true; });
            TableMapFullscrenWidget *map = shown<TableMapFullscrenWidget>(&window.widget);
            QVERIFY(map);
            // The title confirms that the map was opened for editing, so the Escape below is tried
            // on the editor.
            QCOMPARE(map->title(), QStringLiteral("Editar Mapa de Mesas"));
            press(Qt::Key_Escape);
            // Both ends are checked: the task has finished, so the caller goes on, and the widget
            // has left the window.
            QTRY_VERIFY(closed);
            QVERIFY(gone<TableMapFullscrenWidget>(&window.widget));
            break;
        }
        case Case::cardKeepsTheKeyboard: {
            fixture.state.setCacheManager(ShellFixture::twoBranches());
            WidgetDialogHost host(&window.widget, *fixture.session);
            velmora::test::ScreenAnswers pages(*fixture.session);
            // Answers a request to go to a page with the page's name. The last check of this case
            // compares the recorded names with a list of one, so choosing a role must open the
            // home page once and nothing else.
            pages.on<GoToPageRequest>([](const GoToPageRequest &request) { return request.name; });
            std::optional<std::optional<UserRolesStruct>> chosen;
            QCoro::Task<std::optional<UserRolesStruct>> choosing = host.chooseUserRole();
            choosing.then([&chosen](std::optional<UserRolesStruct> role) { chosen = role; });
            InitialConfigWidget *card = shown<InitialConfigWidget>(&window.widget);
            QVERIFY(card);
            QComboBox *company = card->selector()->companyDropDown();
            QTRY_VERIFY(company->hasFocus());

            // The arriving page opens a view of its own meanwhile (as the home page its welcome
            // dialog): it waits beneath the card, which keeps the keyboard.
            auto *later = new QPushButton(QStringLiteral("Entendido"));
            // This overlay opens after the card, in the same window, so by order of opening alone
            // it would lie on top and take the keyboard.
            auto *overlay = new CvModalOverlay(&window.widget, later, CvModalOverlay::Placement::Centered);
            QCoro::Task<QVariant> waiting = CvModalOverlay::openAndWait(overlay);
            // Checked at once, without waiting: the new view is already visible, and the card's
            // drop-down must not have lost the focus to it.
            QVERIFY(later->isVisible());
            QVERIFY(company->hasFocus());
            // The card is what shows on top.
            QWidget *top = window.widget.childAt(card->mapTo(&window.widget, card->rect().center()));
            QVERIFY(top == card || card->isAncestorOf(top));
            // Has the key prove what the focus check says: Down reaches the card's company
            // drop-down and makes "c1" the current company.
            press(Qt::Key_Down);
            QCOMPARE(fixture.state.currentCompany().company().companyId(), QStringLiteral("c1"));

            // Chosen, the card goes and the view beneath has the keyboard.
            QVERIFY(card->selectRow(0));
            QTRY_VERIFY(chosen.has_value());
            QTRY_VERIFY(later->hasFocus());
            QCOMPARE(pages.opened, QStringList{QString(routeNames::home)});
            // Ends the view beneath as well, so that its waiting task completes before the case is
            // left.
            overlay->finishWith(QVariant());
            break;
        }
        case Case::signInFirstField: {
            LoginWidget page(*fixture.session, std::nullopt, &window.widget);
            // The window has no layout to size the page, so it is given the window's size before
            // it is shown.
            page.resize(window.widget.size());
            page.show();
            auto *email = page.emailField()->lineEdit();
            QTRY_VERIFY(email->hasFocus());
            // The text is typed into whatever has the focus, not into the field directly, so it
            // arrives in the field only if the page really opened on it.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ana@shop.com"));
            QCOMPARE(email->text(), QStringLiteral("ana@shop.com"));
            break;
        }
        }
    }

    // Each dialog and sheet opens with the keyboard on its first control, which shows its ring, not
    // on a control of its title row; those come last: Backtab from the first control reaches the
    // cross.
    void dialogsOpenOnTheirFirstControl_data()
    {
        QTest::addColumn<QString>("dialog");
        // The names must match the comparisons in the test letter for letter. "Bienvenida" has no
        // comparison of its own and is the final else, so a misspelt or unhandled name would open
        // the welcome dialog instead of failing.
        for (const char *name : {"Crear una orden", "Editar una orden", "Orden simple", "Factura electrónica",
                                 "Buscar Clientes", "Invitar usuario", "Menú", "Acerca de", "Bienvenida"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void dialogsOpenOnTheirFirstControl()
    {
        QFETCH(QString, dialog);
        ShellFixture fixture;
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget, velmora::test::kPatience));
        CvSession &session = *fixture.session;
        QWidget *host = &window.widget;
        const CvAsyncAction nothing = []() -> QCoro::Task<> { co_return; };
        // The dialogs' tasks have different result types, hence four optionals, of which at most
        // one is filled. They are declared out here so that the task outlives the branch that
        // starts it and lasts until the overlay is finished.
        std::optional<QCoro::Task<>> opened;
        std::optional<QCoro::Task<std::optional<ClientsStruct>>> searching;
        std::optional<QCoro::Task<std::optional<ArgInvoicesStruct>>> invoicing;
        std::optional<QCoro::Task<std::optional<ProductVariantsStruct>>> picking;
        if (dialog == QStringLiteral("Crear una orden"))
            opened = CreateOrderWidget::openAndWait(session, host, QStringLiteral("s1"), QString(), nothing);
        else if (dialog == QStringLiteral("Editar una orden"))
            opened = EditOrderWidget::openAndWait(session, host, OrdersStruct());
        else if (dialog == QStringLiteral("Orden simple"))
            opened = CreateSimpleOrderWidget::openAndWait(session, host, QStringLiteral("s1"), nothing);
        else if (dialog == QStringLiteral("Factura electrónica"))
            invoicing = ArgInvoiceWidget::openAndWait(session, host, QStringLiteral("o1"));
        else if (dialog == QStringLiteral("Buscar Clientes"))
            searching = SearchClientsWidget::openAndWait(session, host);
        else if (dialog == QStringLiteral("Invitar usuario"))
            opened = CrudInvitedUserWidget::openAndWait(session, host);
        else if (dialog == QStringLiteral("Menú"))
            picking = MenuManagmentWidget::openAndWait(session, host, true);
        else if (dialog == QStringLiteral("Acerca de"))
            opened = showShellDialog(host, new AboutUsWidget(session));
        else
            WelcomeWidget::openIfWanted(session, host);
        // Every one of these dialogs is shown in a modal overlay, so the checks from here on work
        // on the overlay and need not know which dialog it holds.
        CvModalOverlay *overlay = shown<CvModalOverlay>(host);
        QVERIFY(overlay);
        // isAncestorOf gives false for null, so this also waits out the time when nothing has the
        // focus. After it, `first` cannot be null.
        QTRY_VERIFY(overlay->isAncestorOf(QApplication::focusWidget()));
        const auto inTitleRow = [](const QWidget *widget) {
            const QString name = widget ? widget->objectName() : QString();
            // Leaving out the first letter matches both spellings in a case-sensitive search:
            // "closeButton" as well as a name ending in "Close". A null widget has an empty name
            // and counts as outside the title row.
            return name.contains(QStringLiteral("lose")) || name == QStringLiteral("helpButton");
        };
        QWidget *first = QApplication::focusWidget();
        QVERIFY2(!inTitleRow(first), qPrintable(first->objectName()));
        // A control that shows it has the keyboard, not a container around the controls (once the
        // view has faded in).
        QTRY_VERIFY2(velmora::test::unseenBecause(first).isEmpty(),
                     qPrintable(velmora::test::stopName(first) + QStringLiteral(": ") +
                                velmora::test::unseenBecause(first)));
        press(Qt::Key_Backtab);
        QVERIFY2(QApplication::focusWidget()->objectName().contains(QStringLiteral("lose")),
                 qPrintable(QApplication::focusWidget()->objectName()));
        // Tab from the cross must come back to the same control, which shows that the round closes
        // there: the cross is its last stop and `first` its first.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        overlay->finishWith(QVariant());
    }

    // A row added to a container after it was built (an answer's rows, a panel drawn later) stands
    // at the end of the window's focus chain; in a container that follows its layout, Tab reaches
    // it where it is drawn: after the row drawn before it, before the one drawn after it, and
    // before what follows the container.
    void aRowAddedLaterIsReachedWhereItIsDrawn_data()
    {
        QTest::addColumn<Container>("container");
        QTest::newRow("a column: a row between two") << Container::box;
        QTest::newRow("a grid: a cell in the first row, under rows drawn before") << Container::grid;
        QTest::newRow("a scrolling column: a row between two") << Container::scrolled;
    }
    void aRowAddedLaterIsReachedWhereItIsDrawn()
    {
        QFETCH(Container, container);
        ShellFixture fixture;
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget, velmora::test::kPatience));
        auto *column = new QVBoxLayout(&window.widget);
        // The object name repeats the label, and the walk below records the stops by it.
        const auto button = [](QWidget *parent, const QString &name) {
            auto *made = new QPushButton(name, parent);
            made->setObjectName(name);
            return made;
        };
        QPushButton *above = button(&window.widget, QStringLiteral("above"));
        column->addWidget(above);
        auto *rows = new QWidget(&window.widget);
        // The widget whose layout receives the buttons. It is `rows` itself except in the scrolled
        // case, where it becomes the widget inside the scroll area.
        QWidget *rowsParent = rows;
        if (container == Container::scrolled) {
            auto *scroll = new QScrollArea(rows);
            scroll->setWidgetResizable(true);
            (new QVBoxLayout(rows))->addWidget(scroll);
            // Made without a parent because setWidget takes ownership of it.
            rowsParent = new QWidget;
            scroll->setWidget(rowsParent);
        }
        // Made before any button of the container. Qt puts a new widget at the end of the window's
        // focus chain, so by creation order alone Tab would go from "above" to "below" and only
        // then to the rows.
        QPushButton *below = button(&window.widget, QStringLiteral("below"));
        column->insertWidget(1, rows);
        column->addWidget(below);
        // Exactly one of `grid` and `box` is non-null, and the branches below choose by `grid`.
        auto *grid = container == Container::grid ? new QGridLayout(rowsParent) : nullptr;
        auto *box = grid ? nullptr : new QVBoxLayout(rowsParent);
        if (grid) {
            grid->addWidget(button(rowsParent, QStringLiteral("r1c1")), 0, 0);
            grid->addWidget(button(rowsParent, QStringLiteral("r2c1")), 1, 0);
        } else {
            box->addWidget(button(rowsParent, QStringLiteral("first")));
            box->addWidget(button(rowsParent, QStringLiteral("last")));
        }
        // Given the outer container in all three cases, so in the scrolled one the order has to be
        // followed down through the scroll area to the rows inside.
        KeyboardRules::followLayout(rows);
        QTRY_VERIFY(below->isVisible());

        // Made once the container shows, as an answer's row is.
        QStringList expected;
        if (grid) {
            // Made last but drawn in the first row, second column. The expected order reads row by
            // row, so "r1c2" comes before "r2c1", where creation order would put it after.
            grid->addWidget(button(rowsParent, QStringLiteral("r1c2")), 0, 1);
            expected = {"above", "r1c1", "r1c2", "r2c1", "below"};
        } else {
            box->insertWidget(1, button(rowsParent, QStringLiteral("middle")));
            expected = {"above", "first", "middle", "last", "below"};
        }
        // A widget added to the layout of a visible container is shown by a queued call, and Tab
        // passes over a hidden one. The event loop has to run before the walk.
        velmora::test::settle();
        above->setFocus(Qt::OtherFocusReason);
        QStringList round{QApplication::focusWidget()->objectName()};
        // One press fewer than there are names, as the first is where the walk starts: four Tabs
        // for five names. The same number of Backtabs then has to end on "above".
        for (int i = 1; i < expected.size(); ++i) {
            press(Qt::Key_Tab);
            round << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(round, expected);
        // And back.
        for (int i = 1; i < expected.size(); ++i)
            press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), above);
    }

    // The wheel over a control holding a value that the person is not in (a form scrolled past
    // it) scrolls the form and leaves the value as it was, and brings it no keyboard; once the
    // person has put the keyboard there, the wheel changes it.
    void wheelChangesOnlyTheControlWithTheKeyboard_data()
    {
        QTest::addColumn<ValueControl>("which");
        QTest::newRow("slider") << ValueControl::slider;
        QTest::newRow("spin box") << ValueControl::spinBox;
        QTest::newRow("date edit") << ValueControl::dateEdit;
        QTest::newRow("time edit") << ValueControl::timeEdit;
        QTest::newRow("combo box") << ValueControl::comboBox;
        QTest::newRow("drop-down") << ValueControl::dropDown;
        QTest::newRow("tab bar") << ValueControl::tabBar;
    }
    void wheelChangesOnlyTheControlWithTheKeyboard()
    {
        QFETCH(ValueControl, which);
        ShellFixture fixture;
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget, velmora::test::kPatience));
        auto *scroll = new QScrollArea(&window.widget);
        scroll->setWidgetResizable(true);
        (new QVBoxLayout(&window.widget))->addWidget(scroll);
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        auto *before = new QPushButton(QStringLiteral("Antes"), form);
        column->addWidget(before);
        // The space above keeps the control within the window, 760 high, while the bar is at 0.
        // The 1600 below it makes the form much taller than the window, so the wheel has somewhere
        // to scroll.
        column->addSpacing(400);
        FormFieldController<std::optional<QString>> choice(QStringLiteral("Dos"));
        const auto [control, value] = valueControl(which, form, choice);
        column->addWidget(control);
        column->addSpacing(1600);
        scroll->setWidget(form);
        QTRY_VERIFY(control->isVisible());
        // Puts the keyboard on another control, so the one under test is without it for the first
        // two rolls.
        before->setFocus(Qt::OtherFocusReason);
        const QString held = value();
        QScrollBar *bar = scroll->verticalScrollBar();
        QCOMPARE(bar->value(), 0);

        // A positive count rolls towards the end of the form and a negative one back. Both
        // directions are tried, since a control that took just one of them would still lose its
        // value to a passing scroll.
        velmora::test::rollWheel(control, 3);
        QCOMPARE(value(), held);
        QVERIFY(bar->value() > 0);
        const int scrolled = bar->value();
        velmora::test::rollWheel(control, -3);
        QCOMPARE(value(), held);
        QVERIFY(bar->value() < scrolled);
        // Qt's wheel focus policy, which a spin box has by default, would give the control the
        // keyboard on the first roll. The focus must still be where it was put.
        QCOMPARE(QApplication::focusWidget(), before);

        // From here the control takes the wheel for itself: the value has to change and the form
        // has to stay where it is, so the same roll does not do both.
        control->setFocus(Qt::TabFocusReason);
        const int still = bar->value();
        velmora::test::rollWheel(control, -1);
        QVERIFY2(value() != held, qPrintable(value()));
        QCOMPARE(bar->value(), still);
    }

    // A drop-down still missing its choice has a red edge; the keyboard's ring over it is in
    // another colour, far from that red and from the theme's primary, in both palettes.
    void focusRingStandsApartFromTheMissingEdge_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void focusRingStandsApartFromTheMissingEdge()
    {
        QFETCH(bool, dark);
        ShellFixture fixture;
        // The mode is set before the theme is read and before any widget is made, so the colours
        // compared and the colours drawn belong to the same palette. The check on isDark confirms
        // it.
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const CorvaneTheme &theme = CorvaneTheme::of();
        QCOMPARE(theme.isDark(), dark);
        // The theme's own colours are compared first, as the pixel checks below depend on them: if
        // the ring and the red were close, an edge could be within 30 of both and the test could
        // not tell which was drawn.
        QVERIFY(distance(theme.focusRing(), theme.error()) > 200);
        QVERIFY(distance(theme.focusRing(), theme.primary()) > 200);

        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        column->addWidget(before);
        FormFieldController<std::optional<QString>> value(std::nullopt);
        CorvaneDropDown::Options options;
        options.role = appStyle::FieldRole::form;
        options.controller = &value;
        options.options = {QStringLiteral("a"), QStringLiteral("b")};
        options.hintText = QStringLiteral("Seleccione");
        auto *box = new CorvaneDropDown(options, &window);
        // The red edge is asked for directly, as no form validates the empty choice here.
        box->setRequiredMissing(true);
        column->addWidget(box);
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        // Read before Tab is pressed, so it shows the red edge without the ring. It also proves
        // that the pixel sampled lies on the edge, which gives the later reading its meaning.
        QVERIFY(distance(leftEdge(box), theme.error()) < 30);
        before->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Tab);
        // The focus may land on the drop-down itself or on a part inside it, and either counts.
        QTRY_VERIFY(box->isAncestorOf(QApplication::focusWidget()) || box->hasFocus());
        const QColor edge = leftEdge(box);
        QVERIFY2(distance(edge, theme.focusRing()) < 30, qPrintable(edge.name()));
        // Being near the ring colour is not enough by itself: a ring just over 200 from the red,
        // with an edge 29 off it, could leave the edge only some 172 from the red.
        QVERIFY(distance(edge, theme.error()) > 200);
    }
};

// The class is declared with Q_OBJECT in a source file, so the moc output has to be included here,
// after the class.
VELMORA_TEST(TestKeyboardRules)
#include "tst_keyboard_rules.moc"
