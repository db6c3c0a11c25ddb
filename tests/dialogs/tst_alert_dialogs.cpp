/*
 * Checks the alert dialogs in two ways: built directly, for their texts and buttons, and opened
 * through a session's prompts, for what closes them and what they answer. In the second way
 * WindowPrompts ties a session to a host that draws over a test window. A prompt call returns a
 * task, openOverlay waits for the overlay it brings up, simulated presses and keys act on that
 * overlay, and runSync then collects the result. The task has to be held while the test acts,
 * because waiting for it first would block on an answer that only the test can give.
 */
#include "kit/cv_button_widget.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_snack_bar.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/alert_dialogs/confirmation_dialog_widget.h"
#include "ui/alert_dialogs/delete_dialog_widget.h"
#include "ui/alert_dialogs/delete_secure_dialog_widget.h"
#include "ui/alert_dialogs/error_dialog_widget.h"
#include "ui/alert_dialogs/permission_denied_widget.h"
#include "ui/alert_dialogs/widget_dialog_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// Selects the dialog a table row is about. It is declared as a metatype below so that it can be a
// test data column.
enum class Kind { confirmation, deletion, secureDeletion };

// Collects the button labels in the order findChildren meets them, so the lists the tests compare
// with also fix the order of the buttons. A button that shows no text adds an empty string and
// still counts.
QStringList buttonTexts(const QWidget *dialog)
{
    QStringList texts;
    for (const CvButtonWidget *button : dialog->findChildren<CvButtonWidget *>())
        texts << button->shownText().value_or(QString());
    return texts;
}

// Builds the dialog without a parent, so the returned pointer is its only owner. The word matters
// for secureDeletion alone; the other two kinds ignore it.
std::unique_ptr<AlertDialogCard> makeDialog(Kind kind, const QString &title, const QString &description,
                                            const QString &word)
{
    switch (kind) {
    case Kind::confirmation:
        return std::make_unique<ConfirmationDialogWidget>(title, description);
    case Kind::deletion:
        return std::make_unique<DeleteDialogWidget>(title, description);
    case Kind::secureDeletion:
        return std::make_unique<DeleteSecureDialogWidget>(title, description, word);
    }
    // Reached only by a value outside the enumeration, since the switch returns for all three
    // kinds.
    return {};
}

// A shown window to open the overlays over.
std::unique_ptr<QWidget> makeWindow()
{
    auto window = std::make_unique<QWidget>();
    // Wider than the 500 pixels a card may take, so the width check in longTextsWrapInsideTheCard
    // measures the card's own limit and not the window's.
    window->resize(900, 700);
    window->show();
    return window;
}

// A session whose prompts are the widget dialogs drawn over `window`, as the application's are.
struct WindowPrompts {
    // The host is built from the session and then handed back to it as its prompts, so the two
    // refer to each other until the destructor breaks the link.
    explicit WindowPrompts(QWidget *window) : host(window, *session) { session->setPrompts(&host); }
    // Runs before the members are destroyed, so the session does not keep a pointer to a host that
    // is already gone.
    ~WindowPrompts() { session->setPrompts(nullptr); }
    WindowPrompts(const WindowPrompts &) = delete;
    WindowPrompts &operator=(const WindowPrompts &) = delete;

    CvPrompts &prompts() const { return session->prompts(); }

    // Has to stay above host: members are built in this order, and host takes a reference to the
    // session. They are destroyed in reverse, so the host goes first.
    velmora::test::TestSession session;
    WidgetDialogHost host;
};

// Runs the event loop until the window has a visible overlay or kPatience is over. The wait's own
// result is dropped, so a timeout is not reported here; with no overlay found the return is null,
// which is why callers check the pointer before they use it.
CvModalOverlay *openOverlay(QWidget *window)
{
    CvModalOverlay *overlay = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            overlay = window->findChild<CvModalOverlay *>();
            return overlay && overlay->isVisible();
        },
        velmora::test::kPatience);
    return overlay;
}

