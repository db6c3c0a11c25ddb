// The simple-order settings dialog through its widgets: its texts, choosing and saving both
// defaults, the question when closing with a change, a stored register no longer offered, lists
// that follow the application state and the manual's page behind the help icon.
#include "app_screens.h"
#include "app_state.h"
#include "backend/app_settings.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "screens/settings/config_simple_order_widget.h"
#include "session/cv_session.h"
#include "settings/simple_order_model/settings_fixture.h"
#include "state/secure_store.h"
#include "support/dialog_over_window.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "ui/help/web_view_widget.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QLabel>
#include <QTest>

using namespace simple_settings_test;
using velmora::test::press;
using velmora::test::runSync;
using velmora::test::TestSession;

namespace {

// The simple-order settings dialog, opened over a window of its own.
struct OpenDialog : velmora::test::DialogOverWindow {
    explicit OpenDialog(TestSession &session)
        : DialogOverWindow(
              [&session](QWidget *window) { return ConfigSimpleOrderWidget::openAndWait(*session, window); }),
          view(window.findChild<ConfigSimpleOrderWidget *>()), frame(window.findChild<RecordDialogFrame *>())
    {
    }

    ConfigSimpleOrderWidget *view = nullptr;
    RecordDialogFrame *frame = nullptr;
};

// The manual's address set, so that the dialog offers its help.
void withManual(CvSession &session)
{
    AppSettings settings;
    settings.setValue(QStringLiteral("manualUrl"), QStringLiteral("https://docs.example/manual"));
    session.setSettings(settings);
}

void storeDefaults(CvAppState &state, const QString &cashRegister, const QString &method)
{
    state.updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
        preferences.setDefaultCashRegisterId(cashRegister);
        preferences.setDefaultPaymentMethodId(method);
    });
}

} // namespace

class TestConfigSimpleOrderDialog final : public QObject
{
    Q_OBJECT

private slots:
    // A first configuration: both boxes on their hints, a register and a method chosen,
    // "Guardar cambios" stores both ids, closes, and the ids survive a restart.
    void chooseAndSave()
    {
        TestSession session;
        withManual(*session);
        standardCache(session->appState());
        OpenDialog dialog(session);
        QVERIFY(dialog.view && dialog.frame);
        QCOMPARE(dialog.frame->title(), QStringLiteral("Configurar órdenes simples"));
        QVERIFY(dialog.frame->helpButton());
        QCOMPARE(dialog.frame->mainButton()->text(), QStringLiteral("Guardar cambios"));
        QVERIFY(!dialog.frame->deleteButton());
        QCOMPARE(
            dialog.view->findChild<QLabel *>(QStringLiteral("introText"))->text(),
            QStringLiteral("Para usar las órdenes simples, solo debes elegir la caja y el método de pago "
                           "por defecto."));
        QCOMPARE(dialog.view->infoCard()->message(),
                 QStringLiteral("Si quieres elegir entre diferentes cajas y añadir varios métodos de pago al "
                                "finalizar cada orden, debes optar por las órdenes completas."));
        CorvaneDropDown *registers = dialog.view->registerDropDown();
        CorvaneDropDown *methods = dialog.view->methodDropDown();
        QCOMPARE(registers->displayedText(), QStringLiteral("Caja"));
        QCOMPARE(methods->displayedText(), QStringLiteral("Método de Pago"));
        // Top to bottom: the text, the register box, the method box, the information card.
        QVERIFY(registers->y() < methods->y() && methods->y() < dialog.view->infoCard()->y());

        registers->pick(QStringLiteral("back"));
        methods->pick(QStringLiteral("card"));
        QCOMPARE(registers->displayedText(), QStringLiteral("Caja back"));
        QCOMPARE(methods->displayedText(), QStringLiteral("Método card"));
        press(dialog.frame->mainButton());
        QTRY_VERIFY(dialog.done);
        QVERIFY(session.prompts.questions.isEmpty());
        QCOMPARE(session->appState().userPreferences().defaultCashRegisterId(), QStringLiteral("back"));
        QCOMPARE(session->appState().userPreferences().defaultPaymentMethodId(), QStringLiteral("card"));

        runSync(session.store->whenIdle());
        CvAppState restarted(*session.store);
        runSync(restarted.initializePersistedState());
        QCOMPARE(restarted.userPreferences().defaultCashRegisterId(), QStringLiteral("back"));
        QCOMPARE(restarted.userPreferences().defaultPaymentMethodId(), QStringLiteral("card"));
    }

