// The danger zone's four deletions as the settings page's model runs them: what each sends after
// the typed confirmation, what follows a success (the toast, the cache, the roles and the
// preferences, in their order), and that a refusal or a confirmation not given changes nothing.
#include "settings_fixture.h"

#include "screens/settings/settings_model.h"
#include "support/test_main.h"

#include <QTest>

using namespace settings_test;
using velmora::test::runSync;

Q_DECLARE_METATYPE(DangerZoneAction)

namespace {

// What happened after the deletion was taken, in order: "roles" when the user's roles were read
// first (the role selection starts so), then each synchronisation as "sync" and the paper width
// stored when it started (the preferences' reset shows between two of them).
struct Steps {
    explicit Steps(Fixture &f) : fixture(f)
    {
        f.server.setHandler([this](const velmora::test::RecordedRequest &request) {
            if (request.path() == "/rest/v1/rpc/fn_delete_data") {
                after = true;
            } else if (after && request.path() == "/rest/v1/CACHE_MANAGER_STATUS") {
                seen << QStringLiteral("sync@%1").arg(
                    fixture.session->appState().userPreferences().ticketWidth());
            } else if (after && seen.isEmpty() && request.path() == "/rest/v1/USER_ROLES") {
                seen << QStringLiteral("roles");
            }
            return fixture.answer(request);
        });
    }

    Fixture &fixture;
    bool after = false;
    QStringList seen;
};

} // namespace

class TestDangerZoneSequence final : public QObject
{
    Q_OBJECT

private slots:
    void eachDeletionSendsItsTypeAndScope_data()
    {
        QTest::addColumn<DangerZoneAction>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("question");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("sales") << DangerZoneAction::deleteSales
                               << QByteArray(R"({"p_type_delete":1,"p_branch_id":"b1","p_company_id":""})")
                               << QStringList{QStringLiteral("Eliminar ventas"),
                                              QStringLiteral(
                                                  "Se eliminará todos los datos asociados a las ventas de "
                                                  "la sucursal actual y no se podrán recuperar.")}
                               << QStringList{};
        QTest::newRow("menu") << DangerZoneAction::deleteMenu
                              << QByteArray(R"({"p_type_delete":2,"p_branch_id":"b1","p_company_id":""})")
                              << QStringList{QStringLiteral("Eliminar menú"),
                                             QStringLiteral(
                                                 "Se eliminará todos los datos asociados al menú de la "
                                                 "sucursal actual y no se podrán recuperar.")}
                              << QStringList{QStringLiteral("sync@58")};
        QTest::newRow("branch") << DangerZoneAction::deleteBranch
                                << QByteArray(R"({"p_type_delete":3,"p_branch_id":"b1","p_company_id":""})")
                                << QStringList{QStringLiteral("Eliminar sucursal"),
                                               QStringLiteral(
                                                   "Se eliminará todos los datos asociados de la sucursal "
                                                   "actual y no se podrán recuperar.")}
                                << QStringList{QStringLiteral("roles"), QStringLiteral("sync@58"),
                                               QStringLiteral("sync@80")};
        QTest::newRow("company") << DangerZoneAction::resetCompany
                                 << QByteArray(R"({"p_type_delete":4,"p_branch_id":"","p_company_id":"c1"})")
                                 << QStringList{QStringLiteral("Restablecer valores"),
                                                QStringLiteral(
                                                    "Se restablecerán los valores de todos los datos "
                                                    "asociados de la empresa y no se podrán recuperar.")}
                                 << QStringList{QStringLiteral("roles"), QStringLiteral("sync@58"),
                                                QStringLiteral("sync@80")};
    }

    // Confirmed and taken: the body in its key order with the acting role, then the steps that
    // bring the local state in line (for a branch or a company gone: the role selection, whose
    // own synchronisation still sees the old preferences, then the preferences started afresh
    // and a last synchronisation), and "¡Completado!" last.
    void eachDeletionSendsItsTypeAndScope()
    {
        QFETCH(DangerZoneAction, action);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, question);
        QFETCH(QStringList, steps);
        Fixture f;
        f.answers.insert("/rest/v1/rpc/fn_delete_data", reply(204));
        f.session.prompts.confirmAnswer = true;
        f.session->appState().updateUserPreferencesStruct(
            [](UserPreferencesStruct &preferences) { preferences.setTicketWidth(58); });
        Steps recorded(f);
        SettingsModel model(*f.session);
        runSync(model.runDangerZoneAction(action));

