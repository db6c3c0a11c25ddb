// The invitations an account received, through the dialog's widgets on a scripted backend: read
// for the account's e-mail, each naming its company, branch, role and who invited, accepted with
// "Aceptar" (the lists of the person's roles and companies read again whatever their stamps, so
// that the selector offers the new company at once, a notice saying so, and the list read again),
// a refusal shown and the invitation kept.
#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "ui/account/received_invitations_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/info_card_widget.h"
#include "users/views/users_fixture.h"

#include <QComboBox>

using namespace users_test;

namespace {

const QString kInvitations = QStringLiteral("rpc/fn_invited_user_information");
const QString kAccept = QStringLiteral("rpc/fn_accept_invitation");

QJsonObject invitation(const QString &id, const QString &company)
{
    return QJsonObject{{"invited_user_id", id},           {"invited_user_name", "Martina"},
                       {"invited_user_surname", "Gómez"}, {"user_name", "Julieta"},
                       {"user_surname", "Paz"},           {"role_name", "Mozo"},
                       {"branch_name", "Puerto Madero"},  {"company_name", company}};
}

// What the backend's lists hold once the person accepted the invitation to Café del Puerto: her
// role there (Mozo in Puerto Madero) beside her own, and that company, branch and role.
void joinPuerto(UsersFixture &fixture)
{
    fixture.backend.lists.insert(QStringLiteral("USER_ROLES"),
                                 json(QJsonArray{QJsonObject{{"user_role_id", kUserRole},
                                                             {"role_id", "r1"},
                                                             {"user_id", "u1"},
                                                             {"branch_id", kBranch}},
                                                 QJsonObject{{"user_role_id", "ur-puerto"},
                                                             {"role_id", "r-puerto"},
                                                             {"user_id", "u1"},
                                                             {"branch_id", "b-puerto"}}}));
    fixture.backend.lists.insert(
        QStringLiteral("COMPANIES"),
        json(QJsonArray{QJsonObject{{"company_id", kCompany}, {"company_name", "La Esquina"}},
                        QJsonObject{{"company_id", "c-puerto"}, {"company_name", "Café del Puerto"}}}));
    fixture.backend.lists.insert(
        QStringLiteral("BRANCHES"),
        json(QJsonArray{
            QJsonObject{{"branch_id", kBranch}, {"company_id", kCompany}, {"branch_name", "Casa central"}},
            QJsonObject{
                {"branch_id", "b-puerto"}, {"company_id", "c-puerto"}, {"branch_name", "Puerto Madero"}}}));
    fixture.backend.lists.insert(
        QStringLiteral("ROLES"),
        json(QJsonArray{
            QJsonObject{{"role_id", "r1"}, {"company_id", kCompany}, {"role_name", "Encargado"}},
            QJsonObject{{"role_id", "r-puerto"}, {"company_id", "c-puerto"}, {"role_name", "Mozo"}}}));
}

} // namespace

class TestReceivedInvitations final : public QObject
{
    Q_OBJECT

private slots:
    // A spinner until the first answer, read for the account's e-mail; then each invitation with
    // its company, branch, role and inviter (elements that are not rows are left out, and the log
    // says so). "Aceptar"
    // sends the invitation's id, reads again the lists of the person's roles and companies although
    // the branch's stamps have not changed, says what it gave, and reads the list again, which now
    // shows the placeholder; the company, branch and role selector offers the new company.
    void acceptingAnInvitation()
    {
        UsersFixture fixture;
        QJsonArray pending{invitation("iv1", "Café del Puerto"), QString("not a row")};
        fixture.routes.insert(kInvitations, [&pending](const RecordedRequest &) {
            ScriptedReply answer = rows(pending);
            answer.delayMs = 200;
            return answer;
        });
        TestWindow window;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^1 rows .* left out")));
        auto *dialog = new ReceivedInvitationsWidget(fixture.session, &window);
        dialog->show();
        QVERIFY(dialog->spinner()->isVisible());
        QTRY_VERIFY(!dialog->spinner()->isVisible());
        QCOMPARE(dialog->texts(), QStringList{"Café del Puerto\nSucursal: Puerto Madero\nRol: Mozo\n"
                                              "Te invitó: Julieta Paz"});
        QVERIFY(!dialog->placeholder()->isVisible());
        QVERIFY(!dialog->acceptedNotice()->isVisible());
        const QList<RecordedRequest> reads = fixture.requestsTo(kInvitations);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(reads.first().body).object(),
                 QJsonObject({{"p_invited_user_email", fixture.session.currentUserEmail()}}));

