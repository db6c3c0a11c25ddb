// A person who already has an account and a company of her own is invited into another company;
// through the real window against the stand-in, she accepts in "Invitaciones recibidas" of her
// account menu, is told so, and without signing in again the menu's company, branch and role
// selector offers the new company, which she chooses and works in.
//
// Both companies are this test's own, registered at its start, so that what it writes never meets
// the rows other programs read.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "kit/cv_button_widget.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/received_invitations_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/navigation/page_frame.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/menu_item_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace velmora::test;

namespace {

const QString kPassword = QStringLiteral("Clave-2024");

QString unique()
{
    return QString::number(QRandomGenerator::global()->bounded(10000000u, 99999999u));
}

// An account with a company of its own, as registration makes it; its e-mail and access token.
struct Account {
    QString email;
    QString userId;
    QString token;
};

std::optional<Account> registerOwner(const QString &prefix, const QString &name, const QString &company)
{
    const TestBackend &backend = TestBackend::instance();
    const QJsonDocument signedUp = backend.signUp(prefix, kPassword);
    Account account{signedUp[QStringLiteral("user")][QStringLiteral("email")].toString(),
                    signedUp[QStringLiteral("user")][QStringLiteral("id")].toString(),
                    signedUp[QStringLiteral("access_token")].toString()};
    if (account.token.isEmpty())
        return std::nullopt;
    const QJsonObject setup{{"email", account.email},
                            {"phone_number", QStringLiteral("11") + unique()},
                            {"user_name", name},
                            {"surname", "Prueba"},
                            {"company_name", company},
                            {"user_id", account.userId},
                            {"birth_date", "1990-05-04T03:00:00.000Z"},
                            {"national_identity_number", QStringLiteral("7") + unique()}};
    const BackendReply done = backend.send(
        "POST", QStringLiteral("/rest/v1/rpc/fn_initial_setup"), QJsonDocument(setup).toJson(),
        {{"Authorization", "Bearer " + account.token.toUtf8()}, {"Content-Type", "application/json"}});
    if (done.status < 200 || done.status >= 300)
        return std::nullopt;
    return account;
}

// The owner of `inviter` invites `email` as "Mozo" in the company's first branch, as the users
// card's invitation dialog does for somebody who does not work there.
bool invite(const Account &inviter, const QString &email)
{
    const QJsonArray mine = rowsAs(inviter.token, "/USER_ROLES?user_id=eq." + inviter.userId);
    if (mine.isEmpty())
        return false;
    const QString userRole = mine.first()[QStringLiteral("user_role_id")].toString();
    const QString branch = mine.first()[QStringLiteral("branch_id")].toString();
    const QJsonArray branches = rowsAs(inviter.token, "/BRANCHES?branch_id=eq." + branch);
    const QString company =
        branches.isEmpty() ? QString() : branches.first()[QStringLiteral("company_id")].toString();
    const QJsonArray roles = rowsAs(inviter.token, "/ROLES?company_id=eq." + company + "&role_name=eq.Mozo");
    if (roles.isEmpty())
        return false;
    const QJsonObject invitation{{"branch_id", branch},
                                 {"role_id", roles.first()[QStringLiteral("role_id")].toString()},
                                 {"invited_user_name", "Rocío"},
                                 {"invited_user_surname", "Invitada"},
                                 {"invited_user_national_identity_number", ""},
                                 {"invited_user_phone_number", ""},
                                 {"invited_user_email", email},
                                 {"created_by", userRole},
                                 {"company_id", company}};
    const BackendReply sent = TestBackend::instance().send(
        "POST", QStringLiteral("/rest/v1/INVITED_USERS"), QJsonDocument(invitation).toJson(),
        {{"Authorization", "Bearer " + inviter.token.toUtf8()},
         {"Content-Type", "application/json"},
         {"user_role_id", userRole.toUtf8()}});
    return sent.status >= 200 && sent.status < 300;
}

// The account menu of the page shown, opened.
DropdownAccountWidget *openAccountMenu(AppSession &app)
{
    auto *page = qobject_cast<PageFrame *>(app.router()->currentPage());
    return page ? qobject_cast<DropdownAccountWidget *>(page->topHeader()->openAccountMenu()) : nullptr;
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestJoiningByInvitation final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        const QString run = unique();
        m_inviterCompany = QStringLiteral("Invita ") + run;
        m_ownCompany = QStringLiteral("Propia ") + run;
        const std::optional<Account> inviter =
            registerOwner(QStringLiteral("invita"), QStringLiteral("Irene"), m_inviterCompany);
        QVERIFY(inviter);
        const std::optional<Account> person =
            registerOwner(QStringLiteral("invitada"), QStringLiteral("Rocío"), m_ownCompany);
        QVERIFY(person);
        m_person = *person;
        QVERIFY(invite(*inviter, m_person.email));
    }

