// The selection card's Enter: it goes on with the role shown once every drop-down shows a choice,
// and does nothing before.
#include "support/patience.h"
#include "support/screen_answers.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"
#include "support/widget_input.h"

#include "kit/controls/corvane_drop_down.h"
#include "session/page_request.h"
#include "session/route_names.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/initial_config_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

using velmora::test::press;

namespace {

} // namespace

class TestSelectionCardKeys final : public QObject
{
    Q_OBJECT

private slots:
    // The integrity check opens the card on what the selection still holds: here the role in
    // Centro, without its company. Once the company is chosen again, Centro shows, but choosing
    // the branch a drop-down already holds changes nothing; going to Puerto and back makes Centro
    // the branch, and its role, still held, shows. Enter goes on with it; before, it does nothing.
    void enterGoesOnOnlyWithACompleteChoice()
    {
        ShellFixture fixture;
        const CacheManagerStruct cache = ShellFixture::twoBranches();
        fixture.state.setCacheManager(cache);
        CurrentCompanyStruct held;
        held.setUserRole(cache.myUserRoles().first());
        held.setBranch(cache.branches().first());
        fixture.state.setCurrentCompany(held);

        velmora::test::ScreenAnswers pages(*fixture.session);
        pages.on<GoToPageRequest>([](const GoToPageRequest &request) { return request.name; });
        InitialConfigWidget card(*fixture.session, cache);
        QSignalSpy chosen(&card, &InitialConfigWidget::chosen);
        card.resize(600, 400);
        card.show();
        card.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&card, velmora::test::kPatience));
        SelectBranchAndRoleWidget *selector = card.selector();
        selector->companyDropDown()->setFocus(Qt::TabFocusReason);

        // No company shown: Enter does nothing.
        QVERIFY(selector->companyBox()->showsHint());
        press(Qt::Key_Return);
        QVERIFY(chosen.isEmpty());

        press(Qt::Key_Down);
        QCOMPARE(fixture.state.currentCompany().company().companyId(), QStringLiteral("c1"));
        QCOMPARE(selector->branchBox()->currentValue(), std::optional<QString>(QStringLiteral("b1")));
        QVERIFY(selector->roleBox()->showsHint());
        press(Qt::Key_Return);
        QVERIFY(chosen.isEmpty());

        press(Qt::Key_Tab);
        QVERIFY(selector->branchDropDown()->hasFocus());
        press(Qt::Key_Down);
        QCOMPARE(fixture.state.currentCompany().branch().branchId(), QStringLiteral("b2"));
        press(Qt::Key_Up);
        QCOMPARE(fixture.state.currentCompany().branch().branchId(), QStringLiteral("b1"));
        QVERIFY(fixture.state.currentCompany().userRole().userRoleId().isEmpty());
        QCOMPARE(selector->roleBox()->currentValue(), std::optional<QString>(QStringLiteral("ur-b1")));
        QVERIFY(selector->roleBox()->requiredMissing());

        press(Qt::Key_Return);
        QTRY_COMPARE(chosen.size(), 1);
        QCOMPARE(pages.opened, QStringList{QString(routeNames::home)});
        const CurrentCompanyStruct &current = fixture.state.currentCompany();
        QCOMPARE(current.userRole().userRoleId(), QStringLiteral("ur-b1"));
        QCOMPARE(current.role().roleName(), QStringLiteral("Mozo"));
        QCOMPARE(current.branch().branchName(), QStringLiteral("Centro"));
        QCOMPARE(current.company().companyName(), QStringLiteral("Bar Sur"));
        QVERIFY(!selector->roleBox()->requiredMissing());
    }
};

VELMORA_TEST(TestSelectionCardKeys)
#include "tst_selection_card_keys.moc"
