/*
 * Sends writes and reads through runWrite and the API calls to a fake backend, and checks what
 * surrounds the request: the step after a write, the error dialog, the reload and the role header.
 * Each test is table driven: a _data slot fills the rows, and the slot of the same name runs once
 * per row with a fresh fixture. Refusals are set up in the fixture's backend before the call. The
 * outcome is then read from the answer, the recorded dialogs, the backend's request counts and
 * whatever the test's own callbacks noted.
 */
#include "actions/write_actions.h"
#include "actions_fixture.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "support/test_main.h"

#include <QTest>

using namespace actions_test;

namespace {

// How a test names the step after a write.
enum class Step { Nothing, SyncCache, Redraw };

} // namespace

// Lets QVariant carry the type, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(ActingRole)

class TestWriteActions final : public QObject
{
    Q_OBJECT

private slots:
    // The write helper: a refusal shows its dialog and gives none, and only a taken write takes
    // the step its caller named.
    void writeRunsTheNamedStepOnlyWhenTaken_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("taken");
        // syncs is compared only as none or some, redraws as an exact number.
        QTest::addColumn<int>("syncs");
        QTest::addColumn<int>("redraws");

        QTest::newRow("taken, nothing after") << 200 << Step::Nothing << true << 0 << 0;
        QTest::newRow("taken, the cache synchronised") << 200 << Step::SyncCache << true << 1 << 0;
        QTest::newRow("taken, the caller redraws") << 200 << Step::Redraw << true << 0 << 1;
        QTest::newRow("refused, no synchronisation") << 409 << Step::SyncCache << false << 0 << 0;
        QTest::newRow("refused, no redraw") << 409 << Step::Redraw << false << 0 << 0;
    }
    void writeRunsTheNamedStepOnlyWhenTaken()
    {
        QFETCH(int, status);
        QFETCH(Step, step);
        QFETCH(bool, taken);
        QFETCH(int, syncs);
        QFETCH(int, redraws);

        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        // A 200 row registers no failure, so the request is answered from the table filled below.
        if (status != 200)
            fixture.backend.failures.insert(QStringLiteral("ORDERS"), status);
        // Filled for the refused rows too; they still expect no answer, so the registered failure
        // has to win over the table.
        fixture.backend.tables.insert(QStringLiteral("ORDERS"), rows({QJsonObject{{"order_id", "o-1"}}}));

        int redrawn = 0;
        const CvAsyncAction redraw = [&redrawn]() -> QCoro::Task<> {
            ++redrawn;
            co_return;
        };
        PatchCancelOrderCall::Args args;
        args.orderId = QStringLiteral("o-1");
        // The lambda is a temporary that lives until the end of this full expression, so its
        // captures stay valid while runSync drives the coroutine. Keeping the task and running it
        // in a later statement would leave them dangling.
        const WriteAnswer answer = velmora::test::runSync([&]() -> QCoro::Task<WriteAnswer> {
            // The last argument is either a callback or an AfterWrite value. The two have
            // different types, so each needs its own call.
            if (step == Step::Redraw)
                co_return co_await runWrite(fixture.session, OrdersGroup::patchCancelOrderCall, args, redraw);
            const AfterWrite after = step == Step::SyncCache ? AfterWrite::SyncCache : AfterWrite::Nothing;
            co_return co_await runWrite(fixture.session, OrdersGroup::patchCancelOrderCall, args, after);
        }());

        QCOMPARE(answer.has_value(), taken);
        if (taken)
            QCOMPARE(ApiAnswer::firstRow(answer->jsonBody).value_or(QJsonObject()).value("order_id"), "o-1");
        QCOMPARE(fixture.dialogs.errors.size(), taken ? 0 : 1);
        // A synchronisation shows as requests to CACHE_MANAGER_STATUS. With syncs at 1, one
        // request or several pass; with 0, a single one fails.
        QCOMPARE(fixture.backend.count(QStringLiteral("CACHE_MANAGER_STATUS")) > 0, syncs > 0);
        QCOMPARE(redrawn, redraws);
    }

    // A refusal that says another person changed the same data meanwhile runs the step that shows
    // the data (the synchronisation, the caller's redraw) and the reload the caller named, after the
    // person read why, and says so; a refusal of another kind runs none of them.
    void changedMeanwhileReloadsWhatTheWriteTouched_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("changed");

        // Shares its code, P0001, with otherSentence below, yet the two rows expect opposite
        // results: the message has to decide, not the code.
        const QByteArray paid =
            R"({"code":"P0001","message":"La orden ya fue pagada y no puede modificarse."})";
        const QByteArray taken =
            R"({"code":"23505","message":"duplicate key value violates unique constraint role_name_uq"})";
        // Same code, 23503, as inUse. Here the row being written points at something that no
        // longer exists; there the row being deleted is still pointed at, which counts as no
        // change by another person.
        const QByteArray gone =
            R"({"code":"23503","message":"insert or update on table ORDERS violates foreign key constraint ORDERS__CLIENTS_fk","details":"Key is not present in table CLIENTS."})";
        const QByteArray inUse =
            R"({"code":"23503","message":"update or delete on table ROLES violates foreign key constraint USER_ROLES__ROLES_fk on table USER_ROLES"})";
        const QByteArray otherSentence =
            R"({"code":"P0001","message":"Los descuentos no pueden ser negativos."})";
        const QByteArray busy = R"({"code":"40001","message":"could not serialize access"})";

        QTest::newRow("an order paid, the cache synchronised") << paid << Step::SyncCache << true;
        QTest::newRow("an order paid, the caller redraws") << paid << Step::Redraw << true;
        // With no step named, the reload still runs, so done holds just "reload".
        QTest::newRow("an order paid, nothing after") << paid << Step::Nothing << true;
        QTest::newRow("a name taken") << taken << Step::SyncCache << true;
        QTest::newRow("a related row gone") << gone << Step::Redraw << true;
        QTest::newRow("a related row in use") << inUse << Step::SyncCache << false;
        QTest::newRow("another of the backend's sentences") << otherSentence << Step::Redraw << false;
        QTest::newRow("a row another request holds") << busy << Step::SyncCache << false;
    }
    void changedMeanwhileReloadsWhatTheWriteTouched()
    {
        QFETCH(QByteArray, body);
        QFETCH(Step, step);
        QFETCH(bool, changed);

        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        // The status is 400 in every row, so the body alone tells the kinds of refusal apart.
        fixture.backend.failures.insert(QStringLiteral("ORDERS"), 400);
        fixture.backend.failureBodies.insert(QStringLiteral("ORDERS"), body);

        // Both callbacks write to one list, so the comparison at the end checks their order as
        // well as whether they ran.
        QStringList done;
        const CvAsyncAction redraw = [&done]() -> QCoro::Task<> {
            done << QStringLiteral("redraw");
            co_return;
        };
        const CvAsyncAction reload = [&done]() -> QCoro::Task<> {
            done << QStringLiteral("reload");
            co_return;
        };
        PatchCancelOrderCall::Args args;
        args.orderId = QStringLiteral("o-1");
        const WriteAnswer answer = velmora::test::runSync([&]() -> QCoro::Task<WriteAnswer> {
            if (step == Step::Redraw)
                co_return co_await runWrite(fixture.session, OrdersGroup::patchCancelOrderCall, args, redraw,
                                            reload);
            const AfterWrite after = step == Step::SyncCache ? AfterWrite::SyncCache : AfterWrite::Nothing;
            co_return co_await runWrite(fixture.session, OrdersGroup::patchCancelOrderCall, args, after,
                                        reload);
        }());

        QVERIFY(!answer.has_value());
        // The answer is empty in every row; this flag is what separates a change by another person
        // from other refusals.
        QCOMPARE(answer.changedMeanwhile(), changed);
        QCOMPARE(fixture.dialogs.errors.size(), 1);
        QCOMPARE(fixture.backend.count(QStringLiteral("CACHE_MANAGER_STATUS")) > 0,
                 changed && step == Step::SyncCache);
        // Traced: paid with Redraw gives "redraw", "reload"; paid with SyncCache gives "reload"
        // and a cache request; inUse gives an empty list and no cache request.
        QStringList expected;
        if (changed && step == Step::Redraw)
            expected << QStringLiteral("redraw");
        if (changed)
            expected << QStringLiteral("reload");
        QCOMPARE(done, expected);
    }

    // The role header (and the role a written row names) is the session's current user role
    // unless the call names one; a named empty role, or a call that sends none, goes out empty.
    void actingRoleComesFromTheSession_data()
    {
        QTest::addColumn<bool>("roleChosen");
        QTest::addColumn<ActingRole>("named");
        QTest::addColumn<QByteArray>("sent");

        QTest::newRow("none named: the session's") << true << ActingRole() << QByteArray("ur1");
        QTest::newRow("another named") << true << ActingRole(QStringLiteral("ur-7")) << QByteArray("ur-7");
        // ActingRole() leaves the choice to the session, while ActingRole(QString()) is a choice
        // already made. With a role chosen in both rows, the first sends ur1 and the second an
        // empty value.
        QTest::newRow("the empty role named") << true << ActingRole(QString()) << QByteArray();
        QTest::newRow("no role chosen yet") << false << ActingRole() << QByteArray();
    }
    void actingRoleComesFromTheSession()
    {
        QFETCH(bool, roleChosen);
        QFETCH(ActingRole, named);
        QFETCH(QByteArray, sent);

        ActionsFixture fixture;
        if (roleChosen)
            selectFirstRole(*fixture.state);

        PostOrderCounterWithoutClientCall::Args create;
        create.sectorId = QStringLiteral("s1");
        create.userRoleId = named;
        velmora::test::runSync(
            OrdersGroup::postOrderCounterWithoutClientCall.call(fixture.session.api(), create));
        // Copied before the second call below, which becomes the new last request.
        const velmora::test::RecordedRequest request = fixture.backend.server.lastRequest();
        // Presence is checked apart from the value: in the rows that expect an empty role, the
        // header must still be sent.
        QVERIFY(request.hasHeader("user_role_id"));
        QCOMPARE(request.header("user_role_id"), sent);
        QCOMPARE(QJsonDocument::fromJson(request.body).object().value("created_by").toString().toUtf8(),
                 sent);

        // A read that acts under no role says so, whatever the session's role.
        GetSubOrderItemsByOrderCall::Args items;
        // No role is named in these arguments, and the header is expected empty even in the rows
        // where the session has one.
        items.orderId = QStringLiteral("o-1");
        velmora::test::runSync(OrdersGroup::getSubOrderItemsByOrderCall.call(fixture.session.api(), items));
        QVERIFY(fixture.backend.server.lastRequest().hasHeader("user_role_id"));
        QCOMPARE(fixture.backend.server.lastRequest().header("user_role_id"), QByteArray());
    }
};

VELMORA_TEST(TestWriteActions)
#include "tst_write_actions.moc"
