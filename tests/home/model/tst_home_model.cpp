// The home page's model against the loopback server: what a period choice and a custom search
// send and keep, the newest answer winning, failures, and the arrival's token refresh.
#include "support/home_fixture.h"
#include "support/patience.h"
#include "support/test_main.h"

#include "backend/schema/structs/metrics_struct.h"
#include "screens/home/home_model.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <utility>

using namespace home_test;

namespace {

QJsonObject paidOnly(double paid)
{
    return QJsonObject{{"vw_type_of_total_sales", QJsonObject{{"order_amount_paid", paid}}}};
}

double heldPaid(const CvSession &session)
{
    return session.appState().currentCompany().metrics().vwTypeOfTotalSales().orderAmountPaid();
}

// The keys of a JSON object's text, in the order written.
QStringList keysInOrder(const QByteArray &text)
{
    QStringList keys;
    const QRegularExpression key(QStringLiteral("\"([a-z_]+)\"\\s*:"));
    for (auto match = key.globalMatch(QString::fromUtf8(text)); match.hasNext();)
        keys << match.next().captured(1);
    return keys;
}

QJsonObject body(const QString &period, const QString &start, const QString &end)
{
    return {{"p_branch_id", kBranch}, {"period_filter", period}, {"start_date", start}, {"end_date", end}};
}

// The selection moved to another branch of the company, as a choice of role leaves it; without
// `complete` only the user role and the branch's id are set, as while the roles are being read.
void selectOtherBranch(CvAppState &state, bool complete)
{
    const QString branchId = QStringLiteral("branch-2");
    state.update([&] {
        CurrentCompanyStruct current;
        UserRolesStruct userRole;
        userRole.setUserRoleId(QStringLiteral("user-role-2"));
        userRole.setRoleId(kRole);
        userRole.setBranchId(branchId);
        current.setUserRole(userRole);
        BranchesStruct branch;
        branch.setBranchId(branchId);
        if (complete) {
            branch.setCompanyId(kCompany);
            CompaniesStruct company;
            company.setCompanyId(kCompany);
            current.setCompany(company);
            RolesStruct role;
            role.setRoleId(kRole);
            current.setRole(role);
        }
        current.setBranch(branch);
        state.setCurrentCompany(current);
    });
}

QString askedBranch(const QJsonObject &body)
{
    return body.value("p_branch_id").toString();
}

} // namespace

class TestHomeModel final : public QObject
{
    Q_OBJECT

private slots:
    // Local moments three hours behind UTC, however the test is started.
    void initTestCase()
    {
        qputenv("TZ", "ART3");
        tzset();
    }

    // A device that never chose a period asks with the empty period; a choice is kept for the
    // device, asked for with the placeholder dates and its figures reach every view of the state.
    void presetPeriods()
    {
        HomeBackend backend;
        backend.metrics = [](const RecordedRequest &request) {
            const QString period =
                QJsonDocument::fromJson(request.body).object().value("period_filter").toString();
            return metricsReply(paidOnly(period == QStringLiteral("7d") ? 700 : 1));
        };
        HomeModel model(*backend.session);
        QCOMPARE(model.periodValue(), QString());
        QCOMPARE(model.periodValueController().value(), std::optional<QString>(QString()));
        QSignalSpy stateChanges(&backend.session->appState(), &CvAppState::changed);

        runSync(model.updateMetricsHome());
        runSync(model.choosePeriod(QStringLiteral("7d")));

        const QString placeholder = QStringLiteral("04/04/1998");
        QCOMPARE(backend.metricsBodies(),
                 (QList<QJsonObject>{body(QString(), placeholder, placeholder),
                                     body(QStringLiteral("7d"), placeholder, placeholder)}));
        const RecordedRequest sent = backend.server.lastRequest();
        QCOMPARE(keysInOrder(sent.body),
                 (QStringList{"p_branch_id", "period_filter", "start_date", "end_date"}));
        QCOMPARE(sent.header("user_role_id"), kUserRole.toUtf8());
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer access-old"));
        QCOMPARE(backend.session->appState().userPreferences().metricPeriod(), QStringLiteral("7d"));
        QCOMPARE(heldPaid(*backend.session), 700.0);
        QCOMPARE(stateChanges.count(), 2);
        // A new page starts from the stored period.
        HomeModel next(*backend.session);
        QCOMPARE(next.periodValue(), QStringLiteral("7d"));
    }

