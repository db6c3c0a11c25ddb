// The invitations an account received, through the dialog's widgets on a scripted backend: read
// for the account's e-mail, said in words, accepted with "Aceptar" (the cache is brought up to
// date and the list read again), a refusal shown and the invitation kept.
#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "support/test_main.h"
#include "ui/account/received_invitations_widget.h"
#include "ui/shared/empty_list_widget.h"
#include "users/views/users_fixture.h"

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

} // namespace

class TestReceivedInvitations final : public QObject
{
    Q_OBJECT

private slots:
    // A spinner until the first answer, read for the account's e-mail; then each invitation in
    // words (elements that are not rows are left out). "Aceptar" sends the invitation's id, brings
    // the cache up to date and reads the list again, which now shows the placeholder.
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
        auto *dialog = new ReceivedInvitationsWidget(fixture.session, &window);
        dialog->show();
        QVERIFY(dialog->spinner()->isVisible());
        QTRY_VERIFY(!dialog->spinner()->isVisible());
        QCOMPARE(dialog->texts(), QStringList{"Julieta Paz te invitó a usar Velmora como Mozo en la sucursal "
                                              "Puerto Madero de la empresa Café del Puerto"});
        QVERIFY(!dialog->placeholder()->isVisible());
        const QList<RecordedRequest> reads = fixture.requestsTo(kInvitations);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(reads.first().body).object(),
                 QJsonObject({{"p_invited_user_email", fixture.session.currentUserEmail()}}));

        pending = {};
        const int cacheReads = fixture.backend.reads(QStringLiteral("CACHE_MANAGER_STATUS"));
        press(dialog->acceptButtons().first());
        QTRY_VERIFY(dialog->placeholder()->isVisible());
        QCOMPARE(dialog->placeholder()->shownTitle(), QStringLiteral("No tienes invitaciones pendientes"));
        QVERIFY(dialog->texts().isEmpty());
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
