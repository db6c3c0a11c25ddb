// Waits on a widget (its first frame, a picker, a file dialog, a question drawn over a window) end
// when the widget goes, so that whatever awaits them goes on and checks its own guards instead
// of waiting for good.
#include "kit/cv_date_picker.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_time_picker.h"
#include "kit/ui_util/first_frame.h"
#include "kit/upload_data.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/alert_dialogs/widget_dialog_host.h"

#include <QFileDialog>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Awaits `task` and says when it has ended.
template <typename T> QCoro::Task<> noteEnd(QCoro::Task<T> task, std::shared_ptr<bool> ended)
{
    // If the task throws, the exception leaves here and the flag stays false, so a wait that ends
    // in an error does not count as ended.
    co_await std::move(task);
    *ended = true;
}

} // namespace

class TestWidgetWaits final : public QObject
{
    Q_OBJECT

private slots:
    // The text picks the branch in the test. "role" has no comparison of its own and falls to the
    // last else, so a new row needs its own branch before that one.
    void waitEndsWhenTheWidgetGoes_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("first frame of a widget never shown") << QStringLiteral("first frame");
        QTest::newRow("date picker") << QStringLiteral("date");
        QTest::newRow("time picker") << QStringLiteral("time");
        QTest::newRow("overlay's answer") << QStringLiteral("overlay");
        QTest::newRow("file dialog") << QStringLiteral("file");
        QTest::newRow("a second question for a role") << QStringLiteral("role");
    }
    void waitEndsWhenTheWidgetGoes()
    {
        QFETCH(QString, wait);
        auto window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), velmora::test::kPatience));
        velmora::test::TestSession session;
        // Outlives the window in the rows that reset it, so the host is still there when the card
        // drawn over the window is destroyed.
        WidgetDialogHost prompts(window.get(), *session);

        // Shared, because each coroutine keeps its own copy of the pointer and may set the flag
        // after this function has moved on.
        const auto ended = std::make_shared<bool>(false);
        const auto follow = [&ended](auto task) { return noteEnd(std::move(task), ended); };
        std::vector<QCoro::Task<>> running;
        if (wait == QStringLiteral("first frame")) {
            auto *hidden = new QLabel(QStringLiteral("Nunca mostrada"), window.get());
            hidden->hide();
            // An hour is far longer than the test runs, so the wait cannot end here because time
            // ran out.
            running.push_back(follow(afterFirstFrame(hidden, std::chrono::hours(1))));
        } else if (wait == QStringLiteral("date")) {
            running.push_back(
                follow(CvDatePicker::pick(window.get(), std::nullopt, CvDatePicker::Options{})));
        } else if (wait == QStringLiteral("time")) {
            running.push_back(follow(CvTimePicker::pick(window.get(), CvTimePicker::Options{})));
        } else if (wait == QStringLiteral("overlay")) {
            auto *overlay = new CvModalOverlay(window.get(), new QLabel(QStringLiteral("Vista")),
                                               CvModalOverlay::Placement::Centered);
            running.push_back(follow(CvModalOverlay::openAndWait(overlay)));
        } else if (wait == QStringLiteral("file")) {
            running.push_back(follow(selectMedia(window.get(), MediaSource::photoGallery)));
            // The dialog has to exist before the window goes, or the row would not test a wait on
            // an open dialog.
            QTRY_VERIFY(window->findChild<QFileDialog *>());
        } else {
            // The first question opens the card; the second waits for the card's answer.
            running.push_back(noteEnd(prompts.chooseUserRole(), std::make_shared<bool>(false)));
            // The first question has a flag of its own, so `ended` speaks for the second alone.
            // The card must be up before the second question is asked.
            QTRY_VERIFY(window->findChild<CvModalOverlay *>());
            running.push_back(follow(prompts.chooseUserRole()));
        }
        // Without this check a wait that returned at once would pass the last one too.
        QVERIFY(!*ended);

        // Here the label alone is destroyed and the window stays; in the other rows the window
        // takes its children with it.
        if (wait == QStringLiteral("first frame"))
            delete window->findChild<QLabel *>();
        else
            window.reset();
        // Tried repeatedly, since the awaiting coroutine may resume only once the event loop runs.
        QTRY_VERIFY(*ended);
    }
};

VELMORA_TEST(TestWidgetWaits)
#include "tst_widget_waits.moc"
