// The simple-order defaults: the registers and payment methods offered, what a save stores
// (stale and empty choices included) and keeps across a restart, and when closing asks first.
#include "screens/settings/config_simple_order_model.h"
#include "session/cv_session.h"
#include "settings_fixture.h"
#include "state/secure_store.h"
#include "support/run_sync.h"
#include "support/test_main.h"

#include <QTest>

using namespace simple_settings_test;
using velmora::test::runSync;
using velmora::test::TestSession;

namespace {

// The ids come back in the order of the rows, with duplicates kept, so comparing against a list
// checks the order and number of the registers offered as well as which ones they are.
QStringList registerIds(const QList<CashRegistersStruct> &rows)
{
    QStringList ids;
    for (const CashRegistersStruct &row : rows)
        ids << row.cashRegisterId();
    return ids;
}

// Works like registerIds, for payment methods: a wrong order fails the comparison just as a wrong
// method does.
QStringList methodIds(const QList<PaymentMethodsStruct> &rows)
{
    QStringList ids;
    for (const PaymentMethodsStruct &row : rows)
        ids << row.paymentMethodId();
    return ids;
}

// Puts the user's stored defaults in place before a test builds its model, because the model's
// choices start from them. A nullopt is handed on as it is, so a test can start from an absent id
// as well as from an empty one.
void storeDefaults(CvAppState &state, std::optional<QString> cashRegister, std::optional<QString> method)
{
    state.updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
        preferences.setDefaultCashRegisterId(cashRegister);
        preferences.setDefaultPaymentMethodId(method);
    });
}

} // namespace

// Each test function builds a TestSession of its own, so no cache, preference or choice carries
// over from one test or data row to the next. Qt Test runs offered() and dirty() once for each row
// that the function of the same name ending in _data adds.
class TestConfigSimpleOrderModel final : public QObject
{
    Q_OBJECT

private slots:
    // The first three columns are written in the notation of cacheOf; the last two are the plain
    // ids expected, in order. Branch and company are not columns: offered() works in "b1" of "c1",
    // and each row's expectation rests on that.
    void offered_data()
    {
        QTest::addColumn<QStringList>("sectors");
        QTest::addColumn<QStringList>("registers");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QStringList>("offeredRegisters");
        QTest::addColumn<QStringList>("offeredMethods");
        // Shared by the rows that vary only sectors and registers. Both methods are expected in
        // each of them, which shows that the methods do not depend on a simple sector being there.
        const QStringList cashAndCard{"cash@c1", "card@c1"};

        // The one simple sector, "quick", belongs to b2, so r2 is out by its branch, and r1 is out
        // because "hall" in b1 is not simple.
        QTest::newRow("no simple sector: no register")
            << QStringList{"hall@b1", "quick@b2*"} << QStringList{"r1@b1/hall", "r2@b2/quick"} << cashAndCard
            << QStringList{} << QStringList{"cash", "card"};
        // Here b1 does have a simple sector, but the only register stands in "hall". The list
        // stays empty and does not fall back to the branch's other registers.
        QTest::newRow("a simple sector without registers")
            << QStringList{"hall@b1", "quick@b1*"} << QStringList{"r1@b1/hall"} << cashAndCard
            << QStringList{} << QStringList{"cash", "card"};
        // Registers of another branch (even one naming this branch's simple sector) and of
        // another sector of this branch stay out; the cache's order is kept.
        QTest::newRow("only this branch's simple sector")
            << QStringList{"hall@b1", "quick@b1*", "north@b2*"}
            << QStringList{"r1@b1/hall", "r2@b1/quick", "r3@b2/north", "r4@b2/quick", "r5@b1/quick"}
            << cashAndCard << QStringList{"r2", "r5"} << QStringList{"cash", "card"};
        // "First" means first in the cache among this branch's simple sectors: "other" comes
        // earlier but is in b2, so "first" is taken. That gives b and c, while a, in "second", is
        // left out although its sector is simple too.
        QTest::newRow("several simple sectors: the first one's registers")
            << QStringList{"other@b2*", "first@b1*", "second@b1*"}
            << QStringList{"a@b1/second", "b@b1/first", "c@b1/first", "d@b2/other"} << cashAndCard
            << QStringList{"b", "c"} << QStringList{"cash", "card"};
        // The change method and other companies' methods never; a method without the change
        // flag counts as an ordinary one.
        QTest::newRow("methods of the company but the change one")
            << QStringList{"quick@b1*"} << QStringList{"r1@b1/quick"}
            << QStringList{"foreign@c2", "cash@c1", "change@c1!", "debit@c1?", "foreignChange@c2!", "card@c1"}
            << QStringList{"r1"} << QStringList{"cash", "debit", "card"};
        QTest::newRow("an empty cache offers nothing")
            << QStringList{} << QStringList{} << QStringList{} << QStringList{} << QStringList{};
    }

