// What the views of a window hold unsaved is asked about before the window goes: each view that
// holds some asks its own question, the one drawn over the others first; a person who stays keeps
// the window and everything in it; the window closes only once every view has let its input go.
#include "kit/cv_modal_overlay.h"
#include "kit/cv_unsaved_input.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTest>

#include <memory>

using velmora::test::runSync;

namespace {

// A view over the window, in an overlay as dialogs and sheets are, holding unsaved input while
// `holds` says so and answering its question with `answer`. Each question it is asked is written
// into `asked` under its name.
struct HeldView {
    HeldView(QWidget *window, QString name, QStringList *asked)
        : overlay(new CvModalOverlay(window, new QLabel(name), CvModalOverlay::Placement::Centered))
    {
        QStringList *log = asked;
        bool *holding = &holds;
        bool *answering = &answer;
        CvUnsavedInput::declare(
            overlay->content(), [holding] { return *holding; },
            [log, name, answering]() -> QCoro::Task<bool> {
                log->append(name);
                co_return *answering;
            });
        overlay->open();
    }
    QPointer<CvModalOverlay> overlay;
    bool holds = true;
    bool answer = false;
};

// A person's answer, given when the test says.
class Gate final : public QObject
{
    Q_OBJECT

signals:
    void answered(bool leave);
};

// A window shown, whose close waits for the views' answers.
std::unique_ptr<QWidget> guardedWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    window->show();
    CvUnsavedInput::askBeforeClosing(window.get());
    return window;
}

} // namespace

class TestUnsavedInput final : public QObject
{
    Q_OBJECT

private slots:
    // Two views, the lower one opened first. The top one is asked first; a view that keeps its
    // input stops the close there, the window and both views staying; only when both let go
    // does the window close. A view holding nothing is not asked.
    void theWindowClosesOnceEveryViewLetsGo_data()
    {
        QTest::addColumn<bool>("lowerHolds");
        QTest::addColumn<bool>("upperAnswer");
        QTest::addColumn<bool>("lowerAnswer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("closes");
        QTest::newRow("the top one stays") << true << false << true << QStringList{"upper"} << false;
        QTest::newRow("the lower one stays")
            << true << true << false << QStringList{"upper", "lower"} << false;
        QTest::newRow("both let go") << true << true << true << QStringList{"upper", "lower"} << true;
        QTest::newRow("the lower one holds nothing")
            << false << true << false << QStringList{"upper"} << true;
    }
    void theWindowClosesOnceEveryViewLetsGo()
    {
        QFETCH(bool, lowerHolds);
        QFETCH(bool, upperAnswer);
        QFETCH(bool, lowerAnswer);
        QFETCH(QStringList, asked);
        QFETCH(bool, closes);
        std::unique_ptr<QWidget> window = guardedWindow();
        QStringList questions;
        HeldView lower(window.get(), QStringLiteral("lower"), &questions);
        HeldView upper(window.get(), QStringLiteral("upper"), &questions);
        lower.holds = lowerHolds;
        lower.answer = lowerAnswer;
        upper.answer = upperAnswer;

        QVERIFY(!window->close());
        velmora::test::settle();
        QCOMPARE(questions, asked);
        QCOMPARE(window->isVisible(), !closes);
        QVERIFY(lower.overlay && upper.overlay);
        QCOMPARE(lower.overlay->isVisible(), !closes);
        QCOMPARE(upper.overlay->isVisible(), !closes);
    }

    // The answers may take their time: the close waits for them, a second close meanwhile asks
    // nothing more, and the window goes once the last view has let go.
    void theCloseWaitsForTheAnswers()
    {
        std::unique_ptr<QWidget> window = guardedWindow();
        auto *view = new QLabel(QStringLiteral("sheet"), window.get());
        int asked = 0;
        Gate gate;
        Gate *answering = &gate;
        CvUnsavedInput::declare(
            view, [] { return true; },
            [&asked, answering]() -> QCoro::Task<bool> {
                ++asked;
                co_return co_await qCoro(answering, &Gate::answered);
            });
        QVERIFY(!window->close());
        QVERIFY(!window->close());
        velmora::test::settle();
        QCOMPARE(asked, 1);
        QVERIFY(window->isVisible());
        emit gate.answered(true);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(asked, 1);
    }

    // Nothing held, or only in a view whose overlay has closed: the window closes at once,
    // asking nothing.
    void nothingHeldClosesAtOnce_data()
    {
        QTest::addColumn<bool>("closedOverlay");
        QTest::newRow("nothing held") << false;
        QTest::newRow("held in a closed overlay") << true;
    }
    void nothingHeldClosesAtOnce()
    {
        QFETCH(bool, closedOverlay);
        std::unique_ptr<QWidget> window = guardedWindow();
        QStringList questions;
        HeldView view(window.get(), QStringLiteral("dialog"), &questions);
        view.holds = closedOverlay;
        if (closedOverlay)
            view.overlay->finishWith(QVariant());
        QVERIFY(!CvUnsavedInput::heldIn(window.get()));
        QVERIFY(window->close());
        QVERIFY(questions.isEmpty());
    }

    // The application window moves into the first window's stack once that is up: the close
    // reaches the first window, and is asked about there.
    void theWindowFollowsWhereTheWidgetMoves()
    {
        QWidget first;
        auto *stack = new QStackedLayout(&first);
        first.resize(800, 600);
        first.show();
        auto *application = new QWidget;
        CvUnsavedInput::askBeforeClosing(application);
        application->setWindowFlags(Qt::Widget);
        stack->addWidget(application);
        stack->setCurrentWidget(application);
        QCOMPARE(application->window(), &first);
        QStringList questions;
        HeldView view(&first, QStringLiteral("sheet"), &questions);

        QVERIFY(!first.close());
        velmora::test::settle();
        QCOMPARE(questions, QStringList{QStringLiteral("sheet")});
        QVERIFY(first.isVisible());
        view.answer = true;
        QVERIFY(!first.close());
        QTRY_VERIFY(!first.isVisible());
    }

    // Signing out or switching role asks the same way, without closing anything itself.
    void askingLeavesTheViewsAsTheyAre()
    {
        std::unique_ptr<QWidget> window = guardedWindow();
        QStringList questions;
        HeldView view(window.get(), QStringLiteral("sheet"), &questions);
        QVERIFY(!runSync(CvUnsavedInput::mayDiscardIn(window.get())));
        view.answer = true;
        QVERIFY(runSync(CvUnsavedInput::mayDiscardIn(window.get())));
        QCOMPARE(questions, (QStringList{QStringLiteral("sheet"), QStringLiteral("sheet")}));
        QVERIFY(view.overlay && view.overlay->isVisible());
        QVERIFY(window->isVisible());
    }
};

VELMORA_TEST(TestUnsavedInput)
#include "tst_unsaved_input.moc"
