/*
 * Checks that a button runs its asynchronous action once at a time, recovers when the action fails
 * and may be destroyed while it runs, and also covers label fitting, the focus ring and icon
 * colours. Gate plays the slow work: a press starts its action, which then waits until the test
 * calls open. The busy, failure, destruction and keyboard tests run for the three kinds listed in
 * kinds_data, with makeButton and isLoading hiding the two button classes from them.
 */
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCoroSignal>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

// Lets a test decide when a button's action ends, and whether it fails.
class Gate final : public QObject
{
    Q_OBJECT

public:
    int started = 0;
    int finished = 0;
    // Read only after the gate opens, so a test may still change it while an action is waiting.
    bool fail = false;

    // Each call of the returned function runs straight to the wait, so started has already gone up
    // when the click returns. The function and its coroutines point to this gate, which has to
    // outlive them.
    CvAsyncAction action()
    {
        return [this]() -> QCoro::Task<> {
            ++started;
            co_await qCoro(this, &Gate::opened);
            // Counted before the throw, so a failed action counts as finished too.
            ++finished;
            if (fail)
                throw std::runtime_error("boom");
        };
    }
    // Wakes the actions waiting at this moment. The signal is not remembered, so opening before a
    // press has no effect on that press.
    void open() { emit opened(); }

signals:
    void opened();
};

namespace {
// A visible label with a fixed height and no fixed width; tests copy it and change only the part
// they are about.
CvButtonOptions textButtonLook()
{
    CvButtonOptions look;
    look.textStyle.fontSize = 16;
    look.textStyle.color = QColor(Qt::white);
    look.height = 40;
    look.padding = QMargins(16, 0, 16, 0);
    look.color = QColor(0xFF5722);
    return look;
}

// A text button, an icon button with its spinner and one without it: all must refuse a second
// press while busy.
QAbstractButton *makeButton(int kind, CvAsyncAction action, QWidget *parent)
{
    if (kind == 0)
        return new CvButtonWidget(QStringLiteral("Guardar cambios"), std::nullopt, std::move(action),
                                  textButtonLook(), parent);
    CorvaneIconButton::Options options;
    // Kind 1 shows the spinner. Kind 2 does not, yet it must still report that it is loading.
    options.showLoadingIndicator = kind == 1;
    return new CorvaneIconButton(CvIcon::fromGlyph(QStringLiteral("add"), 24, QColor(Qt::black)),
                                 std::move(action), options, parent);
}

// Expects a button from makeButton: whatever is not a CvButtonWidget is taken to be a
// CorvaneIconButton without a check.
bool isLoading(QAbstractButton *button)
{
    if (auto *text = qobject_cast<CvButtonWidget *>(button))
        return text->isLoading();
    return qobject_cast<CorvaneIconButton *>(button)->isLoading();
}
} // namespace

