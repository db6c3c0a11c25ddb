// The settings' sequences when the module stops (the page goes, then the session) while their
// call waits for another's renewal of the token: the call ends without an answer once the session
// has gone, and the sequence then ends without touching it.
#include "settings_fixture.h"
#include "support/patience.h"

#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_manager.h"
#include "screens/settings/crud_company_model.h"
#include "screens/settings/date_component_model.h"
#include "screens/settings/settings_model.h"
#include "screens/settings/upload_local_image_model.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>

using namespace settings_test;
using velmora::test::runSync;

namespace {

const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// Which sequence is caught waiting: two of them go through the danger zone and end in the same
// RPC, the third saves a company with a newly picked logo.
enum class Waiting { branchDeletion, companyReset, logoUpload };

// A running sequence together with the model it runs on. They are separate members so that the
// test can destroy the model while the sequence is still suspended.
struct Started {
    std::unique_ptr<QObject> model;
    QCoro::Task<bool> sequence;
};

// Gives a danger zone action the same task type as CrudCompanyModel::save, so one Started can
// carry either. The true says that the action returned, not that anything was deleted. The model
// pointer isn't used after the co_await, since the model may be gone by then.
QCoro::Task<bool> deletion(SettingsModel *model, DangerZoneAction action)
{
    co_await model->runDangerZoneAction(action);
    co_return true;
}

Started start(CvSession &session, Waiting waiting)
{
    if (waiting == Waiting::logoUpload) {
        // company is a copy, so the filled fields count once setCompany has put it back into the
        // selection.
        session.appState().updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            CompaniesStruct company = current.company();
            company.setLegalName(QStringLiteral("La Esquina S.R.L."));
            company.setTaxIdentification(QStringLiteral("30712345679"));
            company.setTaxSituation(QStringLiteral("Responsable Inscripto"));
            company.setGrossIncomeNumber(QStringLiteral("901-1234567"));
            company.setStartOfActivities(QStringLiteral("2019-04-01"));
            current.setCompany(company);
        });
        auto model = std::make_unique<CrudCompanyModel>(session);
        model->dateComponentModel->takeInitialText(model->stored().startOfActivities());
        model->uploadLocalImageModel->setPickedFile(CvUploadedFile(QStringLiteral("1.png"), kPng));
        QCoro::Task<bool> sequence = model->save();
        // Moving the unique_ptr hands over ownership but leaves the model at its address, so the
        // suspended save() still finds its object.
        return {std::move(model), std::move(sequence)};
    }
    auto model = std::make_unique<SettingsModel>(session);
    const DangerZoneAction action =
        waiting == Waiting::branchDeletion ? DangerZoneAction::deleteBranch : DangerZoneAction::resetCompany;
    QCoro::Task<bool> sequence = deletion(model.get(), action);
    return {std::move(model), std::move(sequence)};
}

// Takes the sequence by value, so this coroutine's frame keeps it alive while it is suspended. The
// flag is shared, and it is set once the sequence has ended, whatever its result was.
QCoro::Task<> noteEnd(QCoro::Task<bool> sequence, std::shared_ptr<bool> ended)
{
    co_await std::move(sequence);
    *ended = true;
}

} // namespace

// QTest's columns need the type registered, and the macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Waiting)

class TestStoppingWhileWaiting final : public QObject
{
    Q_OBJECT

private slots:
    void sequenceOutlivesTheSession_data()
    {
        QTest::addColumn<Waiting>("waiting");
        QTest::addColumn<QByteArray>("waitingPath");
        // The deletion's mark on the session is taken off as its sequence ends.
        QTest::newRow("a branch's deletion")
            << Waiting::branchDeletion << QByteArray("/rest/v1/rpc/fn_delete_data");
        QTest::newRow("the company's reset")
            << Waiting::companyReset << QByteArray("/rest/v1/rpc/fn_delete_data");
        // A failed upload is said in a notice.
        QTest::newRow("a new logo's upload")
            << Waiting::logoUpload << QByteArray("/storage/v1/object/AppData/c1/");
    }
    void sequenceOutlivesTheSession()
    {
        QFETCH(Waiting, waiting);
        Fixture f;
        f.session.prompts.confirmAnswer = true;
        velmora::test::ScriptedReply renewal;
        // The renewal's reply is held back, which keeps every call that needs the new token
        // waiting.
        renewal.held = true;
        f.answers.insert("/auth/v1/token", renewal);
        // The token ran out an hour ago (-3600 s), so the first call has to renew it before it can
        // be sent.
        runSync(f.session->auth().signIn(QStringLiteral("u1"), QStringLiteral("token-1"),
                                         QStringLiteral("refresh-1"),
                                         QDateTime::currentDateTime().addSecs(-3600), std::nullopt));
        // This call sets off the renewal. Waiting for one held request makes sure that the renewal
        // is under way before the sequence starts, so the sequence joins it and doesn't begin its
        // own.
        QCoro::Task<ApiCallResponse> renewing = OrdersGroup::getOrderCall.call(f.session->api());
        QTRY_COMPARE(f.server.heldCount(), 1);

        Started started = start(*f.session, waiting);
        const auto ended = std::make_shared<bool>(false);
        QCoro::Task<> noting = noteEnd(std::move(started.sequence), ended);
        // The model goes first because it was built on the session; the sequence itself lives on
        // inside noteEnd.
        started.model.reset();
        f.session.end();
        QTRY_VERIFY(*ended);
        // The renewal alone reached the server: the waiting call was dropped.
        QCOMPARE(f.sent(), QStringList{QStringLiteral("POST /auth/v1/token")});
        QVERIFY(f.session.prompts.errors.isEmpty());
    }
};

VELMORA_TEST(TestStoppingWhileWaiting)
#include "tst_stopping_while_waiting.moc"
