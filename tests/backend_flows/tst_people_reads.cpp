#include "flow_backend.h"

#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "support/test_main.h"

#include <QTest>

using namespace flows;

namespace {
const QString kOwnerUserId = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kOwnerPhone = QStringLiteral("1155550001");
} // namespace

// The reads of people through the client's own call classes: a colleague's private columns are
// answered by the role the request acts under, which these calls carry as every other one does.
// The demo cashier is "Cajero" in Casa central and "Encargado", who may invite people, in
// Sucursal Norte, where the owner holds a role too.
class TestPeopleReads final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!standInRunning())
            QSKIP("the local_backend fixture is not running");
    }

    void privateColumnsFollowTheActingRole_data()
    {
        QTest::addColumn<QString>("actingRole");
        QTest::addColumn<bool>("opened");
        QTest::newRow("acting as the manager of a branch the colleague works in")
            << seed::kManagerRole << true;
        QTest::newRow("acting as cashier, though a manager elsewhere") << seed::kCashierRole << false;
    }

    void privateColumnsFollowTheActingRole()
    {
        QFETCH(QString, actingRole);
        QFETCH(bool, opened);
        const Session cashier = signIn(seed::kCashier);
        QVERIFY2(cashier.error.isEmpty(), qPrintable(cashier.error));

        const GetUserCall::Args one{
            .supabaseAccessToken = cashier.token, .userId = kOwnerUserId, .userRoleId = actingRole};
        const QJsonObject user = firstRow(run(UserAndClientsGroup::getUserCall, one));
        QCOMPARE(user.value(QStringLiteral("phone_number")).toString(), opened ? kOwnerPhone : QString());

        const GetUsersByCompanyCall::Args all{
            .supabaseAccessToken = cashier.token, .companyId = seed::kCompany, .userRoleId = actingRole};
        QString listed;
        for (const QJsonValue &row : rows(run(UserAndClientsGroup::getUsersByCompanyCall, all)))
            if (row.toObject().value(QStringLiteral("user_id")).toString() == kOwnerUserId)
                listed = row.toObject().value(QStringLiteral("phone_number")).toString();
        QCOMPARE(listed, opened ? kOwnerPhone : QString());
    }
};

VELMORA_TEST(TestPeopleReads)
#include "tst_people_reads.moc"