    // "Personalizado" clears the figures at once and asks nothing until a range is searched; the
    // range goes in UTC (three hours ahead here, so a late evening is the next day's early
    // morning), and its figures reach this page only.
    void customRangeInUtc()
    {
        HomeBackend backend;
        backend.metrics = [](const RecordedRequest &) { return metricsReply(paidOnly(55)); };
        HomeModel model(*backend.session);
        runSync(model.choosePeriod(QStringLiteral("12M")));
        QCOMPARE(heldPaid(*backend.session), 55.0);
        QSignalSpy opened(&model, &HomeModel::customRangeOpened);

        runSync(model.choosePeriod(QStringLiteral("custom")));
        QVERIFY(!backend.session->appState().currentCompany().hasMetrics());
        QCOMPARE(backend.metricsBodies().size(), 1);
        QCOMPARE(opened.count(), 1);
        QVERIFY(model.showsCustomRange());
        QVERIFY(!model.canSearch());

        model.applyPick(HomeModel::RangeSide::start, QDate(2024, 3, 5), QTime(22, 30));
        QVERIFY(!model.canSearch());
        model.applyPick(HomeModel::RangeSide::end, QDate(2024, 3, 6), QTime(9, 15, 42));
        QVERIFY(model.canSearch());
        QSignalSpy stateChanges(&backend.session->appState(), &CvAppState::changed);
        QSignalSpy redraws(&model, &HomeModel::changed);
        runSync(model.search());

        QCOMPARE(backend.metricsBodies().last(),
                 body(QStringLiteral("custom"), QStringLiteral("2024-03-06 01:30:00.000Z"),
                      QStringLiteral("2024-03-06 12:15:00.000Z")));
        QCOMPARE(heldPaid(*backend.session), 55.0);
        QCOMPARE(stateChanges.count(), 0);
        QVERIFY(redraws.count() >= 1);
        QCOMPARE(velmora::test::requestsTo(backend.server, "/rpc/fn_metrics").last().answeredStatus, 200);
    }

    // What the pickers give decides the pick: a day and a time make it; a dismissed picker keeps
    // the last pick, which the field shows again. A preset clears what the fields show but not
    // the picks.
    void picks()
    {
        HomeBackend backend;
        HomeModel model(*backend.session);
        const QDateTime first(QDate(2024, 5, 1), QTime(10, 5), Qt::LocalTime);

        model.applyPick(HomeModel::RangeSide::start, QDate(2024, 5, 1), std::nullopt);
        QVERIFY(!model.pickedStart() && !model.rangeStart());
        model.applyPick(HomeModel::RangeSide::start, QDate(2024, 5, 1), QTime(10, 5, 59));
        QCOMPARE(model.pickedStart(), std::optional<QDateTime>(first));
        QCOMPARE(model.rangeStart(), std::optional<QDateTime>(first));
        QCOMPARE(model.pickerStart(HomeModel::RangeSide::start), first);
        model.applyPick(HomeModel::RangeSide::start, std::nullopt, std::nullopt);
        QCOMPARE(model.rangeStart(), std::optional<QDateTime>(first));

        runSync(model.choosePeriod(QStringLiteral("30d")));
        QVERIFY(!model.rangeStart() && !model.rangeEnd());
        QCOMPARE(model.pickedStart(), std::optional<QDateTime>(first));
        runSync(model.choosePeriod(QStringLiteral("custom")));
        QVERIFY(!model.canSearch());
        model.applyPick(HomeModel::RangeSide::start, QDate(2024, 6, 1), std::nullopt);
        QCOMPARE(model.rangeStart(), std::optional<QDateTime>(first));
    }

