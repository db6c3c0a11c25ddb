// The branch set-up dialogs in a shown window, driven by keys and presses: what each field lets
// in and says, when closing asks, what the delete asks, the shift's pickers, and a created sector
// going on in its own dialog.
#include "app_screens.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_time_picker.h"
#include "kit/theme/app_style.h"
#include "kit/util/busy_action.h"
#include "screens/branch_setup/crud_branch_widget.h"
#include "screens/branch_setup/crud_payment_method_widget.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/crud_sector_widget.h"
#include "screens/branch_setup/crud_shifts_widget.h"
#include "screens/branch_setup/crud_table_widget.h"
#include "screens/branch_setup/shift_time_box.h"
#include "screens/orders/table_map_fullscreen_request.h"
#include "support/branch_setup_fixture.h"
#include "support/opened_record_dialog.h"
#include "support/patience.h"
#include "support/restyle_counter.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "ui/shared/record_dialog_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <ctime>
#include <memory>

using namespace branch_setup_test;
using velmora::test::gone;
using velmora::test::lastShown;
using velmora::test::press;
using velmora::test::shown;
using velmora::test::typeInto;

namespace {

// The window is shown on construction because a child widget only becomes visible once its
// ancestors are, and the tests wait for shown dialogs under it. In each test it is declared after
// the backend and before any dialog, so it is destroyed after the dialog and before the backend.
struct Host {
    Host()
    {
        window.resize(1280, 800);
        window.show();
    }
    QWidget window;
};

// A dialog opened over the host window through its entry, as its request opens it.
template <class Fields> struct Dialog : velmora::test::OpenedRecordDialog<Fields> {
    // A QCoro task starts running as soon as its function is called, so the entry is already under
    // way when it arrives here and is moved into the base. The host given here must be the one
    // whose window the entry was called with, since that window is handed to the base along with
    // the task.
    Dialog(QCoro::Task<> entry, Host &host)
        : velmora::test::OpenedRecordDialog<Fields>(std::move(entry), &host.window)
    {
    }
};

// A field without an error reads as an empty string, so comparing the result with QString() checks
// that the field shows nothing.
QString errorOf(const CorvaneTextField *field)
{
    return field->errorText().value_or(QString());
}

// The branch number is left unset on purpose: the closing test relies on the edit dialog showing
// it as "0". The same test later types "Calle 2" back in to match the address stored here.
BranchesStruct storedBranch()
{
    BranchesStruct branch;
    branch.setBranchId(QStringLiteral("branch-9"));
    branch.setBranchName(QStringLiteral("Norte"));
    branch.setAddress(QStringLiteral("Calle 2"));
    return branch;
}

} // namespace

