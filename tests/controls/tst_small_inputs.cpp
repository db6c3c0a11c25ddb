// Choice chips, radio group and count controller driven by taps.
#include "support/settle.h"
#include "support/test_main.h"

#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_count_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Taps a count controller, choice chips and a radio group and compares what they report with what
// they show. The helper gives the counter plain labels as its views, so a test can read enabled
// state and text back from them. The counter waits for setCount before it shows another number,
// while the chips and the radio group write to a FormFieldController that the test reads and, for
// the radio group, also sets. Reports land in locals captured by the callbacks and declared ahead
// of the control, so that they outlive it.
CorvaneCountController::Options counterOptions(int count, int step, std::optional<int> maximum,
                                               QList<int> *told)
{
    CorvaneCountController::Options options;
    options.count = count;
    options.step = step;
    options.maximum = maximum;
    options.onCountChanged = [told](int value) { told->append(value); };
    options.minusBuilder = [](bool usable) {
        auto *label = new QLabel(QStringLiteral("-"));
        label->setEnabled(usable);
        return label;
    };
    options.plusBuilder = [](bool usable) {
        auto *label = new QLabel(QStringLiteral("+"));
        label->setEnabled(usable);
        return label;
    };
    options.valueBuilder = [](int value) { return new QLabel(QString::number(value)); };
    return options;
}

} // namespace

