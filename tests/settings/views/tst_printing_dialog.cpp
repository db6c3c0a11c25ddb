// The printing dialog through its widgets: the width that opens both buttons, saving it, the
// question on closing with another width, and the test ticket printed through the real ticket
// printing at the saved width.
#include "app_screens.h"
#include "app_state.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/print/ticket_print_sink.h"
#include "kit/theme/theme_notifier.h"
#include "screens/settings/config_printing_widget.h"
#include "support/dialog_over_window.h"
#include "support/kept_tickets.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/shared/record_dialog_frame.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTest>
#include <QTimer>

#include <algorithm>

using velmora::test::TestSession;

using velmora::test::KeptTickets;

namespace {

struct OpenDialog : velmora::test::DialogOverWindow {
    explicit OpenDialog(TestSession &session)
        : DialogOverWindow(
              [&session](QWidget *window) { return ConfigPrintingWidget::openAndWait(*session, window); }),
          view(window.findChild<ConfigPrintingWidget *>()), frame(window.findChild<RecordDialogFrame *>())
    {
    }

    void type(const QString &text) const
    {
        QLineEdit *line = view->widthField()->lineEdit();
        line->selectAll();
        line->del();
        QTest::keyClicks(line, text);
        // The buttons are checked a tenth of a second after the last key, by the view's timer.
        QVERIFY(QTest::qWaitFor(
            [this] {
                const QList<QTimer *> timers = view->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
                return std::none_of(timers.cbegin(), timers.cend(),
                                    [](const QTimer *t) { return t->isActive(); });
            },
            velmora::test::kPatience));
    }

    ConfigPrintingWidget *view = nullptr;
    RecordDialogFrame *frame = nullptr;
};

// The width of the first page of a PDF, in millimetres.
double pageWidthMm(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.pageCount() < 1)
        return 0;
    return document.pagePointSize(0).width() * 25.4 / 72;
}

} // namespace

class TestPrintingDialog final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    void onlyAWidthAbove20OpensTheButtons_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("usable");
        QTest::newRow("20") << QStringLiteral("20") << false;
        QTest::newRow("21") << QStringLiteral("21") << true;
        QTest::newRow("080") << QStringLiteral("080") << true;
        QTest::newRow("80.5") << QStringLiteral("80.5") << false;
        QTest::newRow("letters") << QStringLiteral("ochenta") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void onlyAWidthAbove20OpensTheButtons()
    {
        QFETCH(QString, typed);
        QFETCH(bool, usable);
        TestSession session;
        OpenDialog dialog(session);
        QVERIFY(dialog.view && dialog.frame);
        QCOMPARE(dialog.view->widthField()->text(), QStringLiteral("80"));
        dialog.type(typed);
        // On a loaded machine the check may come later than the typing's pause.
        QTRY_COMPARE(dialog.view->testPrintButton()->isEnabled(), usable);
        QCOMPARE(dialog.frame->mainButton()->isEnabled(), usable);
    }

    // No width stored: the field reads 0, both buttons are shut, and closing asks nothing.
    void noSavedWidth()
    {
        TestSession session;
        session->appState().setUserPreferences(UserPreferencesStruct());
        OpenDialog dialog(session);
        QCOMPARE(dialog.view->widthField()->text(), QStringLiteral("0"));
        QVERIFY(!dialog.frame->mainButton()->isEnabled());
        QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog.done);
        QVERIFY(session.prompts.questions.isEmpty());
    }

    // "Guardar cambios" stores the width without telling the views, and closes.
    void savingStoresTheWidth()
    {
        TestSession session;
        int announced = 0;
        connect(&session->appState(), &CvAppState::changed, this, [&announced] { ++announced; });
        OpenDialog dialog(session);
        dialog.type(QStringLiteral("58"));
        QTest::mouseClick(dialog.frame->mainButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog.done);
        QCOMPARE(session->appState().userPreferences().ticketWidth(), qint64(58));
        QCOMPARE(announced, 0);
    }

    // A typed 58 after a saved 80: the test ticket is printed 80 mm wide, the dialog stays open,
    // and closing then asks about the unsaved width; "080" asks nothing.
    void theTestTicketUsesTheSavedWidth()
    {
        TestSession session;
        QList<QByteArray> tickets;
        QWidget host;
        registerTicketPrinting(*session, &host, [&tickets](QWidget *) {
            return std::unique_ptr<TicketPrintSink>(new KeptTickets(&tickets));
        });
        OpenDialog dialog(session);
        dialog.type(QStringLiteral("58"));
        QTest::mouseClick(dialog.view->testPrintButton(), Qt::LeftButton);
        QTRY_COMPARE(tickets.size(), 1);
        QVERIFY(qAbs(pageWidthMm(tickets[0]) - 80) < 0.5);
        QVERIFY(!dialog.done);

        session.prompts.confirmAnswer = false;
        QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(session.prompts.questions.size(), 1);
        QCOMPARE(session.prompts.questions[0].title, QStringLiteral("Hay información sin guardar"));
        QCOMPARE(session.prompts.questions[0].text, QStringLiteral("¿Quieres salir de todos modos?"));
        QVERIFY(!dialog.done);

        dialog.type(QStringLiteral("080"));
        QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog.done);
        QCOMPARE(session.prompts.questions.size(), 1);
    }
};

VELMORA_TEST(TestPrintingDialog)
#include "tst_printing_dialog.moc"