// Qt Test calls each private slot in declaration order. Each test builds its own backend and host,
// so prompts and recorded writes start afresh; only process-wide things such as the time zone, the
// application style and the clipboard carry over.
class TestBranchSetupDialogs final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the tests. In a POSIX zone string the number is what is added to local
        // time to reach UTC, so "ART3" is three hours behind UTC, with no daylight saving. This
        // frees the tests from the machine's own zone, and tzset makes the C library read the new
        // value.
        qputenv("TZ", "ART3");
        tzset();
    }

    // The branch dialog opened from its request is made where it stays, the card under the
    // window's overlay and the fields under the card: no widget of it is moved, and so styled
    // again, once made.
    void branchDialogMadeWhereItStays_data()
    {
        // Qt Test pairs this function with the test of the same name without "_data" and runs that
        // test once per row. The column name must match the variable fetched there.
        QTest::addColumn<bool>("editing");
        QTest::newRow("create") << false;
        QTest::newRow("edit") << true;
    }
    void branchDialogMadeWhereItStays()
    {
        QFETCH(bool, editing);
        appStyle::install(*qApp);
        SetupBackend backend;
        Host host;
        // Created before the dialog is opened, so that the making of the dialog falls within what
        // it watches.
        velmora::test::RestyleCounter counter;
        bool done = false;
        // The lambda is kept in a named variable because a coroutine lambda reaches its captures
        // through the closure object. Called as a temporary, it would leave the coroutine with
        // dangling references after its first suspension.
        const auto open = [&]() -> QCoro::Task<> {
            co_await CrudBranchWidget::openAndWait(*backend.session, &host.window,
                                                   editing ? std::optional(storedBranch()) : std::nullopt);
            done = true;
        };
        QCoro::Task<> running = open();
        RecordDialogFrame *frame = shown<RecordDialogFrame>(&host.window);
        QVERIFY(frame);
        // The checks come after the window is exposed, so a move or a restyle caused by showing
        // the dialog counts as well as one from building it.
        QVERIFY(QTest::qWaitForWindowExposed(&host.window, velmora::test::kPatience));
        QCOMPARE(counter.movedIn(frame), QStringList());
        QCOMPARE(counter.restyledIn(frame), QStringList());
        // Closing lets the coroutine run to its end. The wait for done matters because the
        // coroutine refers to locals of this test, which must not go out of scope while it is
        // suspended.
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(done);
    }

    // "Crear Sucursal": the name speaks first, the number and the address only once it passes;
    // the number keeps only digits, typed or pasted, and a number too large says so; the switch
    // asks the backend for sample data.
    void branchChecksInOrder()
    {
        SetupBackend backend;
        Host host;
        Dialog<CrudBranchWidget> dialog(
            CrudBranchWidget::openAndWait(*backend.session, &host.window, std::nullopt), host);
        CrudBranchWidget *fields = dialog.fields;
        QCOMPARE(dialog.frame->title(), QStringLiteral("Crear Sucursal"));
        QCOMPARE(dialog.frame->mainButton()->text(), QStringLiteral("Crear Sucursal"));
        // Without a record there is nothing to delete, so the frame has no delete button, while
        // the sample-data switch exists only in this creating form.
        QVERIFY(!dialog.frame->deleteButton());
        QVERIFY(fields->populateSwitch());

        press(dialog.frame->mainButton());
        QTRY_COMPARE(errorOf(fields->nameField()), QStringLiteral("Campo requerido"));
        // The press with all fields empty marks the name alone. Once its error has appeared, the
        // other two are read without waiting, since the same press decided them.
        QCOMPARE(errorOf(fields->numberField()), QString());
        QCOMPARE(errorOf(fields->addressField()), QString());

        typeInto(fields->nameField(), QStringLiteral("Sur"));
        press(dialog.frame->mainButton());
        // With the name filled, the number and the address are checked together, so one press
        // marks both and clears the name's error.
        QTRY_COMPARE(errorOf(fields->numberField()), QStringLiteral("Campo requerido"));
        QCOMPARE(errorOf(fields->addressField()), QStringLiteral("Campo requerido"));
        QCOMPARE(errorOf(fields->nameField()), QString());

        typeInto(fields->numberField(), QStringLiteral("a1-b2"));
        // The letters and the dash are dropped and the digits kept in order: "a1-b2" leaves "12".
        QCOMPARE(fields->numberField()->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("x3y4"));
        // Pasting inserts at the cursor, which sits after "12", and goes through the same filter:
        // "x3y4" adds "34", giving "1234".
        fields->numberField()->lineEdit()->paste();
        QCOMPARE(fields->numberField()->text(), QStringLiteral("1234"));
        // A number stops at a branch number's bound, and says it.
        typeInto(fields->numberField(), QStringLiteral("99999999999999999999"));
        // Typing replaces the earlier "1234". Eighteen nines are still below
        // 9,223,372,036,854,775,807, but a nineteenth would make 9,999,999,999,999,999,999, so it
        // and the ones after it are refused and the text stays at eighteen.
        QCOMPARE(fields->numberField()->text(), QString(18, u'9'));
        // This message is a notice, apart from the field's error, and it appears while typing,
        // without a press of the main button.
        QCOMPARE(fields->numberField()->noticeText().value_or(QString()),
                 QStringLiteral("El número no puede superar 9,223,372,036,854,775,807."));
        typeInto(fields->addressField(), QStringLiteral("Calle 1"));
        // Both refused presses must have ended in the checks, without a request reaching the
        // backend.
        QVERIFY(backend.writes().isEmpty());

        typeInto(fields->numberField(), QStringLiteral("004"));
        QTest::mouseClick(fields->populateSwitch(), Qt::LeftButton);
        QVERIFY(fields->populateSwitch()->isOn());
        press(dialog.frame->mainButton());
        QTRY_COMPARE(dialog.finished.size(), 1);
        const RecordedRequest post = backend.lastWrite("POST", QStringLiteral("/BRANCHES"));
        // The switch travels as a request header, not as part of the body.
        QCOMPARE(post.header("populate"), QByteArray("true"));
        // "004" is sent as the JSON number 4, without its leading zeros or quotes. The check also
        // expects branch_number to be the last key of the body.
        QVERIFY(post.compactBody().endsWith("\"branch_number\":4}"));
    }

    // Closing asks only when something typed differs from what the dialog opened with; "Cancelar"
    // keeps the dialog and what was typed.
    void closingAsksOnlyWhenSomethingChanged()
    {
        // The three blocks share this backend, so the list of questions adds up across them: none
        // after the first, one after the second and still one after the third. Each block's dialog
        // is destroyed before the next opens.
        SetupBackend backend;
        Host host;
        {
            // A new branch with only the sample-data switch on closes at once.
            Dialog<CrudBranchWidget> dialog(
                CrudBranchWidget::openAndWait(*backend.session, &host.window, std::nullopt), host);
            QTest::mouseClick(dialog.fields->populateSwitch(), Qt::LeftButton);
            QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
            QTRY_COMPARE(dialog.finished.size(), 1);
            QVERIFY(backend.session.prompts.questions.isEmpty());
        }
        {
            // A branch without a number opens with 0 and closes at once; a changed address asks.
            Dialog<CrudBranchWidget> dialog(
                CrudBranchWidget::openAndWait(*backend.session, &host.window, storedBranch()), host);
            QCOMPARE(dialog.frame->title(), QStringLiteral("Editar Sucursal"));
            QVERIFY(!dialog.fields->populateSwitch());
            QCOMPARE(dialog.fields->numberField()->text(), QStringLiteral("0"));
            typeInto(dialog.fields->addressField(), QStringLiteral("Calle 3"));
            // False stands for "Cancelar". It stays set for the closes that follow, so an
            // unexpected question there would keep the dialog open and the wait for its end would
            // fail.
            backend.session.prompts.confirmAnswer = false;
            QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
            QTRY_COMPARE(backend.session.prompts.questions.size(), 1);
            QCOMPARE(backend.session.prompts.questions.first().title,
                     QStringLiteral("Hay información sin guardar"));
            QCOMPARE(backend.session.prompts.questions.first().text,
                     QStringLiteral("¿Quieres salir de todos modos?"));
            QCOMPARE(dialog.finished.size(), 0);
            QCOMPARE(dialog.fields->addressField()->text(), QStringLiteral("Calle 3"));
            // Putting the stored address back makes the dialog unchanged again: the current values
            // are compared with the opening ones, so an edit that was undone does not count. The
            // close goes through and the number of questions stays at one.
            typeInto(dialog.fields->addressField(), QStringLiteral("Calle 2"));
            QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
            QTRY_COMPARE(dialog.finished.size(), 1);
            QCOMPARE(backend.session.prompts.questions.size(), 1);
        }
        {
            // Table 7 reading "007" is unchanged; emptied it asks.
            TablesStruct table;
            table.setTableId(QStringLiteral("t1"));
            table.setTableNumber(7);
            Dialog<CrudTableWidget> dialog(
                CrudTableWidget::openAndWait(*backend.session, &host.window, table), host);
            QCOMPARE(dialog.frame->title(), QStringLiteral("Editar mesa"));
            QCOMPARE(dialog.frame->deleteButton()->text(), QStringLiteral("Eliminar mesa"));
            // The letter is dropped, leaving "007". It differs from the opening text but means the
            // same number, 7, so closing does not ask.
            typeInto(dialog.fields->numberField(), QStringLiteral("0a07"));
            QCOMPARE(dialog.fields->numberField()->text(), QStringLiteral("007"));
            QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
            QTRY_COMPARE(dialog.finished.size(), 1);
            QCOMPARE(backend.session.prompts.questions.size(), 1);
        }
    }

    // The delete asks "Eliminar" / "¿Estás seguro?"; a refusal sends nothing and keeps the
    // dialog, a confirmation deletes and closes it.
    void deleteAsksFirst()
    {
        SetupBackend backend;
        Host host;
        PaymentMethodsStruct method;
        method.setPaymentMethodId(QStringLiteral("method-4"));
        method.setPaymentMethodName(QStringLiteral("Vale"));
        Dialog<CrudPaymentMethodWidget> dialog(
            CrudPaymentMethodWidget::openAndWait(*backend.session, &host.window, method), host);
        QCOMPARE(dialog.frame->title(), QStringLiteral("Editar Método de pago"));
        QCOMPARE(dialog.frame->mainButton()->text(), QStringLiteral("Guardar cambios"));
        QCOMPARE(dialog.frame->deleteButton()->text(), QStringLiteral("Eliminar Método de pago"));
        backend.session.prompts.confirmAnswer = false;
        press(dialog.frame->deleteButton());
        QTRY_COMPARE(backend.session.prompts.questions.size(), 1);
        QCOMPARE(backend.session.prompts.questions.first().title, QStringLiteral("Eliminar"));
        QCOMPARE(backend.session.prompts.questions.first().text, QStringLiteral("¿Estás seguro?"));
        // The refused delete has run to its end.
        QTRY_VERIFY(!dialog.frame->deleteButton()->isLoading());
        // Read only after the button has stopped loading, because a request sent after the answer
        // would otherwise be missed.
        QVERIFY(backend.writes().isEmpty());
        QCOMPARE(dialog.finished.size(), 0);
        backend.session.prompts.confirmAnswer = true;
        press(dialog.frame->deleteButton());
        QTRY_COMPARE(dialog.finished.size(), 1);
        // The whole list is compared, so this also proves that the refused attempt and the
        // confirmed one together sent a single request.
        QCOMPARE(backend.writes(), QStringList{QStringLiteral("DELETE /PAYMENT_METHODS")});
    }

    // The boxes show "--:--" until a time is picked; a dismissed picker changes nothing; a new
    // shift without its closing time is told so.
    void shiftTimesArePicked()
    {
        SetupBackend backend;
        Host host;
        Dialog<CrudShiftsWidget> dialog(
            CrudShiftsWidget::openAndWait(*backend.session, &host.window, std::nullopt), host);
        CrudShiftsWidget *fields = dialog.fields;
        QCOMPARE(dialog.frame->title(), QStringLiteral("Crear Turno"));
        QCOMPARE(fields->startBox()->text(), QStringLiteral("--:--"));
        QCOMPARE(fields->endBox()->text(), QStringLiteral("--:--"));

        QTest::mouseClick(fields->startBox(), Qt::LeftButton);
        CvTimePicker *picker = shown<CvTimePicker>(&host.window);
        QVERIFY(picker);
        picker->timeEdit()->setTime(QTime(22, 15));
        press(picker->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")));
        // The first picker must be gone before the second box is pressed, or the next search of
        // the window could return the old one.
        QVERIFY(gone<CvTimePicker>(&host.window));
        QTRY_COMPARE(fields->startBox()->text(), QStringLiteral("22:15"));

        QTest::mouseClick(fields->endBox(), Qt::LeftButton);
        picker = shown<CvTimePicker>(&host.window);
        QVERIFY(picker);
        // Escape dismisses the picker without a time, so the closing box keeps its placeholder and
        // the save below has exactly that to complain about.
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(gone<CvTimePicker>(&host.window));
        QCOMPARE(fields->endBox()->text(), QStringLiteral("--:--"));

        typeInto(fields->nameField(), QStringLiteral("Noche"));
        press(dialog.frame->mainButton());
        // The missing closing time is reported through the error prompt, not under a field. Errors
        // and questions are recorded separately, so this one does not add to the count of
        // questions checked at the end.
        QTRY_COMPARE(backend.session.prompts.errors.size(), 1);
        QCOMPARE(backend.session.prompts.errors.first().text,
                 QStringLiteral("Debe elegir una hora de cierre para el turno."));
        QVERIFY(backend.writes().isEmpty());
        // The picked time is no unsaved input; the name is.
        backend.session.prompts.confirmAnswer = true;
        QTest::mouseClick(dialog.frame->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog.finished.size(), 1);
        QCOMPARE(backend.session.prompts.questions.size(), 1);
    }

    // A created sector goes on in its own dialog, with the note and the way into its table map;
    // closing that one closes the creating dialog under it too. The description grows from two
    // lines to five.
    void createdSectorOpensAgain()
    {
        SetupBackend backend;
        Host host;
        registerScreens(*backend.session, &host.window);
        // Stands in for the table map with a line of text, so that opening it is recorded as
        // "map:sector-8 editing" for a sector with that id in editing mode.
        backend.screens.on<TableMapFullscreenRequest>([](const TableMapFullscreenRequest &r) {
            return QStringLiteral("map:") + r.sectorId +
                   (r.isEditing ? QStringLiteral(" editing") : QString());
        });
        // The backend's answer to the creation. Its sector id is what the second dialog later
        // passes to the table map, and its name and description match what is typed below.
        backend.bodies.insert(
            QStringLiteral("POST /SECTORS"),
            "[{\"sector_id\":\"sector-8\",\"branch_id\":\"branch-1\",\"sector_name\":\"Patio\","
            "\"description\":\"Mesas del fondo\"}]");
        bool closed = false;
        // Opened through the session's requests instead of the Dialog helper, since two dialogs
        // follow from one request. The last callback sets closed only when the whole request has
        // ended.
        runBusyAction(
            &host.window,
            [&backend]() -> QCoro::Task<> {
                // The request is a local of the coroutine, so it lives in the coroutine's frame
                // and stays valid while the dialog is awaited.
                CrudSectorRequest create;
                co_await backend.session->requests().open(create);
            },
            [&closed] { closed = true; });

        CrudSectorWidget *creating = shown<CrudSectorWidget>(&host.window);
        QVERIFY(creating);
        QCOMPARE(creating->note()->text(),
                 QStringLiteral("Luego de crear el sector podrás editar el mapa de mesas."));
        // The table map needs an existing sector, so its button is absent until the sector has
        // been created.
        QVERIFY(!creating->tableMapButton());
        CorvaneTextField *description = creating->descriptionField();
        const int twoLines = description->textEdit()->height();
        typeInto(description, QStringLiteral("Mesas del fondo"));
        // Eight returns after one line of text make nine lines, well past the limit, so the box
        // reaches its greatest height.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(description->textEdit(), Qt::Key_Return);
        QTRY_VERIFY(description->textEdit()->height() > twoLines);
        const int fiveLines = description->textEdit()->height();
        // A tenth line must leave the height as it is, which shows that growth has stopped. Typing
        // a single line afterwards brings the box back to its two-line minimum.
        QTest::keyClick(description->textEdit(), Qt::Key_Return);
        QCOMPARE(description->textEdit()->height(), fiveLines);
        typeInto(description, QStringLiteral("Mesas del fondo"));
        QTRY_COMPARE(description->textEdit()->height(), twoLines);

        typeInto(creating->nameField(), QStringLiteral("Patio"));
        // The fields widget is a direct child of its frame, which is how the test reaches the
        // buttons here and for the second dialog.
        auto *creatingFrame = qobject_cast<RecordDialogFrame *>(creating->parentWidget());
        QVERIFY(creatingFrame);
        press(creatingFrame->mainButton());

        CrudSectorWidget *editing = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Both dialogs are of the same type and the creating one stays under the new one,
                // so the search takes the last shown and repeats until it is a different widget.
                editing = lastShown<CrudSectorWidget>(&host.window);
                return editing && editing != creating;
            },
            velmora::test::kPatience));
        auto *editingFrame = qobject_cast<RecordDialogFrame *>(editing->parentWidget());
        QCOMPARE(editingFrame->title(), QStringLiteral("Editar Sector"));
        QCOMPARE(editing->nameField()->text(), QStringLiteral("Patio"));
        QCOMPARE(editing->descriptionField()->text(), QStringLiteral("Mesas del fondo"));
        QCOMPARE(editing->note()->text(),
                 QStringLiteral("Los cambios al editar el mapa de mesas se guardan de manera automatica."));
        QCOMPARE(editingFrame->deleteButton()->text(), QStringLiteral("Eliminar sector"));
        press(editing->tableMapButton());
        QTRY_COMPARE(backend.screens.opened, QStringList{QStringLiteral("map:sector-8 editing")});

        // Only the upper dialog is closed by hand. The request ends once the creating dialog has
        // closed as well, and the next check confirms that no sector dialog is left in the window.
        QTest::mouseClick(editingFrame->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(closed);
        QVERIFY(gone<CrudSectorWidget>(&host.window));
        // The creating dialog held typed text, but that text was saved, so it closes without
        // asking about unsaved input.
        QVERIFY(backend.session.prompts.questions.isEmpty());
    }
};

// The class is declared with Q_OBJECT inside a .cpp file, so the moc output has to be included
// here, after the class definition.
VELMORA_TEST(TestBranchSetupDialogs)
#include "tst_branch_setup_dialogs.moc"