    // Periods changed faster than the backend answers: only the newest request's answer is kept;
    // an older one, figures or failure, arriving later changes nothing and shows nothing.
    void newestAnswerWins_data()
    {
        QTest::addColumn<int>("olderStatus");
        QTest::newRow("older figures") << 200;
        QTest::newRow("older failure") << 500;
        QTest::newRow("older, then custom chosen") << 200;
    }
    void newestAnswerWins()
    {
        QFETCH(int, olderStatus);
        HomeBackend backend;
        backend.metrics = [olderStatus](const RecordedRequest &request) {
            const QString period =
                QJsonDocument::fromJson(request.body).object().value("period_filter").toString();
            ScriptedReply reply = metricsReply(paidOnly(period == QStringLiteral("30d") ? 30 : 7),
                                               period == QStringLiteral("30d") ? 400 : 20);
            if (period == QStringLiteral("30d"))
                reply.status = olderStatus;
            return reply;
        };
        HomeModel model(*backend.session);
        auto older = model.choosePeriod(QStringLiteral("30d"));
        if (QByteArray(QTest::currentDataTag()).contains("custom")) {
            runSync(model.choosePeriod(QStringLiteral("custom")));
            // The older answer has arrived and been dealt with.
            runSync(std::move(older));
            QVERIFY(!backend.session->appState().currentCompany().hasMetrics());
            QCOMPARE(model.periodValue(), QStringLiteral("custom"));
            return;
        }
        runSync(model.choosePeriod(QStringLiteral("7d")));
        runSync(std::move(older));
        QCOMPARE(heldPaid(*backend.session), 7.0);
        QCOMPARE(model.periodValue(), QStringLiteral("7d"));
        QCOMPARE(backend.session.prompts.errors.size(), 0);
    }

    // A refused request shows the common error and keeps the figures of before; an answer without
    // a first row leaves none.
    void failuresAndEmptyAnswers()
    {
        HomeBackend backend;
        int status = 200;
        QJsonArray rows{paidOnly(12)};
        backend.metrics = [&](const RecordedRequest &) {
            ScriptedReply reply;
            reply.status = status;
            reply.body = status == 200 ? QJsonDocument(rows).toJson()
                                       : QByteArray(R"({"code":"P0001","message":"No tienes permiso."})");
            return reply;
        };
        HomeModel model(*backend.session);
        runSync(model.choosePeriod(QStringLiteral("3d")));
        QCOMPARE(heldPaid(*backend.session), 12.0);

        status = 400;
        runSync(model.choosePeriod(QStringLiteral("6M")));
        QCOMPARE(heldPaid(*backend.session), 12.0);
        QCOMPARE(model.periodValue(), QStringLiteral("6M"));
        QCOMPARE(backend.session.prompts.errors.size(), 1);
        QCOMPARE(backend.session.prompts.errors.at(0).title, QStringLiteral("Ha ocurrido un error"));
        QCOMPARE(backend.session.prompts.errors.at(0).text, QStringLiteral("No tienes permiso."));

        status = 200;
        rows = {};
        runSync(model.choosePeriod(QStringLiteral("9M")));
        QVERIFY(!backend.session->appState().currentCompany().hasMetrics());
        rows = {QJsonValue(7)};
        runSync(model.choosePeriod(QStringLiteral("3M")));
        QVERIFY(!backend.session->appState().currentCompany().hasMetrics());
    }

