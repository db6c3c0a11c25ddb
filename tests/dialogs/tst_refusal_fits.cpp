// A refusal reads as one Spanish sentence that fits its dialog at every width: the error dialog
// breaks a long sentence (a long address in it too) into lines inside its card at 420 and 1024 px,
// nothing cut; and a table renumbered to a taken number, refused by the backend in the database's
// words and JSON, shows over its record dialog the sentence for a taken number, whole, never the
// JSON, and the record dialog stays open with what was typed.
#include "backend/api_requests/api_manager.h"
#include "backend/schema/structs/tables_struct.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "screens/branch_setup/crud_table_widget.h"
#include "support/answer_waits.h"
#include "support/branch_setup_fixture.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "support/widget_input.h"
#include "support/width_walk.h"
#include "ui/alert_dialogs/error_dialog_widget.h"
#include "ui/alert_dialogs/widget_dialog_host.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QTest>

#include <memory>

using velmora::test::TestSession;

namespace {

// The error dialog's card shown over `window`, once it shows.
ErrorDialogWidget *shownErrorDialog(QWidget *window)
{
    ErrorDialogWidget *shown = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            shown = window->findChild<ErrorDialogWidget *>();
            return shown && shown->isVisible();
        },
        velmora::test::kPatience);
    return shown;
}

// Every text that shows in `window`.
QStringList shownTexts(const QWidget *window)
{
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible())
            texts << label->text();
    return texts;
}

// A window `width` wide whose session (its own, or the one given) draws its prompts over it, as
// the application's does.
struct Window {
    explicit Window(int width, TestSession *given = nullptr)
        : session(given ? *given : own), host(&window, *session)
    {
        session->setPrompts(&host);
        window.resize(width, 800);
        window.show();
    }
    ~Window() { session->setPrompts(nullptr); }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    TestSession own;
    TestSession &session;
    QWidget window;
    WidgetDialogHost host;
};

} // namespace

class TestRefusalFits final : public QObject
{
    Q_OBJECT

    static void widths()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("420 px") << 420;
        QTest::newRow("1024 px") << 1024;
    }

private slots:
    void longSentenceFitsTheErrorDialog_data() { widths(); }
    void longSentenceFitsTheErrorDialog()
    {
        QFETCH(int, width);
        Window at(width);
        const QString sentence =
            QStringLiteral("No es posible guardar el cliente porque la dirección "
                           "facturacion.sucursal-norte@la-esquina-bodegon.test ya pertenece a otro "
                           "cliente de la empresa; revise los datos ingresados y vuelva a intentarlo.");
        ErrorDialogRequest request;
        request.title = QStringLiteral("Error de duplicación");
        request.description = sentence;
        auto task = at.session->prompts().showError(request);
        ErrorDialogWidget *dialog = shownErrorDialog(&at.window);
        QVERIFY(dialog);
        velmora::test::settle();

        QCOMPARE(dialog->title(), request.title);
        QCOMPARE(dialog->description(), sentence);
        QVERIFY(dialog->width() <= width);
        const QStringList faults = velmora::test::widthFaults(&at.window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QTest::mouseClick(dialog->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")),
                          Qt::LeftButton);
        velmora::test::runSync(std::move(task));
    }

    void takenTableNumberShowsItsSentenceOverTheDialog_data() { widths(); }
    void takenTableNumberShowsItsSentenceOverTheDialog()
    {
        QFETCH(int, width);
        // An owner of a branch whose synchronisation finds its status row and lists.
        branch_setup_test::SetupBackend backend;
        Window at(width, &backend.session);
        // The hosted interface's answer to a number the sector's other table has.
        backend.statuses.insert(QStringLiteral("PATCH /TABLES"), 409);
        backend.bodies.insert(
            QStringLiteral("PATCH /TABLES"),
            "{\"code\":\"23505\",\"details\":\"Key (sector_id, table_number)=(s1, 5) already exists.\","
            "\"hint\":null,\"message\":\"duplicate key value violates unique constraint "
            "\\\"table_number_uq\\\"\"}");
        TablesStruct table;
        table.setTableId(QStringLiteral("t1"));
        table.setSectorId(QStringLiteral("s1"));
        table.setTableNumber(7);
        auto opening = CrudTableWidget::openAndWait(*at.session, &at.window, table);
        auto *fields = at.window.findChild<CrudTableWidget *>();
        QVERIFY(fields);
        QTRY_VERIFY(fields->isVisible());
        velmora::test::typeInto(fields->numberField(), QStringLiteral("5"));
        auto *frame = at.window.findChild<RecordDialogFrame *>();
        QTest::mouseClick(frame->mainButton(), Qt::LeftButton);

        ErrorDialogWidget *dialog = shownErrorDialog(&at.window);
        QVERIFY(dialog);
        velmora::test::settle();
        QCOMPARE(dialog->title(), QStringLiteral("Error de duplicación"));
        QCOMPARE(dialog->description(),
                 QStringLiteral("Ya existe una mesa con el número ingresado en este sector."));
        // Nothing of the answer's JSON or the database's names shows anywhere.
        for (const QString &text : shownTexts(&at.window))
            QVERIFY2(!text.contains(u'{') && !text.contains(QStringLiteral("23505")) &&
                         !text.contains(QStringLiteral("table_number_uq")),
                     qPrintable(text));
        // The sentence and the record dialog beneath it stand whole at this width.
        const QStringList faults = velmora::test::widthFaults(&at.window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        // Closed, the dialog beneath keeps the number typed, for the person to mend it; the lists
        // were read again meanwhile, so the map beneath shows the table that took the number.
        QTest::mouseClick(dialog->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(!at.window.findChild<ErrorDialogWidget *>());
        QVERIFY(fields->isVisible());
        QCOMPARE(fields->numberField()->text(), QStringLiteral("5"));
        QTRY_VERIFY(!backend.requestsTo(QStringLiteral("/CACHE_MANAGER_STATUS")).isEmpty());
        QVERIFY(velmora::test::quiet(*backend.session->api().network()));
        QVERIFY(!at.window.findChild<ErrorDialogWidget *>());
        QVERIFY(fields->isVisible());
    }
};

VELMORA_TEST(TestRefusalFits)
#include "tst_refusal_fits.moc"
