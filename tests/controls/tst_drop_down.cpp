// The selection box in both modes, bound to real controllers.
#include "support/patience.h"
#include "support/test_main.h"

#include "kit/controls/corvane_drop_down.h"
#include "kit/theme/keyboard_rules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace {
using Single = FormFieldController<std::optional<QString>>;

// Builds the options of a box in single mode; the tests of multiple mode fill theirs by hand.
// Labels left out stay unset, which is not the same as an empty list. The box gets the test's own
// controller by pointer, so a test can read a pick back from it or change the value behind the
// box.
CorvaneDropDown::Options single(Single *controller, const QStringList &options, const QString &hint,
                                std::optional<QStringList> labels = std::nullopt)
{
    CorvaneDropDown::Options result;
    result.controller = controller;
    result.options = options;
    result.optionLabels = std::move(labels);
    result.hintText = hint;
    return result;
}
} // namespace

class TestDropDown final : public QObject
{
    Q_OBJECT

private slots:
    // Labels pair with options by position, and the list of labels may be the shorter one. "b" is
    // at index 1, so it shows the label at index 1, "Beta".
    void labels_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("shown");
        QTest::newRow("labelled") << QStringList{"a", "b", "c"} << QStringList{"Alfa", "Beta"} << "b"
                                  << "Beta";
        // "c" is at index 2 and there are only two labels, so the option's own text is shown.
        QTest::newRow("beyond the labels") << QStringList{"a", "b", "c"} << QStringList{"Alfa", "Beta"} << "c"
                                           << "c";
        // "a" stands at index 0 and at index 1; the label of the later place, "Dos", is the one
        // shown.
        QTest::newRow("equal options: last wins") << QStringList{"a", "a"} << QStringList{"Uno", "Dos"} << "a"
                                                  << "Dos";
    }
    void labels()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, labels);
        QFETCH(QString, option);
        QFETCH(QString, shown);
        // The value is in the controller before the box exists, so the text must be right from
        // construction, with no pick and without the box being shown.
        Single controller(option);
        CorvaneDropDown box(single(&controller, options, QStringLiteral("Todos"), labels));
        QCOMPARE(box.displayedText(), shown);
    }

    // A bound value that is not among the options counts as no choice on screen, yet it is not
    // cleared: only a pick replaces it.
    void staleValueShowsTheHint()
    {
        Single controller(QStringLiteral("Sucursal cerrada"));
        CorvaneDropDown box(
            single(&controller, {"Centro", "Norte"}, QStringLiteral("Seleccione una sucursal")));
        box.show();
        QVERIFY(box.showsHint());
        QCOMPARE(box.displayedText(), QStringLiteral("Seleccione una sucursal"));
        auto *combo = box.findChild<QComboBox *>();
        // Index -1 is how a QComboBox has nothing selected, and it draws its placeholder text only
        // in that state, so both are checked.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->placeholderText(), QStringLiteral("Seleccione una sucursal"));
        // The controller keeps the stale value until the next pick.
        QCOMPARE(controller.value(), std::optional<QString>(QStringLiteral("Sucursal cerrada")));
        // Emits the signal a user's pick gives. The emission alone does not move the combo's
        // index, so the text checked below shows that the box brought its combo to the new value.
        combo->activated(1);
        QCOMPARE(controller.value(), std::optional<QString>(QStringLiteral("Norte")));
        QCOMPARE(combo->currentText(), QStringLiteral("Norte"));
    }

    // Scrolling a form over a closed box that the user is not in keeps its choice, and the wheel
    // goes on to what holds the box (the event is left unaccepted for the form to scroll): the
    // application's keyboard rules say so for every control holding a value.
    void wheelOverAnUnfocusedBoxKeepsTheChoice()
    {
        // The rules go on the application object, not on this box, and the test does not take them
        // off again.
        KeyboardRules::install(*qApp);
        Single controller(QStringLiteral("Efectivo"));
        QList<std::optional<QString>> told;
        CorvaneDropDown::Options options =
            single(&controller, {"Efectivo", "Tarjeta de débito"}, QStringLiteral("Seleccione un método"));
        options.onChanged = [&](const std::optional<QString> &value) { told.append(value); };
        CorvaneDropDown box(options);
        box.show();
        auto *combo = box.findChild<QComboBox *>();
        QVERIFY(combo);
        QVERIFY(!combo->hasFocus());
        // StrongFocus takes focus by Tab and click but not by the wheel. With WheelFocus,
        // scrolling over the box would itself give it the keyboard, and the next notch would
        // change the choice.
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        const QPointF at = combo->rect().center();
        // An angle of -120 is one notch downwards, which on a combo that took it would move from
        // "Efectivo" to the next choice.
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Set accepted beforehand, so that finding it unaccepted afterwards can only come from its
        // handling.
        wheel.setAccepted(true);
        QApplication::sendEvent(combo, &wheel);
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(controller.value(), std::optional<QString>(QStringLiteral("Efectivo")));
        QCOMPARE(box.displayedText(), QStringLiteral("Efectivo"));
        QVERIFY(told.isEmpty());
    }

    // A box given the keyboard (as a field's Enter hands it on, or a dialog's first field) has it
    // in its choice box: Down picks the next choice and the box shows where the keyboard is.
    void keyboardGivenToTheBoxChooses()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        Single controller(std::nullopt);
        auto *box = new CorvaneDropDown(single(&controller, {"a", "b"}, QStringLiteral("Elija...")), &window);
        box->move(0, 40);
        window.show();
        // Keyboard focus takes effect only in an active window, so the focus calls wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        // The field has the keyboard first, so the next call has to move it away from another
        // widget.
        field->setFocus(Qt::TabFocusReason);
        box->setFocus(Qt::TabFocusReason);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && box->isAncestorOf(focused));
        // The key goes to the widget that really holds the focus, not to a combo looked up by
        // type. Nothing is chosen yet, so Down lands on the first option, "a".
        QTest::keyClick(focused, Qt::Key_Down);
        QCOMPARE(controller.value(), std::optional<QString>(QStringLiteral("a")));
    }

    // A change is reported whether it comes from a pick in the box or from the controller itself;
    // picking the value already held is no change.
    void singleModeReportsEveryChange()
    {
        Single controller(QStringLiteral("Centro"));
        QList<std::optional<QString>> told;
        CorvaneDropDown::Options options = single(&controller, {"Centro", "Norte"}, QStringLiteral("Todas"));
        options.onChanged = [&](const std::optional<QString> &value) { told.append(value); };
        CorvaneDropDown box(options);
        box.pick(QStringLiteral("Centro")); // the current option again: nobody is told
        QVERIFY(told.isEmpty());
        box.pick(QStringLiteral("Norte"));
        // Resetting returns the controller to the value it was built with, "Centro", which is why
        // that is the second value told.
        controller.reset(); // the screen itself resets it
        QCOMPARE(told, (QList<std::optional<QString>>{QStringLiteral("Norte"), QStringLiteral("Centro")}));
    }

    // New choices reach the same box in place: the bound value is kept, shown while it is still
    // offered (under its new label) and the hint while it is not, and the screen is not told.
    void choicesChangeInPlace_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("index");
        // "s2" moves from index 1 to index 0 and changes label, so the combo has to find it again
        // by value, not keep its old index.
        QTest::newRow("still offered, relabelled")
            << QStringList{"s2", "s3"} << QStringList{"Terraza", "Patio"} << "Terraza" << 0;
        QTest::newRow("no longer offered")
            << QStringList{"s3"} << QStringList{"Patio"} << "Seleccione un sector" << -1;
        QTest::newRow("none offered") << QStringList{} << QStringList{} << "Seleccione un sector" << -1;
    }
    void choicesChangeInPlace()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, labels);
        QFETCH(QString, shown);
        QFETCH(int, index);
        Single controller(QStringLiteral("s2"));
        int told = 0;
        CorvaneDropDown::Options look = single(
            &controller, {"s1", "s2"}, QStringLiteral("Seleccione un sector"), QStringList{"Salón", "Barra"});
        look.onChanged = [&told](const std::optional<QString> &) { ++told; };
        QWidget window;
        auto *box = new CorvaneDropDown(look, &window);
        window.show();
        QCOMPARE(box->displayedText(), QStringLiteral("Barra"));
        auto *combo = box->findChild<QComboBox *>();

        box->setChoices(options, labels);
        // The window still holds exactly one box, and it is the same object: the choices were not
        // changed by building another.
        QCOMPARE(window.findChildren<CorvaneDropDown *>(), QList<CorvaneDropDown *>{box});
        QCOMPARE(box->choices(), options);
        QCOMPARE(box->displayedText(), shown);
        // The hint takes no entry of its own: with no options the combo counts 0.
        QCOMPARE(combo->count(), int(options.size()));
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(controller.value(), std::optional<QString>(QStringLiteral("s2")));
        QCOMPARE(told, 0);
        // A pick among the new choices goes to the same controller.
        if (!options.isEmpty()) {
            // Picks the last new choice: index 1 when two are offered, index 0 when only "s3" is.
            // The second case starts from the hint, so the kept "s2" must give way there.
            combo->activated(int(options.size()) - 1);
            QCOMPARE(controller.value(), std::optional<QString>(options.last()));
            QCOMPARE(box->displayedText(), labels.last());
        }
    }

    // In multiple mode the open list shows the new choices, the ticked ones still ticked.
    void multipleModeChoicesChangeWhileOpen()
    {
        FormListFieldController<QString> controller({QStringLiteral("tarjeta")});
        CorvaneDropDown::Options options;
        options.multiSelectController = &controller;
        options.isMultiSelect = true;
        options.options = {"efectivo", "tarjeta"};
        options.hintText = QStringLiteral("Todos");
        QWidget window;
        auto *box = new CorvaneDropDown(options, &window);
        window.show();
        // The menu is opened before the choices change, so the change must reach a list already on
        // screen.
        box->openMenu();
        // "tarjeta" moves from second to first and gains a label. Its tick must follow the value,
        // as a tick kept by position would land on "Transferencia".
        box->setChoices({"tarjeta", "transferencia"}, QStringList{"Tarjeta", "Transferencia"});
        QWidget *menu = box->findChild<QWidget *>(QStringLiteral("dropDownMenu"));
        QVERIFY(menu && menu->isVisible());
        QStringList entries;
        // Each entry becomes its text, with a "+" when ticked, so one comparison covers labels,
        // order and ticks.
        for (QCheckBox *entry : menu->findChildren<QCheckBox *>())
            entries << entry->text() + (entry->isChecked() ? QStringLiteral("+") : QString());
        QCOMPARE(entries, (QStringList{"Tarjeta+", "Transferencia"}));
        QCOMPARE(box->displayedText(), QStringLiteral("Tarjeta"));
    }

    void emptyFieldLabelShowsNone()
    {
        Single controller(std::nullopt);
        CorvaneDropDown::Options options = single(&controller, {"a"}, QStringLiteral("Todos"));
        CorvaneDropDown plain(options);
        QVERIFY(plain.findChildren<QLabel *>().size() == 1); // the arrow alone
        options.fieldLabel = QStringLiteral("Sucursal");
        CorvaneDropDown labelled(options);
        QStringList texts;
        for (auto *label : labelled.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("Sucursal")));
    }

    // Ticking adds a value at the end of the controller's list and ticking again takes it out,
    // while the menu stays open.
    void multipleModeTicksInPlace()
    {
        FormListFieldController<QString> controller({});
        QList<QStringList> told;
        CorvaneDropDown::Options options;
        options.multiSelectController = &controller;
        options.isMultiSelect = true;
        options.options = {"efectivo", "tarjeta", "transferencia"};
        options.optionLabels = QStringList{"Efectivo", "Tarjeta", "Transferencia"};
        options.hintText = QStringLiteral("Todos");
        options.onSelectionChanged = [&](const QStringList &list) { told.append(list); };
        QWidget window;
        auto *box = new CorvaneDropDown(options, &window);
        window.show();
        QCOMPARE(box->displayedText(), QStringLiteral("Todos"));

        box->openMenu();
        const auto tick = [&](const QString &option) {
            QWidget *menu = box->findChild<QWidget *>(QStringLiteral("dropDownMenu"));
            QVERIFY(menu && menu->isVisible());
            // An entry's object name is the option's value, not its label: "tarjeta", not
            // "Tarjeta". Menu and entry are looked up on each tick, so no pointer is kept from one
            // tick to the next.
            auto *entry = menu->findChild<QCheckBox *>(option);
            QVERIFY(entry);
            QTest::mouseClick(entry, Qt::LeftButton);
            // The change reaches the controller once the click has been handled.
            QCoreApplication::processEvents();
        };
        // Tapped in another order than offered; the box lists them in option order.
        tick(QStringLiteral("transferencia"));
        tick(QStringLiteral("tarjeta"));
        tick(QStringLiteral("efectivo"));
        tick(QStringLiteral("tarjeta"));
        // The list grows to transferencia, tarjeta, efectivo, and the fourth click removes
        // tarjeta. The controller keeps the order of ticking, while the shown text follows the
        // order of the options. Four clicks make four reports, the removal included.
        QCOMPARE(controller.value(), (QStringList{"transferencia", "efectivo"}));
        QCOMPARE(box->displayedText(), QStringLiteral("Efectivo, Transferencia"));
        QVERIFY(box->menuOpen());
        QCOMPARE(told.size(), 4);
        QCOMPARE(told.last(), (QStringList{"transferencia", "efectivo"}));
        auto *efectivo =
            box->findChild<QWidget *>(QStringLiteral("dropDownMenu"))->findChild<QCheckBox *>("efectivo");
        QVERIFY(efectivo->isChecked());
    }

    // The hint depends on the first value in the controller alone, so the text shown and the
    // current values can disagree.
    void multipleModeHintFollowsTheFirstChosen()
    {
        // The first chosen value is no longer offered: the hint shows, though a later one is.
        FormListFieldController<QString> controller({QStringLiteral("viejo"), QStringLiteral("a")});
        CorvaneDropDown::Options options;
        options.multiSelectController = &controller;
        options.isMultiSelect = true;
        options.options = {"a", "b"};
        options.hintText = QStringLiteral("Todos");
        CorvaneDropDown box(options);
        QCOMPARE(box.displayedText(), QStringLiteral("Todos"));
        // The current values leave out "viejo", which is not offered, but keep "a", even while the
        // hint is what the box shows.
        QCOMPARE(box.currentValues(), QStringList{"a"});
    }
};

// The Q_OBJECT class is defined in this source file, not in a header, so the moc output has to be
// included here, after the class.
VELMORA_TEST(TestDropDown)
#include "tst_drop_down.moc"
