// The date and time pickers opened over a window and awaited, driven by keys and presses.
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_time_picker.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/test_main.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTest>
#include <QTimeEdit>

#include <memory>

namespace {

// How a picker is left.
enum class Leave { accept, cancel, escape, pressOutside };
// How the time is stepped before.
enum class Step { none, keyUp, upButton, downButton };

// The caller owns the window and must keep it until the picker's task has ended, since the overlay
// is found among its children. It is shown at once because openOverlay() waits for a visible
// overlay, which a child of a hidden window can't be.
std::unique_ptr<QWidget> makeWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(900, 700);
    window->show();
    return window;
}

// Runs the event loop until the picker's overlay is visible, for at most kPatience. The result is
// null if the window has no overlay at the last look, so callers check it before use.
CvModalOverlay *openOverlay(QWidget *window)
{
    CvModalOverlay *overlay = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // Looked up afresh on each pass, because the overlay may not exist yet on the first.
            // findChild gives a single match, so this suits a window with one overlay open at a
            // time.
            overlay = window->findChild<CvModalOverlay *>();
            return overlay && overlay->isVisible();
        },
        velmora::test::kPatience);
    return overlay;
}

// Only sends the input that ends the picker; it does not wait for the close. The caller collects
// the outcome from the task with runSync(). The buttons are found by object name, so those names
// must stay as the picker sets them.
void leave(CvModalOverlay *overlay, Leave how)
{
    switch (how) {
    case Leave::accept:
        QTest::mouseClick(overlay->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")),
                          Qt::LeftButton);
        break;
    case Leave::cancel:
        QTest::mouseClick(overlay->findChild<CvButtonWidget *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        break;
    case Leave::escape:
        QTest::keyClick(overlay, Qt::Key_Escape);
        break;
    case Leave::pressOutside:
        // The press goes to the overlay itself, at a point in its own coordinates. A spot near the
        // top left corner is meant to miss the card, so a card reaching that corner would spoil
        // this case.
        QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        break;
    }
}

} // namespace

// Test columns keep their values in QVariant, which needs these enums known to the meta-type
// system. The macro specialises a template, so it stands at global scope, after the unnamed
// namespace has closed.
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Step)

class TestPickers final : public QObject
{
    Q_OBJECT

private slots:
    // The birth-date picker: from 1 January 1900 to today. The keys try to step past the
    // bounds; the day given back never leaves them.
    void dateBounds_data()
    {
        const QDate today = QDate::currentDate();
        const QDate first(1900, 1, 1);
        QTest::addColumn<QDate>("value"); // invalid: the field holds none
        // Held as int, so each row casts its key to match the column type. Qt::Key_unknown marks a
        // row in which no key is pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("given");
        QTest::newRow("today, a day later") << today << int(Qt::Key_Right) << today;
        QTest::newRow("today, a week later") << today << int(Qt::Key_Down) << today;
        QTest::newRow("today, a day earlier") << today << int(Qt::Key_Left) << today.addDays(-1);
        QTest::newRow("first day, a day earlier") << first << int(Qt::Key_Left) << first;
        QTest::newRow("first day, a week earlier") << first << int(Qt::Key_Up) << first;
        // A step that overshoots lands on the bound instead of being dropped: 2 January 1900 less
        // seven days is 26 December 1899, and the answer is 1 January 1900, not the 2nd.
        QTest::newRow("second day, a week earlier") << first.addDays(1) << int(Qt::Key_Up) << first;
        QTest::newRow("inside, a day later")
            << QDate(1990, 5, 10) << int(Qt::Key_Right) << QDate(1990, 5, 11);
        // With no key pressed, this row and the next show that a starting value outside the bounds
        // is itself brought to the nearer one.
        QTest::newRow("before the first day") << QDate(1850, 6, 1) << int(Qt::Key_unknown) << first;
        QTest::newRow("after today") << today.addYears(1) << int(Qt::Key_unknown) << today;
        QTest::newRow("none given: today") << QDate() << int(Qt::Key_unknown) << today;
    }
    void dateBounds()
    {
        QFETCH(QDate, value);
        QFETCH(int, key);
        QFETCH(QDate, given);

        auto window = makeWindow();
        CvDatePicker::Options options;
        options.firstDate = QDate(1900, 1, 1);
        options.lastDate = QDate::currentDate();
        const std::optional<QDate> held = value.isValid() ? std::optional<QDate>(value) : std::nullopt;
        // The task is kept, not awaited yet: it ends only once the overlay is left, so the input
        // has to come before runSync().
        auto picked = CvDatePicker::pick(window.get(), held, options);
        CvModalOverlay *overlay = openOverlay(window.get());
        QVERIFY(overlay);
        auto *picker = overlay->findChild<CvDatePicker *>();
        QVERIFY(picker);
        // Arrow keys go to the item view inside the calendar, which is the part of QCalendarWidget
        // that moves the selected day.
        if (key != Qt::Key_unknown)
            QTest::keyClick(picker->calendar()->findChild<QAbstractItemView *>(), Qt::Key(key));
        leave(overlay, Leave::accept);
        const std::optional<QDate> result = velmora::test::runSync(std::move(picked));
        QCOMPARE(result, std::optional<QDate>(given));
    }

