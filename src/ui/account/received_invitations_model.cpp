#include "ui/account/received_invitations_model.h"

#include "actions/write_actions.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/util/invitation_text.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>

ReceivedInvitationsModel::ReceivedInvitationsModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session)
{
}

QString ReceivedInvitationsModel::describe(const QJsonObject &invitation)
{
    return invitationText(invitation);
}

QCoro::Task<> ReceivedInvitationsModel::load()
{
    const int read = ++m_read;
    QPointer<ReceivedInvitationsModel> self(this);
    GetInvitedUserInformationCall::Args args;
    args.invitedUserEmail = m_session.currentUserEmail();
    const ApiCallResponse answer =
        co_await UserAndClientsGroup::getInvitedUserInformationCall.call(m_session.api(), args);
    if (!self || read != m_read)
        co_return;
    // A failed read keeps what was shown (nothing before the first answer).
    if (answer.succeeded() && answer.jsonBody.isArray()) {
        QList<QJsonObject> invitations;
        for (const QJsonValue &row : answer.jsonBody.toArray())
            if (row.isObject())
                invitations << row.toObject();
        m_invitations = invitations;
    }
    m_loaded = true;
    emit changed();
}

QCoro::Task<bool> ReceivedInvitationsModel::accept(QString invitedUserId)
{
    QPointer<ReceivedInvitationsModel> self(this);
    AcceptInvitationCall::Args args;
    args.invitedUserId = invitedUserId;
    const WriteAnswer taken =
        co_await runWrite(m_session, UserAndClientsGroup::acceptInvitationCall, args, AfterWrite::SyncCache);
    if (self)
        co_await load();
    co_return taken.has_value();
}