    // A role whose cached permissions do not let it read the metrics asks for none (the backend
    // would refuse each time) and holds none, even figures this device kept from another role.
    void aRoleWithoutTheRightAsksNothing()
    {
        HomeBackend backend;
        backend.session->appState().updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            current.setMetrics(MetricsStruct::maybeFromMap(sampleMetrics()));
        });
        RolePermissionsStruct waiter;
        waiter.setRoleId(kRole);
        waiter.setReadMetrics(false);
        backend.session->appState().updateCacheManagerStruct([&](CacheManagerStruct &cache) {
            cache.setRolePermissions(QList<RolePermissionsStruct>{waiter});
        });
        HomeModel model(*backend.session);
        QVERIFY(!model.roleReadsMetrics());

        runSync(model.updateMetricsHome());
        runSync(model.choosePeriod(QStringLiteral("7d")));
        QCOMPARE(backend.metricsBodies().size(), 0);
        QVERIFY(!backend.session->appState().currentCompany().hasMetrics());
        QCOMPARE(backend.session.prompts.errors.size(), 0);

        waiter.setReadMetrics(true);
        backend.session->appState().updateCacheManagerStruct([&](CacheManagerStruct &cache) {
            cache.setRolePermissions(QList<RolePermissionsStruct>{waiter});
        });
        runSync(model.updateMetricsHome());
        QCOMPARE(backend.metricsBodies().size(), 1);
    }

    // The branch asked for is deleted (the danger zone's branch deletion or company reset) while
    // its figures are on their way, and the selection moves to the branch chosen after, directly
    // or through a cleared selection: the deleted branch's answer, a refusal or figures, shows
    // nothing, and the figures of the branch chosen after are asked for and kept. So too when the
    // answer comes while the deleted branch is still the selection, before the deletion's own
    // answer. A selection still being made (no company yet) asks nothing; neither does one made
    // before the model has asked at all, since the arrival asks in its turn.
    void figuresFollowTheSelection_data()
    {
        QTest::addColumn<int>("deletedStatus");
        QTest::addColumn<QString>("answered");
        for (const int status : {400, 200})
            for (const char *answered : {"after the next branch", "with no branch", "while deleting"})
                QTest::addRow("%s, %s", status == 200 ? "figures" : "refused", answered)
                    << status << QString::fromLatin1(answered);
    }
    void figuresFollowTheSelection()
    {
        QFETCH(int, deletedStatus);
        QFETCH(QString, answered);
        HomeBackend backend;
        backend.metrics = [deletedStatus](const RecordedRequest &request) {
            if (askedBranch(QJsonDocument::fromJson(request.body).object()) != kBranch)
                return metricsReply(paidOnly(2));
            ScriptedReply reply = metricsReply(paidOnly(1), 200);
            reply.status = deletedStatus;
            if (deletedStatus != 200)
                reply.body = R"({"code":"P0001","message":"La sucursal no existe."})";
            return reply;
        };
        CvAppState &state = backend.session->appState();
        const CurrentCompanyStruct first = state.currentCompany();
        HomeModel model(*backend.session);
        selectOtherBranch(state, true);
        QCOMPARE(backend.metricsBodies().size(), 0);
        state.update([&] { state.setCurrentCompany(first); });

        auto deleted = model.updateMetricsHome();
        QTRY_COMPARE(backend.metricsBodies().size(), 1);
        if (answered == QStringLiteral("with no branch")) {
            state.update([&] { state.setCurrentCompany(CurrentCompanyStruct()); });
            runSync(std::move(deleted));
        } else if (answered == QStringLiteral("while deleting")) {
            backend.session->syncBook().deletingBranch = kBranch;
            runSync(std::move(deleted));
            backend.session->syncBook().deletingBranch.clear();
        }
        selectOtherBranch(state, false);
        selectOtherBranch(state, true);
        if (answered == QStringLiteral("after the next branch"))
            runSync(std::move(deleted));

        QTRY_COMPARE(heldPaid(*backend.session), 2.0);
        const QList<QJsonObject> asked = backend.metricsBodies();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(askedBranch(asked.at(0)), kBranch);
        QCOMPARE(askedBranch(asked.at(1)), QStringLiteral("branch-2"));
        QCOMPARE(backend.server.lastRequest().header("user_role_id"), QByteArray("user-role-2"));
        QCOMPARE(backend.session.prompts.errors.size(), 0);
        // The same selection notified again asks nothing more.
        state.update();
        QCOMPARE(backend.metricsBodies().size(), 2);
    }

    // The arrival's refresh: only once the stored expiration has come (that moment included).
    // A renewal stores the new tokens and the user's id and is announced; a refusal, or an answer
    // that lacks a token or the user, goes to the common error check and the tokens stay.
    void tokenRefresh_data()
    {
        QTest::addColumn<qint64>("expiresInSeconds"); // from the fixed now; INT64_MIN: none stored
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<qint64>("storedExpiration"); // seconds since the epoch, when renewed

        const QByteArray full = R"({"access_token":"access-new","refresh_token":"refresh-new",)"
                                R"("expires_at":1900000000,"user":{"id":"user-1"}})";
        QTest::newRow("expired a second ago")
            << qint64(-1) << 200 << full << true << true << qint64(1900000000);
        QTest::newRow("expires this moment")
            << qint64(0) << 200 << full << true << true << qint64(1900000000);
        QTest::newRow("expires in a minute") << qint64(60) << 200 << full << false << false << qint64(0);
        QTest::newRow("no expiration stored")
            << std::numeric_limits<qint64>::min() << 200 << full << false << false << qint64(0);
        QTest::newRow("refused") << qint64(-1) << 400
                                 << QByteArray(R"({"error_code":"refresh_token_not_found","msg":"Invalid"})")
                                 << true << false << qint64(0);
        QTest::newRow("no expires_at: the epoch")
            << qint64(-1) << 200
            << QByteArray(
                   R"({"access_token":"access-new","refresh_token":"refresh-new","user":{"id":"user-1"}})")
            << true << true << qint64(0);
        QTest::newRow("no refresh token")
            << qint64(-1) << 200 << QByteArray(R"({"access_token":"access-new","user":{"id":"user-1"}})")
            << true << false << qint64(0);
        QTest::newRow("no user") << qint64(-1) << 200
                                 << QByteArray(
                                        R"({"access_token":"access-new","refresh_token":"refresh-new"})")
                                 << true << false << qint64(0);
    }
    void tokenRefresh()
    {
        QFETCH(qint64, expiresInSeconds);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, sent);
        QFETCH(bool, renewed);
        QFETCH(qint64, storedExpiration);
        const QDateTime now(QDate(2030, 1, 2), QTime(12, 0), Qt::LocalTime);
        const bool none = expiresInSeconds == std::numeric_limits<qint64>::min();
        HomeBackend backend(none ? std::nullopt : std::optional<QDateTime>(now.addSecs(expiresInSeconds)));
        backend.session->auth().setClock([now] { return now; });
        backend.refresh.status = status;
        backend.refresh.body = answer;
        HomeModel model(*backend.session);

        runSync(model.refreshTokenIfExpired());

        CustomAuthManager &auth = backend.session->auth();
        QCOMPARE(backend.server.requests().size(), sent ? 1 : 0);
        if (sent) {
            const RecordedRequest request = backend.server.requests().first();
            QCOMPARE(request.answeredStatus, status);
            QCOMPARE(request.target, QByteArray("/auth/v1/token?grant_type=refresh_token"));
            QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                     (QJsonObject{{"refresh_token", "refresh-old"}}));
            QVERIFY(!request.hasHeader("Authorization"));
        }
        QCOMPARE(auth.authenticationToken(), std::optional<QString>(renewed ? "access-new" : "access-old"));
        QCOMPARE(auth.refreshToken(), std::optional<QString>(renewed ? "refresh-new" : "refresh-old"));
        QCOMPARE(auth.uid(), std::optional<QString>(QStringLiteral("user-1")));
        if (renewed)
            QCOMPARE(auth.tokenExpiration()->toSecsSinceEpoch(), storedExpiration);
        // A failure's dialog may be followed by the report's own notice (no task tracker here).
        const auto &shown = backend.session.prompts.errors;
        QCOMPARE(shown.isEmpty(), !sent);
        if (sent)
            QCOMPARE(shown.at(0).title == QStringLiteral("JWT Actualizado"), renewed);
        if (renewed)
            QCOMPARE(shown.size(), 1);
    }
};

VELMORA_TEST(TestHomeModel)
#include "tst_home_model.moc"