// Types text key by key; QTest::keyClicks handles ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code is Qt::Key_unknown because the input field takes the character from the
        // event's text, which lets "ú" through as well as plain letters.
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Searches the whole tree below root by object name and returns null if no button has it.
CvButtonWidget *buttonNamed(QWidget *root, const char *name)
{
    return root->findChild<CvButtonWidget *>(QLatin1String(name));
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template and has to be
// used at global scope.
Q_DECLARE_METATYPE(Kind)

class TestAlertDialogs final : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("word");
        // A null word for the rows whose dialog does not ask for one.
        const QString none;
        QTest::newRow("sign out") << Kind::confirmation << "Cerrar sesión"
                                  << "¿Realmente quiere cerrar sesión?" << none;
        QTest::newRow("unsaved") << Kind::confirmation << "Hay información sin guardar"
                                 << "¿Quieres salir de todos modos?" << none;
        QTest::newRow("unsent") << Kind::confirmation << "Hay información sin enviar"
                                << "¿Quieres volver al menú de ingreso de todos modos?" << none;
        QTest::newRow("unlink client") << Kind::confirmation << "Desvincular cliente"
                                       << "¿Quieres desvincular al cliente de esta orden?" << none;
        QTest::newRow("unsaved items")
            << Kind::confirmation << "¡Hay datos sin guardar!"
            << "Los productos no se guardaron en la base de datos, si continúa la información se perderá."
            << none;
        QTest::newRow("cancel item") << Kind::confirmation << "Cancelar Sub-Orden item"
                                     << "¿Estás seguro que quieres cancelar el Sub-Orden item?" << none;
        QTest::newRow("delete") << Kind::deletion << "Eliminar"
                                << "¿Estás seguro?" << none;
        QTest::newRow("cancel order") << Kind::deletion << "Cancelar orden"
                                      << "¿Estás seguro que quieres cancelar la orden?" << none;
        QTest::newRow("cancel sub-order")
            << Kind::deletion << "Cancelar Sub-Orden"
            << "¿Estás seguro que quieres cancelar la Sub-Orden? Esto cancelará también "
               "todos los items de la Sub-Orden."
            << none;
        QTest::newRow("reset values")
            << Kind::secureDeletion << "Restablecer valores"
            << "Se restablecerán los valores de todos los datos asociados de la empresa y no "
               "se podrán recuperar."
            << "Restablecer valores";
        QTest::newRow("delete branch")
            << Kind::secureDeletion << "Eliminar sucursal"
            << "Se eliminará todos los datos asociados de la sucursal actual y no se podrán "
               "recuperar."
            << "Eliminar sucursal";
        QTest::newRow("delete menu")
            << Kind::secureDeletion << "Eliminar menú"
            << "Se eliminará todos los datos asociados al menú de la sucursal actual y no se "
               "podrán recuperar."
            << "Eliminar menú";
        QTest::newRow("delete sales")
            << Kind::secureDeletion << "Eliminar ventas"
            << "Se eliminará todos los datos asociados a las ventas de la sucursal actual y "
               "no se podrán recuperar."
            << "Eliminar ventas";
    }
    void texts()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, word);
        // The dialog is not shown here; its labels and buttons are read straight from the child
        // widgets by object name.
        const auto dialog = makeDialog(kind, title, description, word);
        QCOMPARE(dialog->findChild<QLabel *>("title")->text(), title);
        QCOMPARE(dialog->findChild<QLabel *>("description")->text(), description);
        QCOMPARE(buttonTexts(dialog.get()), QStringList({"Confirmar", "Cancelar"}));
        // Only this kind has the prompt, the word and the input field, so looking for them in the
        // others would give null.
        if (kind == Kind::secureDeletion) {
            QCOMPARE(dialog->findChild<QLabel *>("confirmPrompt")->text(),
                     QStringLiteral("Para confirmar escribe: "));
            QCOMPARE(dialog->findChild<QLabel *>("confirmWord")->text(), word);
            QCOMPARE(dialog->findChild<QLabel *>("inputLabel")->text(),
                     QStringLiteral("Mensaje de confirmación"));
            QCOMPARE(dialog->findChild<QLineEdit *>()->placeholderText(), word);
        }
    }

    void secureDeleteEmptyWordShowsNotAvailable()
    {
        // With no word to type, the label falls back to "N/A" instead of staying blank.
        const DeleteSecureDialogWidget dialog(QStringLiteral("t"), QStringLiteral("d"), QString());
        QCOMPARE(dialog.findChild<QLabel *>("confirmWord")->text(), QStringLiteral("N/A"));
    }

    void permissionDeniedTexts()
    {
        const PermissionDeniedWidget notice;
        QCOMPARE(notice.title(), QStringLiteral("Permiso denegado"));
        QCOMPARE(notice.description(),
                 QStringLiteral("No tienes acceso a esta sección. Si consideras que es un error, "
                                "comunícate con soporte."));
        QCOMPARE(buttonTexts(&notice), QStringList({"Aceptar"}));
    }

    void errorDialogButtons_data()
    {
        QTest::addColumn<bool>("secondary");
        QTest::addColumn<QStringList>("buttons");
        // The second button's text and action are passed in this row too, so the flag alone
        // decides whether the button exists.
        QTest::newRow("without second button") << false << QStringList{"Aceptar"};
        QTest::newRow("second button above") << true << QStringList{"Configurar", "Aceptar"};
    }
    void errorDialogButtons()
    {
        QFETCH(bool, secondary);
        QFETCH(QStringList, buttons);
        const ErrorDialogWidget dialog(
            QStringLiteral("Órdenes simples no configuradas"),
            QStringLiteral(
                "Es necesario configurar una caja y un método de pago por defecto para usar las órdenes "
                "simples."),
            secondary, QStringLiteral("Configurar"), []() -> QCoro::Task<> { co_return; });
        QCOMPARE(buttonTexts(&dialog), buttons);
    }

    void secureDeleteNeedsExactWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("lower-case first letter") << "eliminar menú" << false;
        QTest::newRow("without accent") << "Eliminar menu" << false;
        // The test types the last character on its own, so here the field holds the exact word
        // until the blank arrives. The check must judge the text as it stands after the pause, and
        // must not trim it.
        QTest::newRow("trailing blank") << "Eliminar menú " << false;
        QTest::newRow("one character short") << "Eliminar men" << false;
        QTest::newRow("exact") << "Eliminar menú" << true;
    }
    void secureDeleteNeedsExactWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        const auto window = makeWindow();
        // Owned by the window through its parent, so the raw pointer is never deleted here.
        auto *dialog = new DeleteSecureDialogWidget(QStringLiteral("Eliminar menú"), QStringLiteral("d"),
                                                    QStringLiteral("Eliminar menú"), window.get());
        dialog->show();
        CvButtonWidget *confirm = dialog->confirmButton();
        // Nothing has been typed yet, so the button has to start out disabled.
        QVERIFY(!confirm->isEnabled());

        // Half a pause after the last key the check has not run yet, and a pause and a half after
        // it, it has. Where each timer falls beside the pause's own is set by when it starts, not
        // by how fast the machine runs: the half pause starts before the last key, which starts
        // the pause, so it is due first; the pause and a half starts after it, so it is due
        // after; and timers that are due fire in the order they are due, however late.
        const auto enabledAfter = [&](int ms, std::optional<bool> &seen) {
            auto *timer = new QTimer(dialog);
            timer->setTimerType(Qt::PreciseTimer);
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [&seen, confirm] { seen = confirm->isEnabled(); });
            timer->start(ms);
        };
        std::optional<bool> enabledAfterHalfAPause;
        std::optional<bool> enabledAfterAPauseAndAHalf;
        // Splits the text around its last character: for "Eliminar menú" this types "Eliminar
        // men", the 50 ms timer starts, "ú" follows, and the 150 ms timer starts. With a pause of
        // 100 ms the check falls due between the two.
        typeText(dialog->textController(), typed.chopped(1));
        enabledAfter(50, enabledAfterHalfAPause);
        typeText(dialog->textController(), typed.right(1));
        enabledAfter(150, enabledAfterAPauseAndAHalf);
        // For the rows that expect false this holds at once, because the button starts disabled.
        // Their real proof is the later timer in the else branch.
        QTRY_COMPARE(confirm->isEnabled(), enabled);
        if (enabled) {
            // The check waits for typing to pause, and not much longer.
            QVERIFY(enabledAfterHalfAPause.has_value());
            QVERIFY(!*enabledAfterHalfAPause);
            QTRY_VERIFY(enabledAfterAPauseAndAHalf.has_value());
            QVERIFY(*enabledAfterAPauseAndAHalf);
            // Removing one character from the exact word must disable the button again, so a match
            // is not remembered once the text changes.
            QTest::keyClick(dialog->textController(), Qt::Key_Backspace);
            QTRY_VERIFY(!confirm->isEnabled());
        } else {
            // Waits until the check has had its time to run, so that a button still disabled means
            // the text was refused and not merely unread.
            QTRY_VERIFY(enabledAfterAPauseAndAHalf.has_value());
            QVERIFY(!*enabledAfterAPauseAndAHalf);
            QVERIFY(!confirm->isEnabled());
        }
    }

    void sheetAnswers_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        // Three ways to refuse for three kinds give nine rows that answer false; the secure dialog
        // needs no typing for these.
        for (const Kind kind : {Kind::confirmation, Kind::deletion, Kind::secureDeletion}) {
            const QByteArray name = kind == Kind::confirmation ? "confirmation"
                                    : kind == Kind::deletion   ? "delete"
                                                               : "secure delete";
            QTest::newRow(name + ", Cancelar") << kind << "cancel" << false;
            QTest::newRow(name + ", press outside") << kind << "outside" << false;
            QTest::newRow(name + ", Escape") << kind << "escape" << false;
        }
        QTest::newRow("confirmation, Confirmar") << Kind::confirmation << "confirm" << true;
        QTest::newRow("delete, Confirmar") << Kind::deletion << "confirm" << true;
        QTest::newRow("secure delete, word typed, Confirmar") << Kind::secureDeletion << "confirm" << true;
        // Typing the right word only enables the button. The answer still comes from the button
        // pressed.
        QTest::newRow("secure delete, word typed, Cancelar")
            << Kind::secureDeletion << "type then cancel" << false;
    }
    void sheetAnswers()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, how);
        QFETCH(bool, answer);
        const auto window = makeWindow();
        WindowPrompts host(window.get());
        // A QCoro task starts running when it is called, so the sheet can open although the task
        // is not awaited until the end of the test.
        QCoro::Task<bool> task =
            kind == Kind::confirmation ? host.prompts().confirm("Cerrar sesión", "¿Seguro?")
            : kind == Kind::deletion
                ? host.prompts().confirmDelete("Eliminar", "¿Estás seguro?")
                : host.prompts().confirmSecureDelete("Eliminar ventas", "d", "Eliminar ventas");
        CvModalOverlay *sheet = openOverlay(window.get());
        QVERIFY(sheet);
        QCOMPARE(sheet->placement(), CvModalOverlay::Placement::BottomSheet);
        // The sheet sits at the bottom of the window.
        QCOMPARE(sheet->content()->geometry().bottom(), sheet->rect().bottom());

        // Confirmar stays disabled until the word is typed and the pause is over, and a press on a
        // disabled button would do nothing. The wait below therefore has to come before the click.
        if (kind == Kind::secureDeletion && (how == "confirm" || how == "type then cancel")) {
            auto *dialog = qobject_cast<DeleteSecureDialogWidget *>(sheet->content());
            typeText(dialog->textController(), QStringLiteral("Eliminar ventas"));
            QTRY_VERIFY(dialog->confirmButton()->isEnabled());
        }
        // A press outside is sent to the overlay itself at (10, 10), near the top left corner and
        // far from the sheet at the bottom. Whatever is not a named way falls through to Escape.
        if (how == "confirm")
            QTest::mouseClick(buttonNamed(sheet, "confirmButton"), Qt::LeftButton);
        else if (how == "cancel" || how == "type then cancel")
            QTest::mouseClick(buttonNamed(sheet, "cancelButton"), Qt::LeftButton);
        else if (how == "outside")
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::keyClick(sheet, Qt::Key_Escape);

        QCOMPARE(velmora::test::runSync(std::move(task)), answer);
        // The overlay may outlive the answer by a few turns of the event loop, so its removal is
        // polled for and not checked at once.
        QTRY_VERIFY(!window->findChild<CvModalOverlay *>());
    }

    void pressInsideSheetDoesNotClose()
    {
        const auto window = makeWindow();
        WindowPrompts host(window.get());
        auto task = host.prompts().confirm("Cerrar sesión", "¿Seguro?");
        CvModalOverlay *sheet = openOverlay(window.get());
        QVERIFY(sheet);
        // A label passes a press it does not use on to its parent, so the press could climb to the
        // overlay and count as one outside. The card has to keep that from closing the sheet.
        QTest::mouseClick(sheet->content()->findChild<QLabel *>("description"), Qt::LeftButton);
        // A close might only take effect later, so the test settles before it checks that the
        // sheet is still there.
        velmora::test::settle();
        QVERIFY(sheet->isVisible());
        QTest::mouseClick(buttonNamed(sheet, "confirmButton"), Qt::LeftButton);
        QVERIFY(velmora::test::runSync(std::move(task)));
    }

    void windowClosedUnderSheetAnswersNo()
    {
        auto window = makeWindow();
        WindowPrompts host(window.get());
        auto task = host.prompts().confirmDelete("Eliminar", "¿Estás seguro?");
        QVERIFY(openOverlay(window.get()));
        // Destroys the window, and the overlay with it, while the task is still waiting and the
        // host is still alive. The task has to end with a plain no; if it stayed suspended, its
        // caller would never go on.
        window.reset();
        QCOMPARE(velmora::test::runSync(std::move(task)), false);
    }

    void errorDialog_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }
    void errorDialog()
    {
        QFETCH(bool, dismissible);
        const auto window = makeWindow();
        WindowPrompts host(window.get());
        // Declared before the request and the task because the action keeps a reference to it.
        int secondaryRuns = 0;
        ErrorDialogRequest request;
        request.title = QStringLiteral("Órdenes simples no configuradas");
        request.description = QStringLiteral("Texto");
        request.dismissible = dismissible;
        request.showSecondaryButton = true;
        request.secondaryButtonText = QStringLiteral("Configurar");
        request.secondaryButtonAction = [&secondaryRuns]() -> QCoro::Task<> {
            ++secondaryRuns;
            co_return;
        };
        auto task = host.prompts().showError(request);
        CvModalOverlay *dialog = openOverlay(window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->placement(), CvModalOverlay::Placement::Centered);

        // The second button runs its action and leaves the dialog open.
        QTest::mouseClick(buttonNamed(dialog, "secondaryButton"), Qt::LeftButton);
        // Checked without waiting, so the action has to start within the click itself.
        QCOMPARE(secondaryRuns, 1);
        velmora::test::settle();
        QVERIFY(dialog->isVisible());

        if (dismissible) {
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            // Both a press outside and Escape are tried before the check, so either one closing
            // the dialog would fail it. Aceptar is then the way out.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
            QTest::keyClick(dialog, Qt::Key_Escape);
            velmora::test::settle();
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(buttonNamed(dialog, "acceptButton"), Qt::LeftButton);
        }
        // The task carries no value; what counts is that it ends after the press that closed the
        // dialog.
        velmora::test::runSync(std::move(task));
        QTRY_VERIFY(!window->findChild<CvModalOverlay *>());
    }

    // Escape closes what a press outside may close, and leaves the two views that block the
    // application open: the update-required view and the role selection card.
    void escapeClosesOnlyDismissibleOverlays_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("closes");
        QTest::newRow("error dialog") << "error" << true;
        QTest::newRow("non-dismissible error dialog") << "blocking error" << false;
        QTest::newRow("permission denied") << "permission" << true;
        QTest::newRow("update required") << "update" << false;
        QTest::newRow("role selection card") << "role" << false;
    }
    void escapeClosesOnlyDismissibleOverlays()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, closes);
        auto window = makeWindow();
        WindowPrompts host(window.get());
        ErrorDialogRequest request;
        request.title = QStringLiteral("Error");
        request.description = QStringLiteral("Texto");
        // Only the "error" row may be dismissed. "blocking error" uses the same request with the
        // flag off, and the other rows do not use the request at all.
        request.dismissible = prompt == QStringLiteral("error");
        // Picks the prompt by name. The two error rows share the last branch, and the branches all
        // have to yield the same task type.
        QCoro::Task<> task = prompt == QStringLiteral("permission") ? host.prompts().showPermissionDenied()
                             : prompt == QStringLiteral("update") ? host.prompts().showAccessBlocked("2.0.0")
                                                                  : prompt == QStringLiteral("role")
                                 ? [](CvPrompts &prompts) -> QCoro::Task<> {
            // chooseUserRole is awaited inside a small coroutine that drops its result, so this
            // branch becomes a task without a value like the others. The prompts come in as a
            // parameter and not as a capture, because the lambda object is gone after this
            // statement while the coroutine goes on.
            co_await prompts.chooseUserRole();
        }(host.prompts())
            : host.prompts().showError(request);
        // A QPointer turns null when the overlay is deleted, which is how the closing rows see it
        // go without touching a dead object.
        QPointer<CvModalOverlay> overlay = openOverlay(window.get());
        QVERIFY(overlay);
        // The key goes where the keyboard is, inside the overlay.
        QWidget *focused = QApplication::focusWidget();
        // Falls back to the overlay when nothing has the focus or the focus lies outside it, so
        // the key still reaches the overlay.
        QTest::keyClick(focused && overlay->isAncestorOf(focused) ? focused : overlay.data(), Qt::Key_Escape);
        if (closes) {
            velmora::test::runSync(std::move(task));
            QTRY_VERIFY(!overlay);
            return;
        }
        velmora::test::settle();
        QVERIFY(overlay && overlay->isVisible());
        // Only the window going away ends them.
        window.reset();
        // Returns only if losing the window ends the waiting task, so these two views and the
        // blocking error must not leave it suspended.
        velmora::test::runSync(std::move(task));
    }

    void permissionDeniedClosesOnAceptar()
    {
        const auto window = makeWindow();
        WindowPrompts host(window.get());
        auto task = host.prompts().showPermissionDenied();
        CvModalOverlay *dialog = openOverlay(window.get());
        QVERIFY(dialog);
        QTest::mouseClick(buttonNamed(dialog, "acceptButton"), Qt::LeftButton);
        velmora::test::runSync(std::move(task));
    }

    void longTextsWrapInsideTheCard()
    {
        // Eight characters repeated 80 times make 640, far more than one line of the card can
        // hold, and the same text serves as title and description.
        const QString longText = QString(QStringLiteral("palabra ")).repeated(80);
        const auto window = makeWindow();
        WindowPrompts host(window.get());
        auto task = host.prompts().confirm(longText, longText);
        CvModalOverlay *sheet = openOverlay(window.get());
        QVERIFY(sheet);
        QVERIFY(sheet->content()->width() <= 500);
        QVERIFY(sheet->content()->findChild<QLabel *>("title")->wordWrap());
        QVERIFY(sheet->content()->findChild<QLabel *>("description")->wordWrap());
        // Closes the sheet so that the task ends before the host and the window go out of scope.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCOMPARE(velmora::test::runSync(std::move(task)), false);
    }

    void snackBarReplacesAndHides()
    {
        const auto window = makeWindow();
        WindowPrompts host(window.get());
        host.prompts().showSnackBar({QStringLiteral("Subiendo archivo..."), 4000});
        QCOMPARE(CvSnackBar::current(window.get())->message(), QStringLiteral("Subiendo archivo..."));
        // Shown while the first message still has most of its 4000 ms left, so the new one must
        // replace it at once and not queue behind it. Its own 100 ms then run out, and current
        // becomes null.
        host.prompts().showSnackBar({QStringLiteral("¡Completado!"), 100});
        QCOMPARE(CvSnackBar::current(window.get())->message(), QStringLiteral("¡Completado!"));
        QTRY_VERIFY(!CvSnackBar::current(window.get()));
        host.prompts().showSnackBar({QStringLiteral("Otro"), 4000});
        // The check below does not wait, so hiding has to take effect at once; the 4000 ms are too
        // long for the message to have expired by itself.
        host.prompts().hideSnackBar();
        QVERIFY(!CvSnackBar::current(window.get()));
    }
};

VELMORA_TEST(TestAlertDialogs)
#include "tst_alert_dialogs.moc"