    // Only "Aceptar" gives a day; every other way out gives none.
    void dateWaysOut_data()
    {
        QTest::addColumn<Leave>("how");
        QTest::addColumn<bool>("gives");
        QTest::newRow("Aceptar") << Leave::accept << true;
        QTest::newRow("Cancelar") << Leave::cancel << false;
        QTest::newRow("Escape") << Leave::escape << false;
        QTest::newRow("press outside") << Leave::pressOutside << false;
    }
    void dateWaysOut()
    {
        QFETCH(Leave, how);
        QFETCH(bool, gives);
        auto window = makeWindow();
        // The leap day is accepted untouched, so the accepting row must give back exactly the
        // preselected date.
        auto picked = CvDatePicker::pick(window.get(), QDate(2024, 2, 29), CvDatePicker::Options{});
        CvModalOverlay *overlay = openOverlay(window.get());
        QVERIFY(overlay);
        leave(overlay, how);
        const std::optional<QDate> result = velmora::test::runSync(std::move(picked));
        QCOMPARE(result, gives ? std::optional<QDate>(QDate(2024, 2, 29)) : std::nullopt);
        // The overlay may be destroyed a little after the result arrives, so this keeps the event
        // loop running until it has gone.
        QTRY_VERIFY(!window->findChild<CvModalOverlay *>());
    }

    // The time picker keeps its bounds too and gives none when dismissed; the arrow key and
    // the arrow buttons step the hours.
    void time_data()
    {
        QTest::addColumn<QTime>("initial");
        QTest::addColumn<Step>("step");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<QTime>("given"); // invalid: none
        QTest::newRow("as preselected") << QTime(9, 15) << Step::none << Leave::accept << QTime(9, 15);
        QTest::newRow("an hour later by key")
            << QTime(9, 15) << Step::keyUp << Leave::accept << QTime(10, 15);
        QTest::newRow("an hour later by button")
            << QTime(9, 15) << Step::upButton << Leave::accept << QTime(10, 15);
        QTest::newRow("an hour earlier by button")
            << QTime(9, 15) << Step::downButton << Leave::accept << QTime(8, 15);
        // Unlike the date keys, an hour step that would overshoot changes nothing: 21:30 plus an
        // hour is 22:30, past 22:00, and the time stays 21:30 instead of moving to 22:00.
        QTest::newRow("a step past the last time is refused")
            << QTime(21, 30) << Step::upButton << Leave::accept << QTime(21, 30);
        QTest::newRow("a step before the first time is refused")
            << QTime(8, 30) << Step::downButton << Leave::accept << QTime(8, 30);
        // A preselected time out of range is moved to the bound, 6:00 to 8:00, although a step out
        // of range is refused.
        QTest::newRow("before the first time") << QTime(6, 0) << Step::none << Leave::accept << QTime(8, 0);
        QTest::newRow("seconds dropped") << QTime(12, 5, 42) << Step::none << Leave::accept << QTime(12, 5);
        // The button has already moved the time to 10:15 here, so the row shows that a changed
        // time is discarded too.
        QTest::newRow("Cancelar") << QTime(9, 15) << Step::upButton << Leave::cancel << QTime();
        QTest::newRow("Escape") << QTime(9, 15) << Step::none << Leave::escape << QTime();
    }
    void time()
    {
        QFETCH(QTime, initial);
        QFETCH(Step, step);
        QFETCH(Leave, how);
        QFETCH(QTime, given);
        auto window = makeWindow();
        CvTimePicker::Options options;
        options.initialTime = initial;
        options.firstTime = QTime(8, 0);
        options.lastTime = QTime(22, 0);
        auto picked = CvTimePicker::pick(window.get(), options);
        CvModalOverlay *overlay = openOverlay(window.get());
        QVERIFY(overlay);
        auto *picker = overlay->findChild<CvTimePicker *>();
        switch (step) {
        case Step::none:
            break;
        case Step::keyUp:
            // Up steps the section of the time edit that is current. The row expects 10:15 from
            // 9:15, so the hours must be current when the picker opens.
            QTest::keyClick(picker->timeEdit(), Qt::Key_Up);
            break;
        case Step::upButton:
            QTest::mouseClick(picker->findChild<QWidget *>(QStringLiteral("upButton")), Qt::LeftButton);
            break;
        case Step::downButton:
            QTest::mouseClick(picker->findChild<QWidget *>(QStringLiteral("downButton")), Qt::LeftButton);
            break;
        }
        leave(overlay, how);
        const std::optional<QTime> result = velmora::test::runSync(std::move(picked));
        // An invalid QTime stands for no answer. Midnight would not be confused with it, as
        // QTime(0, 0) is valid.
        QCOMPARE(result, given.isValid() ? std::optional<QTime>(given) : std::nullopt);
    }
};

VELMORA_TEST(TestPickers)
#include "tst_pickers.moc"