        QCOMPARE(f.session.prompts.questions.size(), 1);
        QCOMPARE((QStringList{f.session.prompts.questions[0].title, f.session.prompts.questions[0].text}),
                 question);
        const auto deletions = f.requestsTo("/rest/v1/rpc/fn_delete_data", "POST");
        QCOMPARE(deletions.size(), 1);
        QCOMPARE(deletions[0].compactBody(), body);
        QCOMPARE(deletions[0].header("user_role_id"), QByteArray("r1"));
        QCOMPARE(recorded.seen, steps);
        QCOMPARE(f.session.prompts.snackBars.size(), 1);
        QCOMPARE(f.session.prompts.snackBars[0].message, QStringLiteral("¡Completado!"));
    }

    // A branch deletion or a company reset leaves this device's preferences at their start:
    // the defaults its role selection chose go too, and the paper width is 80 again.
    void aBranchOrCompanyGoneStartsThePreferencesAfresh()
    {
        for (const DangerZoneAction action :
             {DangerZoneAction::deleteBranch, DangerZoneAction::resetCompany}) {
            Fixture f;
            f.answers.insert("/rest/v1/rpc/fn_delete_data", reply(204));
            f.session.prompts.confirmAnswer = true;
            f.session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
                preferences.setTicketWidth(58);
                preferences.setDefaultCashRegisterId(QStringLiteral("reg-1"));
                preferences.setDefaultPaymentMethodId(QStringLiteral("cash"));
            });
            SettingsModel model(*f.session);
            runSync(model.runDangerZoneAction(action));
            const UserPreferencesStruct preferences = f.session->appState().userPreferences();
            QCOMPARE(preferences.ticketWidth(), qint64(80));
            QVERIFY(!preferences.hasDefaultCashRegisterId());
            QVERIFY(!preferences.hasDefaultPaymentMethodId());
        }
    }

    // A refusal: the backend's message in the error dialog, and nothing else:
    // no toast, no synchronisation, preferences as they were.
    void aRefusalChangesNothing()
    {
        Fixture f;
        f.answers.insert("/rest/v1/rpc/fn_delete_data", reply(400, kRefusal));
        f.session.prompts.confirmAnswer = true;
        f.session->appState().updateUserPreferencesStruct(
            [](UserPreferencesStruct &preferences) { preferences.setTicketWidth(58); });
        Steps recorded(f);
        SettingsModel model(*f.session);
        runSync(model.runDangerZoneAction(DangerZoneAction::deleteBranch));

        QCOMPARE(f.session.prompts.titles(), QStringList{QStringLiteral("Ha ocurrido un error")});
        QCOMPARE(f.session.prompts.errors[0].text,
                 QStringLiteral("No tienes permiso para eliminar las ventas."));
        QVERIFY(f.session.prompts.snackBars.isEmpty());
        QVERIFY(recorded.seen.isEmpty());
        QCOMPARE(f.session->appState().userPreferences().ticketWidth(), qint64(58));
        // Asked, confirmed and sent once; the backend's refusal is the answer it had.
        QCOMPARE(f.session.prompts.questions.size(), 1);
        const auto deletions = f.requestsTo("/rest/v1/rpc/fn_delete_data", "POST");
        QCOMPARE(deletions.size(), 1);
        QCOMPARE(deletions[0].answeredStatus, 400);
    }

    // "Cancelar", or the sheet closed without an answer: nothing is sent.
    void noConfirmationSendsNothing()
    {
        Fixture f;
        f.session.prompts.confirmAnswer = false;
        SettingsModel model(*f.session);
        runSync(model.runDangerZoneAction(DangerZoneAction::resetCompany));
        QVERIFY(f.server.requests().isEmpty());
        // The question was asked, once, and answered "no".
        QCOMPARE(f.session.prompts.questions.size(), 1);
        QCOMPARE(f.session.prompts.questions[0].title, QStringLiteral("Restablecer valores"));
        QVERIFY(f.session.prompts.snackBars.isEmpty());
    }

    // The grid's column count and the space under it, by window width.
    void widthsDecideColumnsAndBottomSpace()
    {
        QCOMPARE(SettingsModel::columnCount(478), 1);
        QCOMPARE(SettingsModel::columnCount(479), 2);
        QCOMPARE(SettingsModel::columnCount(1920), 2);
        QVERIFY(SettingsModel::needsBottomSpace(766));
        QVERIFY(!SettingsModel::needsBottomSpace(767));
    }
};

VELMORA_TEST(TestDangerZoneSequence)
#include "tst_danger_zone_sequence.moc"