    void offered()
    {
        QFETCH(QStringList, sectors);
        QFETCH(QStringList, registers);
        QFETCH(QStringList, methods);
        QFETCH(QStringList, offeredRegisters);
        QFETCH(QStringList, offeredMethods);
        TestSession session;
        session->appState().setCacheManager(cacheOf(sectors, registers, methods));
        // The rows are written for this branch and company; with another pair the expected lists
        // would no longer hold.
        workIn(session->appState(), QStringLiteral("b1"), QStringLiteral("c1"));
        ConfigSimpleOrderModel model(*session);
        QCOMPARE(registerIds(model.offeredRegisters()), offeredRegisters);
        QCOMPARE(methodIds(model.offeredMethods()), offeredMethods);
        // The names are the options' labels.
        for (const CashRegistersStruct &row : model.offeredRegisters())
            QCOMPARE(row.cashRegisterName(), QStringLiteral("Caja ") + row.cashRegisterId());
    }

    // The registers follow the branch of the role the user works under.
    void theBranchIsTheRoles()
    {
        TestSession session;
        standardCache(session->appState());
        // Only the current company's branch moves to b2, while the role set by standardCache still
        // works in b1. The standard cache has no register in b2, so a model that followed the
        // company's branch would offer nothing here, not front and back.
        session->appState().updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            BranchesStruct branch;
            branch.setBranchId(QStringLiteral("b2"));
            current.setBranch(branch);
        });
        ConfigSimpleOrderModel model(*session);
        QCOMPARE(registerIds(model.offeredRegisters()), (QStringList{"front", "back"}));
    }

    // The choices start as the stored ids; a save stores both and they come back after a
    // restart of the state from the same store.
    void saveStoresAndPersists()
    {
        TestSession session;
        standardCache(session->appState());
        storeDefaults(session->appState(), QStringLiteral("front"), QStringLiteral("cash"));
        ConfigSimpleOrderModel model(*session);
        QCOMPARE(model.selectedCashRegisterId(), QStringLiteral("front"));
        QCOMPARE(model.selectedPaymentMethodId(), QStringLiteral("cash"));
        model.cashRegisterController.setValue(QStringLiteral("back"));
        model.paymentMethodController.setValue(QStringLiteral("card"));
        // runSync waits for the save to give its result, so the preferences below are read only
        // once it has ended.
        QVERIFY(runSync(model.save()));
        QCOMPARE(session->appState().userPreferences().defaultCashRegisterId(), QStringLiteral("back"));
        QCOMPARE(session->appState().userPreferences().defaultPaymentMethodId(), QStringLiteral("card"));
        // The other preferences stay as they were.
        QCOMPARE(session->appState().userPreferences().ticketWidth(), 80);
        // After a save the saved ids are what the choices are compared with, so closing then has
        // nothing to ask about.
        QVERIFY(!model.isDirty());

        // Writes to the store may still be pending after the save. They have to finish before a
        // second state reads the same store, or it could load the older ids.
        runSync(session.store->whenIdle());
        CvAppState restarted(*session.store);
        runSync(restarted.initializePersistedState());
        QCOMPARE(restarted.userPreferences().defaultCashRegisterId(), QStringLiteral("back"));
        QCOMPARE(restarted.userPreferences().defaultPaymentMethodId(), QStringLiteral("card"));
    }

    // Nothing is validated: a stored id no longer offered stays stored through a save that did
    // not touch it, and an untouched empty choice is stored empty.
    void staleAndEmptyChoicesAreStoredAsTheyAre()
    {
        TestSession session;
        standardCache(session->appState());
        storeDefaults(session->appState(), QStringLiteral("removed-register"), std::nullopt);
        ConfigSimpleOrderModel model(*session);
        // Makes sure the id really is missing from the offer; otherwise the test would pass
        // without trying a stale choice.
        QVERIFY(!registerIds(model.offeredRegisters()).contains(QStringLiteral("removed-register")));
        QCOMPARE(model.selectedCashRegisterId(), QStringLiteral("removed-register"));
        // With no stored method the controller holds no value at all, which is not the same as
        // holding an empty string.
        QVERIFY(!model.paymentMethodController.value().has_value());
        QVERIFY(runSync(model.save()));
        const UserPreferencesStruct &stored = session->appState().userPreferences();
        QCOMPARE(stored.defaultCashRegisterId(), QStringLiteral("removed-register"));
        // The save turned an absent id into a present, empty one. This is checked apart from the
        // id itself, since a null and an empty QString compare equal.
        QVERIFY(stored.hasDefaultPaymentMethodId());
        QCOMPARE(stored.defaultPaymentMethodId(), QString());
    }

    void dirty_data()
    {
        QTest::addColumn<QString>("storedRegister"); // "-" for absent
        QTest::addColumn<QString>("storedMethod");
        QTest::addColumn<QString>("chosenRegister"); // "=" leaves it untouched
        QTest::addColumn<QString>("chosenMethod");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("opened and closed") << "front"
                                           << "cash"
                                           << "="
                                           << "=" << false;
        QTest::newRow("nothing stored, nothing chosen") << "-"
                                                        << "-"
                                                        << "="
                                                        << "=" << false;
        // Setting the same id again is not a change: front against front and cash against cash
        // leave the model clean, so what counts is the value and not whether a control was used.
        QTest::newRow("the stored option chosen again") << "front"
                                                        << "cash"
                                                        << "front"
                                                        << "cash" << false;
        QTest::newRow("another register") << "front"
                                          << "cash"
                                          << "back"
                                          << "=" << true;
        QTest::newRow("another method") << "front"
                                        << "cash"
                                        << "="
                                        << "card" << true;
        // One choice is enough: the register goes from absent to front, and the method, still
        // absent, does not cancel that.
        QTest::newRow("a first choice") << "-"
                                        << "-"
                                        << "front"
                                        << "=" << true;
        // The ids are present but empty here, unlike the "-" row above, and untouched choices must
        // come out clean from either start.
        QTest::newRow("an empty stored id is no choice") << ""
                                                         << ""
                                                         << "="
                                                         << "=" << false;
    }

    void dirty()
    {
        QFETCH(QString, storedRegister);
        QFETCH(QString, storedMethod);
        QFETCH(QString, chosenRegister);
        QFETCH(QString, chosenMethod);
        QFETCH(bool, dirty);
        TestSession session;
        standardCache(session->appState());
        // Only "-" becomes nullopt; an empty text stays a present, empty id. The explicit
        // std::optional<QString> gives the two branches of the conditional a common type.
        const auto stored = [](const QString &text) {
            return text == QStringLiteral("-") ? std::nullopt : std::optional<QString>(text);
        };
        storeDefaults(session->appState(), stored(storedRegister), stored(storedMethod));
        ConfigSimpleOrderModel model(*session);
        // For "=" setValue is not called at all, so the row tests a control nobody touched and not
        // one set back to its old value.
        if (chosenRegister != QStringLiteral("="))
            model.cashRegisterController.setValue(chosenRegister);
        if (chosenMethod != QStringLiteral("="))
            model.paymentMethodController.setValue(chosenMethod);
        QCOMPARE(model.isDirty(), dirty);
    }
};

VELMORA_TEST(TestConfigSimpleOrderModel)
#include "tst_config_simple_order_model.moc"
