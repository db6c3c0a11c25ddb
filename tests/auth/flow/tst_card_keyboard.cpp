// Signing in with the keyboard alone, against the stand-in, with an account of several roles:
// every key goes where the keyboard is, as a person's would.
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "screens/auth/login_widget.h"
#include "screens/home/welcome_widget.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/initial_config_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using namespace velmora::test;

namespace {

// From the sign-in page's e-mail field: the cashier's e-mail, Tab, the password, Tab to the
// sign-in button, Enter.
void typeTheCashiersSignIn()
{
    QTest::keyClicks(keyboardTarget(), QStringLiteral("cajera@velmora.test"));
    press(Qt::Key_Tab);
    QTest::keyClicks(keyboardTarget(), QStringLiteral("Cajera-2024"));
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
}

// The role selection card once it shows; null before.
InitialConfigWidget *shownCard(const AppSession &session)
{
    auto *card = session.window->findChild<InitialConfigWidget *>();
    return card && card->isVisible() ? card : nullptr;
}

// Whether the keyboard is in the choice box of `box`, and the drop-down draws the ring there: its
// edge in the theme's focus colour, over the red of a choice still missing.
bool focusedWithRing(CorvaneDropDown *box)
{
    auto *inner = box->findChild<QComboBox *>();
    if (!inner || !inner->hasFocus() || !appStyle::showsFocusRing(inner))
        return false;
    const QImage picture = box->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const QColor edge = picture.pixelColor(qRound(1 * ratio), picture.height() / 2);
    const QColor ring = CorvaneTheme::of(box).focusRing();
    return qAbs(edge.red() - ring.red()) < 8 && qAbs(edge.green() - ring.green()) < 8 &&
           qAbs(edge.blue() - ring.blue()) < 8;
}

} // namespace

class TestCardKeyboard final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
    }

    // The cashier holds a role in each of two branches. Signed in from the keyboard, the card
    // starts in the company, Tab goes on to the branch and the role, each showing the ring; the
    // arrows choose the company and the branch, and open the list of roles, whose Enter goes on
    // to the home page.
    void severalRolesSignInWithTheKeyboardAlone()
    {
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        LoginWidget *page = openLogin(session);
        QVERIFY(page);
        session.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.window, kPatience));
        auto *email = page->emailField()->lineEdit();
        for (int i = 0; i < 5 && !email->hasFocus(); ++i)
            press(Qt::Key_Tab);
        QVERIFY(email->hasFocus());
        typeTheCashiersSignIn();

        InitialConfigWidget *card = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (card = shownCard(session)); }, kPatience));
        SelectBranchAndRoleWidget *selector = card->selector();
        QComboBox *branch = selector->branchDropDown();
        QComboBox *role = selector->roleDropDown();
        // Every drop-down waits on its hint, marked as missing; the keyboard is in the first.
        for (CorvaneDropDown *box : {selector->companyBox(), selector->branchBox(), selector->roleBox()}) {
            QVERIFY(box->showsHint());
            QVERIFY(box->requiredMissing());
        }
        QTRY_VERIFY(focusedWithRing(selector->companyBox()));
        // The card has no way to close: Escape leaves it as it is.
        press(Qt::Key_Escape);
        QVERIFY(card->isVisible());
        QVERIFY(focusedWithRing(selector->companyBox()));

        // The company: the arrow takes the first.
        press(Qt::Key_Down);
        QTRY_COMPARE(session.state().currentCompany().company().companyName(),
                     QStringLiteral("La Esquina Bodegón"));
        QVERIFY(focusedWithRing(selector->companyBox()));
        QVERIFY(!selector->companyBox()->requiredMissing());

        // Tab goes on to the branch, whose arrows go through the branches of that company.
        press(Qt::Key_Tab);
        QVERIFY(focusedWithRing(selector->branchBox()));
        QCOMPARE(branch->count(), 2);
        for (int i = 0; i < 3 && session.state().currentCompany().branch().branchName() !=
                                     QStringLiteral("Sucursal Norte");
             ++i)
            press(Qt::Key_Down);
        QCOMPARE(session.state().currentCompany().branch().branchName(), QStringLiteral("Sucursal Norte"));

        // Tab goes on to the role. The arrow opens its list and chooses nothing yet; Enter in
        // the list chooses the role, and the home page opens with it.
        press(Qt::Key_Tab);
        QVERIFY(focusedWithRing(selector->roleBox()));
        press(Qt::Key_Down);
        QTRY_VERIFY(selector->roleBox()->menuOpen());
        QVERIFY(session.state().currentCompany().userRole().userRoleId().isEmpty());
        QCOMPARE(session.router()->currentRouteName(), QStringLiteral("Login"));
        const int encargado = role->findText(QStringLiteral("Encargado"));
        QVERIFY(encargado >= 0);
        QAbstractItemView *list = role->view();
        for (int i = 0; i < 5 && list->currentIndex().row() != encargado; ++i)
            press(Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), encargado);
        press(Qt::Key_Return);

        QVERIFY(QTest::qWaitFor(
            [&] { return session.router()->currentRouteName() == QStringLiteral("Home"); }, kPatience));
        QVERIFY(QTest::qWaitFor([&] { return !userRolesLoading(*session.session); }, kPatience));
        const CurrentCompanyStruct &current = session.state().currentCompany();
        QCOMPARE(current.branch().branchName(), QStringLiteral("Sucursal Norte"));
        QCOMPARE(current.role().roleName(), QStringLiteral("Encargado"));
        QVERIFY2(session.errors().isEmpty(), qPrintable(session.errors().join(QLatin1Char('\n'))));
    }

    // Signed out and in again in the same run: the card that opens at the second sign-in has
    // the keyboard too, in its first drop-down, without a press of the pointer first.
    void theCardHasTheKeyboardAtASecondSignIn()
    {
        TempDir folder;
        AppSession session(folder.path(), *m_standIn);
        session.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.window, kPatience));
        QVERIFY(signInThroughThePages(
            session, QStringLiteral("cajera@velmora.test"), QStringLiteral("Cajera-2024"),
            CardChoice(QStringLiteral("La Esquina Bodegón"), QStringLiteral("Sucursal Norte"),
                       QStringLiteral("Encargado"))));
        runSync(session.auth().signOut());
        QVERIFY(QTest::qWaitFor(
            [&] { return session.router()->currentRouteName() != QStringLiteral("Home"); }, kPatience));

        LoginWidget *page = openLogin(session);
        QVERIFY(page);
        auto *email = page->emailField()->lineEdit();
        QTRY_VERIFY(email->hasFocus());
        typeTheCashiersSignIn();

        InitialConfigWidget *card = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (card = shownCard(session)); }, kPatience));
        SelectBranchAndRoleWidget *selector = card->selector();
        // The home page arrives under the card meanwhile and opens its welcome dialog; the card
        // stays over it with the keyboard.
        QVERIFY(QTest::qWaitFor([&] { return session.window->findChild<WelcomeWidget *>(); }, kPatience));
        QTRY_VERIFY(selector->companyDropDown()->hasFocus());
        press(Qt::Key_Down);
        QTRY_COMPARE(session.state().currentCompany().company().companyName(),
                     QStringLiteral("La Esquina Bodegón"));
        QVERIFY(selector->companyDropDown()->hasFocus());
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
};

VELMORA_TEST(TestCardKeyboard)
#include "tst_card_keyboard.moc"