        // Once accepted, the backend holds the person's role in the other company.
        pending = {};
        joinPuerto(fixture);
        const int cacheReads = fixture.backend.reads(QStringLiteral("CACHE_MANAGER_STATUS"));
        press(dialog->acceptButtons().first());
        QTRY_VERIFY(dialog->placeholder()->isVisible());
        QCOMPARE(dialog->placeholder()->shownTitle(), QStringLiteral("No tienes invitaciones pendientes"));
        QVERIFY(dialog->texts().isEmpty());
        QVERIFY(dialog->acceptedNotice()->isVisible());
        QCOMPARE(dialog->acceptedNotice()->message(),
                 QStringLiteral(
                     "Aceptaste la invitación: ya eres Mozo en la sucursal Puerto Madero de Café del "
                     "Puerto. Elígela en el selector de empresa, sucursal y rol del menú de tu cuenta."));
        // The stamps are those the session holds, yet the lists of roles, companies and branches
        // were read again: the selector offers the new company, and the selection stays.
        for (const QString &table : {QStringLiteral("USER_ROLES"), QStringLiteral("COMPANIES"),
                                     QStringLiteral("BRANCHES"), QStringLiteral("ROLES")})
            QVERIFY2(fixture.backend.reads(table) > 0, qPrintable(table));
        QCOMPARE(fixture.session.appState().cacheManager().myUserRoles().size(), 2);
        QCOMPARE(fixture.session.currentUserRoleId(), kUserRole);
        SelectBranchAndRoleWidget selector(fixture.session);
        QStringList companies;
        for (int i = 0; i < selector.companyDropDown()->count(); ++i)
            companies << selector.companyDropDown()->itemText(i);
        QVERIFY2(companies.contains(QStringLiteral("Café del Puerto")), qPrintable(companies.join(", ")));
        const QList<RecordedRequest> accepted = fixture.requestsTo(kAccept);
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first().method, QByteArray("POST"));
        QCOMPARE(QJsonDocument::fromJson(accepted.first().body).object(),
                 QJsonObject({{"p_invited_user_id", "iv1"}}));
        QVERIFY(fixture.backend.reads(QStringLiteral("CACHE_MANAGER_STATUS")) > cacheReads);
    }

    // A refused acceptance shows the backend's reason; the invitation stays listed.
    void aRefusalKeepsTheInvitation()
    {
        UsersFixture fixture;
        fixture.routes.insert(kInvitations, [](const RecordedRequest &) {
            return rows({invitation("iv1", "Café del Puerto")});
        });
        fixture.backend.refusals.insert(
            kAccept, {400, R"({"code":"P0001","message":"La invitación no existe o ya fue usada."})"});
        TestWindow window;
        auto *dialog = new ReceivedInvitationsWidget(fixture.session, &window);
        dialog->show();
        QTRY_COMPARE(dialog->texts().size(), 1);
        press(dialog->acceptButtons().first());
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        QCOMPARE(fixture.prompts.errors.first().text,
                 QStringLiteral("La invitación no existe o ya fue usada."));
        QTRY_COMPARE(fixture.requestsTo(kInvitations).size(), 2);
        QCOMPARE(dialog->texts().size(), 1);
        QVERIFY(!dialog->placeholder()->isVisible());
    }
};

VELMORA_TEST(TestReceivedInvitations)
#include "tst_received_invitations.moc"