class TestButtons final : public QObject
{
    Q_OBJECT

private slots:
    // Holds the rows shared by several tests. Qt Test finds data by the test's name plus "_data",
    // so those tests have a small slot of that name that calls this one.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("text button") << 0;
        QTest::newRow("icon button with spinner") << 1;
        QTest::newRow("icon button without spinner") << 2;
    }

    void secondPressWhileBusyIsIgnored_data() { kinds_data(); }
    void secondPressWhileBusyIsIgnored()
    {
        QFETCH(int, kind);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        Gate gate;
        QAbstractButton *button = makeButton(kind, gate.action(), &window);
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        // Taken after the window is exposed, when the layout has set the width. The busy button
        // must keep it so that its neighbours do not move.
        const int widthBefore = button->width();

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(gate.started, 1);
        QVERIFY(isLoading(button));
        QCOMPARE(button->width(), widthBefore);

        // Tries the mouse and the keyboard, since both can press a button; neither may start a
        // second action.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(gate.started, 1);

        gate.open();
        QTRY_VERIFY(!isLoading(button));
        QCOMPARE(gate.finished, 1);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(gate.started, 2);
        // Ends the second action before the gate and the window go out of scope.
        gate.open();
        QTRY_VERIFY(!isLoading(button));
    }

    void failingActionLeavesButtonPressable_data() { kinds_data(); }
    void failingActionLeavesButtonPressable()
    {
        QFETCH(int, kind);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        Gate gate;
        gate.fail = true;
        QAbstractButton *button = makeButton(kind, gate.action(), &window);
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));

        // Has to be set up before the warning is written. It accepts one such message and fails
        // the test if none comes, so the exception must be caught and logged by the button.
        QTest::ignoreMessage(QtWarningMsg, "Button action failed: boom");
        QTest::mouseClick(button, Qt::LeftButton);
        gate.open();
        QTRY_VERIFY(!isLoading(button));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(gate.started, 2);
        QVERIFY(isLoading(button));
        // The second action is already waiting, and this makes it end normally, so no second
        // warning is written.
        gate.fail = false;
        gate.open();
        QTRY_VERIFY(!isLoading(button));
    }

    void buttonDestroyedWhileBusy_data() { kinds_data(); }
    void buttonDestroyedWhileBusy()
    {
        QFETCH(int, kind);
        auto window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        Gate gate;
        QPointer<QAbstractButton> button = makeButton(kind, gate.action(), window.get());
        layout->addWidget(button);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), velmora::test::kPatience));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(isLoading(button));
        // Deletes the button while its action is suspended at the gate, which lives outside the
        // window and stays usable.
        window.reset();
        QVERIFY(button.isNull());
        gate.open();
        // The action must run to its end without its button; destroying the button neither cancels
        // it nor leaves it touching the deleted widget.
        QTRY_COMPARE(gate.finished, 1);
    }

    void buttonWithoutActionIsDisabled()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        CvButtonOptions look = textButtonLook();
        // An empty action is what disables the button; the options are the usual ones.
        auto *button = new CvButtonWidget(QStringLiteral("Guardar"), std::nullopt, {}, look, &window);
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isLoading());
    }

    void labelLayouts()
    {
        CvButtonOptions hidden = textButtonLook();
        // A font size of 0 means that no label is shown, with an icon or without one.
        hidden.textStyle.fontSize = 0;
        const CvButtonWidget iconOnly(QStringLiteral("Borrar"), CvIcon::fromGlyph(QStringLiteral("delete")),
                                      {}, hidden);
        QVERIFY(!iconOnly.shownText().has_value());
        const CvButtonWidget labelOnly(QStringLiteral("Borrar"), std::nullopt, {}, hidden);
        QVERIFY(!labelOnly.shownText().has_value());
        const CvButtonWidget normal(QStringLiteral("Borrar"), std::nullopt, {}, textButtonLook());
        QCOMPARE(normal.shownText().value_or(QString()), QStringLiteral("Borrar"));
    }

    void longLabelShrinksToTwelve_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("styleSize");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("fits") << "Ok" << 20 << 20;
        QTest::newRow("too long") << "Un texto demasiado largo para este botón" << 20 << 12;
        // Twelve is a floor for the style's own size as well: 9 is raised to 12 although "Ok"
        // would fit.
        QTest::newRow("small style is drawn at twelve") << "Ok" << 9 << 12;
    }
    void longLabelShrinksToTwelve()
    {
        QFETCH(QString, label);
        QFETCH(int, styleSize);
        QFETCH(int, pixelSize);
        CvButtonOptions look = textButtonLook();
        look.textStyle.fontSize = styleSize;
        look.width = 80;
        const CvButtonWidget button(label, std::nullopt, {}, look);
        QCOMPARE(button.fittedLabelFont(80).pixelSize(), pixelSize);
    }

    // The painted buttons draw the theme's focus ring when the keyboard brought the focus (Tab),
    // not when a press did, and Enter presses them as Space does.
    void focusRingAndEnterFromTheKeyboard_data() { kinds_data(); }
    void focusRingAndEnterFromTheKeyboard()
    {
        QFETCH(int, kind);
        appStyle::install(*qApp);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        Gate first;
        Gate second;
        QAbstractButton *one = makeButton(kind, first.action(), &window);
        QAbstractButton *other = makeButton(kind, second.action(), &window);
        // A fill unlike the ring, so that the ring can be told from it.
        for (QAbstractButton *button : {one, other})
            if (auto *text = qobject_cast<CvButtonWidget *>(button)) {
                CvButtonOptions look = text->options();
                look.color = QColor(0x20, 0x40, 0x60);
                text->setOptions(look);
            }
        layout->addWidget(one);
        layout->addWidget(other);
        window.show();
        // Waits for the window to be active, not just exposed, because keyboard focus depends on
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&window, velmora::test::kPatience));
        const QColor ring = CorvaneTheme::of().focusRing();
        // Reads the pixel one in from the left edge at half height, a spot the ring covers when it
        // is drawn.
        const auto leftEdge = [](QWidget *button) {
            const QImage image = button->grab().toImage();
            return image.pixelColor(1, image.height() / 2);
        };

        // A press gives the focus but shows no ring.
        QTest::mouseClick(other, Qt::LeftButton);
        second.open();
        QTRY_VERIFY(!isLoading(other));
        // A button that takes focus only by Tab does not get it from the press, and that is
        // accepted too.
        QVERIFY(other->hasFocus() || other->focusPolicy() == Qt::TabFocus);
        QVERIFY(leftEdge(other) != ring);

        // From the last button Tab wraps round to the first, and with no focus at all it starts
        // there, so both cases end on one.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        QTRY_VERIFY(one->hasFocus());
        QCOMPARE(leftEdge(one), ring);
        QVERIFY(leftEdge(other) != ring);

        QTest::keyClick(one, Qt::Key_Return);
        QCOMPARE(first.started, 1);
        first.open();
        QTRY_VERIFY(!isLoading(one));
        // Return and the keypad's Enter are different key codes and are tried in turn. The first
        // action has to end in between, or the busy button would ignore the second key.
        QTest::keyClick(one, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(first.started, 2);
        first.open();
        QTRY_VERIFY(!isLoading(one));
    }

    void iconButtonTakesColourFromIcon()
    {
        const CorvaneIconButton button(CvIcon::fromGlyph(QStringLiteral("add"), 18, QColor(Qt::red)), {}, {});
        QCOMPARE(button.iconColor().value_or(QColor()), QColor(Qt::red));
        QCOMPARE(button.iconSize().value_or(0), 18.0);
        // The button takes the colour over from the icon, so the icon it draws with carries none
        // of its own and keeps only the glyph.
        QVERIFY(!button.effectiveIcon().color.has_value());
        QCOMPARE(button.effectiveIcon().glyph, QStringLiteral("add"));
    }
};

VELMORA_TEST(TestButtons)
#include "tst_buttons.moc"
