/*
 * Reads the invitations sent to the signed-in account's e-mail and accepts one of them by its id.
 * load() replaces the kept list and emits changed; accept() sends the write, has the cached roles
 * and companies read again, stores a notice and ends in load(), so one signal reports both the
 * notice and the new list. Both are coroutines and check, after a wait, that the model still
 * exists before they touch its members.
 */
#include "ui/account/received_invitations_model.h"

#include "actions/cache_actions.h"
#include "actions/write_actions.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "kit/util/log_categories.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>

ReceivedInvitationsModel::ReceivedInvitationsModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session)
{
}

ReceivedInvitationsModel::Named ReceivedInvitationsModel::named(const QJsonObject &invitation)
{
    const auto text = [&invitation](const char *key) {
        return invitation.value(QLatin1String(key)).toString().trimmed();
    };
    // The outer trim drops the joining space when a part is missing: no name and the surname
    // "Ruiz" give "Ruiz", and two empty parts give an empty text.
    return {.company = text("company_name"),
            .branch = text("branch_name"),
            .role = text("role_name"),
            .inviter = (text("user_name") + u' ' + text("user_surname")).trimmed()};
}

QCoro::Task<> ReceivedInvitationsModel::load()
{
    const int read = ++m_read;
    QPointer<ReceivedInvitationsModel> self(this);
    GetInvitedUserInformationCall::Args args;
    args.invitedUserEmail = m_session.currentUserEmail();
    const ApiCallResponse answer =
        co_await UserAndClientsGroup::getInvitedUserInformationCall.call(m_session.api(), args);
    // With two reads running, the first holds 1 while m_read is 2, so its answer is dropped
    // whichever arrives first.
    if (!self || read != m_read)
        co_return;
    // A failed read keeps what was shown (nothing before the first answer).
    if (answer.succeeded() && answer.jsonBody.isArray()) {
        QList<QJsonObject> invitations;
        const QJsonArray rows = answer.jsonBody.toArray();
        for (const QJsonValue &row : rows)
            if (row.isObject())
                invitations << row.toObject();
        if (invitations.size() < rows.size())
            qCWarning(lcRecords) << rows.size() - invitations.size()
                                 << "rows of the received invitations are no objects and were left out";
        m_invitations = invitations;
    }
    m_loaded = true;
    emit changed();
}

QCoro::Task<bool> ReceivedInvitationsModel::accept(QString invitedUserId)
{
    QPointer<ReceivedInvitationsModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    Named joined;
    // The names are copied before the write, since a load() that ends meanwhile may replace the
    // list.
    for (const QJsonObject &invitation : m_invitations)
        if (invitation.value(QStringLiteral("invited_user_id")).toString() == invitedUserId)
            joined = named(invitation);
    AcceptInvitationCall::Args args;
    args.invitedUserId = invitedUserId;
    const WriteAnswer taken =
        co_await runWrite(session, UserAndClientsGroup::acceptInvitationCall, args, AfterWrite::Nothing);
    // Her roles and companies are read again now, so that the selector offers the new company.
    if (taken && alive)
        co_await cacheManagerAfterJoining(session);
    if (!self)
        co_return taken.has_value();
    // Set before load(), whose changed signal is what brings the notice to the view.
    if (taken)
        m_accepted =
            QStringLiteral("Aceptaste la invitación: ya eres ") + joined.role +
            QStringLiteral(" en la sucursal ") + joined.branch + QStringLiteral(" de ") + joined.company +
            QStringLiteral(". Elígela en el selector de empresa, sucursal y rol del menú de tu cuenta.");
    // Runs after a refusal too, so the list follows what the backend now holds.
    co_await load();
    co_return taken.has_value();
}
