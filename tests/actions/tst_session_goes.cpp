#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "actions/write_actions.h"
#include "actions_fixture.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "kit/cv_modal_overlay.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>

using namespace actions_test;

namespace {

// What the signed-in user had going when the application stopped.
enum class Work { RefusedWrite, VanishedBranch, RoleChoice };

QCoro::Task<> start(CvSession &session, Work work)
{
    switch (work) {
    case Work::VanishedBranch:
        return cacheManager(session);
    case Work::RoleChoice:
        return getUserRoles(session, kToken, kUid);
    case Work::RefusedWrite:
        break;
    }
    return [](CvSession &on) -> QCoro::Task<> {
        PatchCancelOrderCall::Args args;
        args.orderId = QStringLiteral("o-1");
        (void)co_await runWrite(on, OrdersGroup::patchCancelOrderCall, args, AfterWrite::SyncCache);
    }(session);
}

QCoro::Task<> noteEnd(QCoro::Task<> task, std::shared_ptr<bool> ended)
{
    co_await std::move(task);
    *ended = true;
}

} // namespace

Q_DECLARE_METATYPE(Work)

// The application stops (its window goes, then its session) while a common action waits on a
// question drawn over the window: the question ends with the window, and the action then ends
// without touching the session that went.
class TestSessionGoes final : public QObject
{
    Q_OBJECT

private slots:
    void actionWaitingOnAQuestionOutlivesNothing_data()
    {
        QTest::addColumn<Work>("work");
        QTest::newRow("a refused write's error, then its report") << Work::RefusedWrite;
        QTest::newRow("a vanished branch's notice, then the roles") << Work::VanishedBranch;
        QTest::newRow("the choice of a role") << Work::RoleChoice;
    }
    void actionWaitingOnAQuestionOutlivesNothing()
    {
        QFETCH(Work, work);
        auto fixture = std::make_unique<ActionsFixture>();
        seedBusiness(fixture->backend);
        selectFirstRole(*fixture->state);
        fixture->backend.failures.insert(QStringLiteral("ORDERS"), 500);
        if (work == Work::VanishedBranch)
            fixture->backend.statusBody = "[]";
        fixture->backend.tables.insert(
            QStringLiteral("USER_ROLES?mine"),
            rows({userRoleRow("ur1", "r1", "b1"), userRoleRow("ur2", "r2", "b2")}));
        auto window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        auto prompts = std::make_unique<WidgetDialogHost>(window.get(), fixture->session);
        fixture->session.setPrompts(prompts.get());

        const auto ended = std::make_shared<bool>(false);
        QCoro::Task<> running = noteEnd(start(fixture->session, work), ended);
        QTRY_VERIFY(window->findChild<CvModalOverlay *>());
        // The question is all the action waits on: an answer on its way would go with the session
        // and its waiter with it.
        QVERIFY(velmora::test::quiet(*fixture->session.api().network()));

        // As the module stops: the window, then what drew the questions, then the session.
        window.reset();
        fixture->session.setPrompts(nullptr);
        prompts.reset();
        fixture.reset();
        QTRY_VERIFY(*ended);
    }
};

VELMORA_TEST(TestSessionGoes)
#include "tst_session_goes.moc"