    // A changed choice: the close control asks; "no" keeps the dialog with the choice, "yes"
    // closes it and nothing is stored. Choosing the stored option again asks nothing.
    void closingWithAChangeAsks()
    {
        TestSession session;
        standardCache(session->appState());
        storeDefaults(session->appState(), QStringLiteral("front"), QStringLiteral("cash"));
        OpenDialog dialog(session);
        QVERIFY(dialog.view);
        QCOMPARE(dialog.view->registerDropDown()->displayedText(), QStringLiteral("Caja front"));
        QCOMPARE(dialog.view->methodDropDown()->displayedText(), QStringLiteral("Método cash"));
        dialog.view->registerDropDown()->pick(QStringLiteral("back"));

        session.prompts.confirmAnswer = false;
        press(dialog.frame->closeButton());
        QTRY_COMPARE(session.prompts.questions.size(), 1);
        QCOMPARE(session.prompts.questions.first().title, QStringLiteral("Hay información sin guardar"));
        QCOMPARE(session.prompts.questions.first().text, QStringLiteral("¿Quieres salir de todos modos?"));
        velmora::test::settle();
        QVERIFY(!dialog.done);
        QCOMPARE(dialog.view->registerDropDown()->displayedText(), QStringLiteral("Caja back"));

        session.prompts.confirmAnswer = true;
        QTest::keyClick(dialog.frame, Qt::Key_Escape);
        QTRY_VERIFY(dialog.done);
        QCOMPARE(session.prompts.questions.size(), 2);
        QCOMPARE(session->appState().userPreferences().defaultCashRegisterId(), QStringLiteral("front"));
    }

    void closingWithoutAChangeAsksNothing()
    {
        TestSession session;
        standardCache(session->appState());
        storeDefaults(session->appState(), QStringLiteral("front"), QStringLiteral("cash"));
        OpenDialog dialog(session);
        QVERIFY(dialog.view);
        dialog.view->registerDropDown()->pick(QStringLiteral("back"));
        dialog.view->registerDropDown()->pick(QStringLiteral("front"));
        press(dialog.frame->closeButton());
        QTRY_VERIFY(dialog.done);
        QVERIFY(session.prompts.questions.isEmpty());
    }

    // A register that is gone from the simple sector shows the hint, and a save that changes
    // only the method keeps it stored.
    void aStaleRegisterShowsTheHintAndStays()
    {
        TestSession session;
        standardCache(session->appState());
        storeDefaults(session->appState(), QStringLiteral("hall"), QStringLiteral("cash"));
        OpenDialog dialog(session);
        QVERIFY(dialog.view);
        QVERIFY(dialog.view->registerDropDown()->showsHint());
        QCOMPARE(dialog.view->registerDropDown()->displayedText(), QStringLiteral("Caja"));
        dialog.view->methodDropDown()->pick(QStringLiteral("card"));
        press(dialog.frame->mainButton());
        QTRY_VERIFY(dialog.done);
        QCOMPARE(session->appState().userPreferences().defaultCashRegisterId(), QStringLiteral("hall"));
        QCOMPARE(session->appState().userPreferences().defaultPaymentMethodId(), QStringLiteral("card"));
    }

    // A register added to the simple sector while the dialog is open is offered at the next
    // change notification, and the choice made before stays.
    void theListsFollowTheState()
    {
        TestSession session;
        standardCache(session->appState());
        OpenDialog dialog(session);
        QVERIFY(dialog.view);
        dialog.view->methodDropDown()->pick(QStringLiteral("card"));
        session->appState().update([&] {
            session->appState().updateCacheManagerStruct([](CacheManagerStruct &cache) {
                QList<CashRegistersStruct> registers = cache.cashRegisters();
                CashRegistersStruct added;
                added.setCashRegisterId(QStringLiteral("new"));
                added.setCashRegisterName(QStringLiteral("Caja nueva"));
                added.setBranchId(QStringLiteral("b1"));
                added.setSectorId(QStringLiteral("quick"));
                registers << added;
                cache.setCashRegisters(registers);
            });
        });
        CorvaneDropDown *registers = dialog.view->registerDropDown();
        registers->pick(QStringLiteral("new"));
        QCOMPARE(registers->displayedText(), QStringLiteral("Caja nueva"));
        QCOMPARE(dialog.view->methodDropDown()->displayedText(), QStringLiteral("Método card"));
        // The replaced box is gone from sight: two boxes show.
        int showing = 0;
        for (CorvaneDropDown *box : dialog.view->findChildren<CorvaneDropDown *>())
            showing += box->isHidden() ? 0 : 1;
        QCOMPARE(showing, 2);
    }

    // The help icon opens the manual's page on simple orders over the window.
    void helpOpensTheManualPage()
    {
        TestSession session;
        withManual(*session);
        standardCache(session->appState());
        OpenDialog dialog(session);
        registerScreens(*session, &dialog.window);
        QVERIFY(dialog.frame);
        press(dialog.frame->helpButton());
        WebViewWidget *page = nullptr;
        QTRY_VERIFY((page = dialog.window.findChild<WebViewWidget *>()));
        QVERIFY2(page->url().endsWith(QStringLiteral("/menu/ordenes/ordenes-simples")),
                 qPrintable(page->url()));
    }
};

VELMORA_TEST(TestConfigSimpleOrderDialog)
#include "tst_config_simple_order_dialog.moc"