// QtTest runs the private slots as tests, and a slot with a `_data` partner once per row of its
// table. QFETCH finds a column by name and type, so both must match addColumn.
class TestSmallInputs final : public QObject
{
    Q_OBJECT

private slots:
    void counterBounds_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("maximum");    // -1: none
        QTest::addColumn<int>("afterMinus"); // 0: the tap does nothing
        QTest::addColumn<int>("afterPlus");
        QTest::newRow("last step up to the maximum") << 105 << 15 << 120 << 90 << 120;
        // 120 + 15 passes the maximum, so plus is off. In the row above, 105 + 15 lands exactly on
        // 120 and is allowed: the maximum is inclusive.
        QTest::newRow("at the maximum") << 120 << 15 << 120 << 105 << 0;
        // 1 - 1 would fall under the lowest count of 1, so minus is off. As 0 is no valid count,
        // it can stand for a tap that does nothing.
        QTest::newRow("at the lower bound") << 1 << 1 << -1 << 0 << 2;
        QTest::newRow("one above the lower bound") << 2 << 1 << -1 << 1 << 3;
        // 10 - 15 is -5: the step is refused whole, not cut down to 1, while plus still gives 25.
        QTest::newRow("a step would pass below 1") << 10 << 15 << 120 << 0 << 25;
        QTest::newRow("no maximum") << 1000000 << 1000 << -1 << 999000 << 1001000;
    }
    void counterBounds()
    {
        QFETCH(int, count);
        QFETCH(int, step);
        QFETCH(int, maximum);
        QFETCH(int, afterMinus);
        QFETCH(int, afterPlus);
        QList<int> told;
        CorvaneCountController counter(
            counterOptions(count, step, maximum < 0 ? std::nullopt : std::optional<int>(maximum), &told));
        counter.show();
        QCOMPARE(counter.minusView()->isEnabled(), afterMinus != 0);
        QCOMPARE(counter.plusView()->isEnabled(), afterPlus != 0);

        // Both taps start from the same count, as nothing calls setCount between them: from 105 by
        // 15 the reports are 90 and then 120, not 90 and 105.
        QTest::mouseClick(counter.minusView(), Qt::LeftButton);
        QTest::mouseClick(counter.plusView(), Qt::LeftButton);
        QList<int> expected;
        if (afterMinus)
            expected << afterMinus;
        if (afterPlus)
            expected << afterPlus;
        QCOMPARE(told, expected);
        // The screen has not passed a new count back: the shown value stays.
        QCOMPARE(static_cast<QLabel *>(counter.valueView())->text(), QString::number(count));
        // setCount takes the number as given: in the row at the maximum it sets 135 over a maximum
        // of 120, and the label has to show it.
        counter.setCount(count + step);
        QCOMPARE(static_cast<QLabel *>(counter.valueView())->text(), QString::number(count + step));
    }

    void chipsKeepOneChosen()
    {
        FormFieldController<QStringList> controller(QStringList{QStringLiteral("Ingreso")});
        QList<QStringList> told;
        CorvaneChoiceChips::Options options;
        options.options = {{QStringLiteral("Ingreso"), QStringLiteral("add")},
                           {QStringLiteral("Egreso"), {}}};
        options.controller = &controller;
        options.onChanged = [&](const QStringList &labels) { told.append(labels); };
        CorvaneChoiceChips chips(options);
        chips.show();

        QTest::mouseClick(chips.chip(0), Qt::LeftButton); // the chosen chip: stays chosen, still reports
        QCOMPARE(controller.value(), QStringList{QStringLiteral("Ingreso")});
        QTest::mouseClick(chips.chip(1), Qt::LeftButton);
        QCOMPARE(controller.value(), QStringList{QStringLiteral("Egreso")});
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(told, (QList<QStringList>{{QStringLiteral("Ingreso")}, {QStringLiteral("Egreso")}}));
        QVERIFY(chips.chip(1)->property("chosen").toBool());
        QVERIFY(!chips.chip(0)->property("chosen").toBool());
    }

    void chipsInitialReport_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<int>("reports");
        QTest::newRow("value not yet known to the screen") << QStringList{"Ingreso"} << false << 1;
        QTest::newRow("empty controller") << QStringList{} << false << 0;
        QTest::newRow("screen knows the value") << QStringList{"Ingreso"} << true << 0;
    }
    void chipsInitialReport()
    {
        QFETCH(QStringList, initial);
        QFETCH(bool, reported);
        QFETCH(int, reports);
        FormFieldController<QStringList> controller(initial);
        int count = 0;
        CorvaneChoiceChips::Options options;
        options.options = {{QStringLiteral("Ingreso"), {}}, {QStringLiteral("Egreso"), {}}};
        options.controller = &controller;
        options.onChanged = [&](const QStringList &) { ++count; };
        options.initialValueReported = reported;
        CorvaneChoiceChips chips(options);
        // The constructor itself must stay silent; a report that is due has come by the time
        // settle() returns.
        QCOMPARE(count, 0);
        chips.show();
        velmora::test::settle();
        // Showing the chips a second time must not repeat the report, so the first row still ends
        // at 1.
        chips.hide();
        chips.show();
        velmora::test::settle();
        QCOMPARE(count, reports);
    }

    void radioFollowsTheController()
    {
        FormFieldController<std::optional<QString>> controller(std::nullopt);
        QList<std::optional<QString>> told;
        CorvaneRadioButton::Options options;
        options.options = {QStringLiteral("Consumidor final"), QStringLiteral("Responsable inscripto")};
        options.controller = &controller;
        options.onChanged = [&](const std::optional<QString> &value) { told.append(value); };
        CorvaneRadioButton group(options);
        group.show();
        QVERIFY(!group.isChosen(0) && !group.isChosen(1));

        QTest::mouseClick(group.optionRow(1), Qt::LeftButton);
        QVERIFY(group.isChosen(1));
        QTest::mouseClick(group.optionRow(1), Qt::LeftButton); // not toggleable: stays, nobody told
        QVERIFY(static_cast<QRadioButton *>(group.optionRow(1))->isChecked());
        // A value set from code goes through onChanged too, but only when it differs: two taps and
        // two setValue calls leave two entries in `told`.
        controller.setValue(QStringLiteral("Consumidor final")); // set by the screen
        controller.setValue(QStringLiteral("Consumidor final")); // the same again
        QCOMPARE(told, (QList<std::optional<QString>>{QStringLiteral("Responsable inscripto"),
                                                      QStringLiteral("Consumidor final")}));
        QVERIFY(static_cast<QRadioButton *>(group.optionRow(0))->isChecked());
        QVERIFY(!static_cast<QRadioButton *>(group.optionRow(1))->isChecked());
    }

    // An empty option list makes the group fall back to one row with a placeholder text, so
    // optionRow(0) still exists.
    void radioWithoutOptions()
    {
        FormFieldController<std::optional<QString>> controller(std::nullopt);
        CorvaneRadioButton::Options options;
        options.controller = &controller;
        CorvaneRadioButton group(options);
        QCOMPARE(group.effectiveOptions(), QStringList{QStringLiteral("[Option]")});
        QCOMPARE(static_cast<QRadioButton *>(group.optionRow(0))->text(), QStringLiteral("[Option]"));
    }
};

VELMORA_TEST(TestSmallInputs)
#include "tst_small_inputs.moc"