    // She works in her own company when she accepts; the dialog says what she was given, the
    // list empties, and the selector of the same session (no new sign-in) offers the company,
    // its branch and the role, which she then works under.
    void acceptedInvitationIsOfferedWithoutSigningInAgain()
    {
        AppSession app(m_folder.path(), *m_standIn);
        QVERIFY(signInThroughThePages(app, m_person.email, kPassword));
        QCOMPARE(app.state().currentCompany().company().companyName(), m_ownCompany);
        const QString token = app.auth().authenticationToken().value_or(QString());

        DropdownAccountWidget *menu = openAccountMenu(app);
        QVERIFY(menu);
        // Before: her own company only.
        QCOMPARE(itemsOf(menu->selector()->companyDropDown()), QStringList{m_ownCompany});
        QTest::mouseClick(menu->row(QStringLiteral("Invitaciones recibidas")), Qt::LeftButton);
        ReceivedInvitationsWidget *received = shown<ReceivedInvitationsWidget>(app.window);
        QVERIFY(received);
        QTRY_COMPARE(received->texts().size(), 1);
        // The invitation names the company, the branch, the role and who invited.
        QCOMPARE(received->texts().first(),
                 m_inviterCompany +
                     QStringLiteral("\nSucursal: Casa central\nRol: Mozo\nTe invitó: Irene Prueba"));

        press(received->acceptButtons().first());
        QTRY_VERIFY(received->placeholder()->isVisible());
        QVERIFY(received->acceptedNotice()->isVisible());
        QCOMPARE(
            received->acceptedNotice()->message(),
            QStringLiteral("Aceptaste la invitación: ya eres Mozo en la sucursal Casa central de ") +
                m_inviterCompany +
                QStringLiteral(". Elígela en el selector de empresa, sucursal y rol del menú de tu cuenta."));
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join('\n')));
        // Still the same sign-in, and still at work in her own company.
        QCOMPARE(app.auth().authenticationToken().value_or(QString()), token);
        QCOMPARE(app.state().currentCompany().company().companyName(), m_ownCompany);

        // The dialog closed, the menu's selector offers the new company at once.
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : received, Qt::Key_Escape);
        QTRY_VERIFY(!received->isVisible());
        menu = openAccountMenu(app);
        QVERIFY(menu);
        SelectBranchAndRoleWidget *selector = menu->selector();
        const QStringList offered = itemsOf(selector->companyDropDown());
        QVERIFY2(offered.size() == 2,
                 qPrintable(offered.join(", ") + QStringLiteral(" / roles: ") +
                            QString::number(app.state().cacheManager().myUserRoles().size()) +
                            QStringLiteral(" / companies: ") +
                            QString::number(app.state().cacheManager().companies().size())));
        QVERIFY(choose(selector->companyDropDown(), m_inviterCompany));
        QVERIFY(choose(selector->branchDropDown(), QStringLiteral("Casa central")));
        QVERIFY(choose(selector->roleDropDown(), QStringLiteral("Mozo")));
        QTRY_COMPARE(app.state().currentCompany().company().companyName(), m_inviterCompany);
        QCOMPARE(app.state().currentCompany().role().roleName(), QStringLiteral("Mozo"));
        QCOMPARE(app.state().currentCompany().branch().branchName(), QStringLiteral("Casa central"));
        QTRY_COMPARE(app.router()->currentRouteName(), QStringLiteral("Home"));
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join('\n')));
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    TempDir m_folder;
    QString m_inviterCompany;
    QString m_ownCompany;
    Account m_person;
};

VELMORA_TEST(TestJoiningByInvitation)
#include "tst_joining_by_invitation.moc"
