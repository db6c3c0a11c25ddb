/*
 * Fetches a company's users and pending invitations in two independent coroutines, which store
 * what arrives and emit changed(). Each list has a pair of flags, one for a read under way and one
 * for an ask made meanwhile, so a list never has two requests out at once. The model may be
 * destroyed during a co_await, so its members are used afterwards only once a QPointer has been
 * checked.
 */
#include "screens/users/users_card_model.h"

#include "actions/cache_actions.h"
#include "actions/people_rules.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/util/record_rows.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

UsersCardModel::UsersCardModel(CvSession &session, QObject *parent) : CorvaneModel(parent), m_session(session)
{
}

UsersCardModel::~UsersCardModel() = default;

bool UsersCardModel::invitationsAnswered() const
{
    return peopleRules::invitationsAnswered(m_session);
}

void UsersCardModel::reload()
{
    // Noted before the answers arrive, so that reloadUnlessAsked() does not ask again during the
    // reads.
    m_askedFor = m_session.appState().currentCompany().company().companyId();
    // Each runs on by itself and checks that the model still exists.
    readUsers();
    readInvitations();
}

void UsersCardModel::reloadUnlessAsked()
{
    // An empty optional differs from every string, so the first call reads even when the company
    // id is empty.
    if (m_askedFor != m_session.appState().currentCompany().company().companyId())
        reload();
}

QCoro::Task<> UsersCardModel::readUsers()
{
    if (m_usersReading) {
        m_usersAgain = true;
        co_return;
    }
    m_usersReading = true;
    QPointer<UsersCardModel> self(this);
    do {
        // Cleared before the request goes out, so that an ask made during the wait is still seen
        // after it.
        m_usersAgain = false;
        GetUsersByCompanyCall::Args args;
        // Read anew in each round: a reload after a change of company gets the new company's list.
        args.companyId = m_session.appState().currentCompany().company().companyId();
        const ApiCallResponse answer =
            co_await UserAndClientsGroup::getUsersByCompanyCall.call(m_session.api(), args);
        if (!self)
            co_return;
        // A newer ask makes another read, whose answer is the one to show.
        if (m_usersAgain)
            continue;
        if (answer.jsonBody.isArray())
            m_users = recordsFromRows<UsersStruct>(answer.jsonBody);
        // Set after a failed read too, which ends the wait for a first answer.
        m_usersLoaded = true;
        // The reading flag is still set here, so a slot that calls reload() causes one more round,
        // not a nested read.
        emit changed();
    } while (m_usersAgain);
    m_usersReading = false;
}

// Works as readUsers() does, with flags of its own, so neither list waits for the other.
QCoro::Task<> UsersCardModel::readInvitations()
{
    if (m_invitationsReading) {
        m_invitationsAgain = true;
        co_return;
    }
    m_invitationsReading = true;
    QPointer<UsersCardModel> self(this);
    do {
        m_invitationsAgain = false;
        GetInvitedUsersCall::Args args;
        args.companyId = m_session.appState().currentCompany().company().companyId();
        const ApiCallResponse answer =
            co_await UserAndClientsGroup::getInvitedUsersCall.call(m_session.api(), args);
        if (!self)
            co_return;
        if (m_invitationsAgain)
            continue;
        if (answer.jsonBody.isArray())
            m_invitations = recordsFromRows<InvitedUsersStruct>(answer.jsonBody);
        m_invitationsLoaded = true;
        emit changed();
    } while (m_invitationsAgain);
    m_invitationsReading = false;
}

QCoro::Task<> UsersCardModel::withdraw(QString invitedUserId)
{
    QPointer<UsersCardModel> self(this);
    // Taken before the first wait, because m_session cannot be reached once the model has gone;
    // the deletion needs only the session.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const bool confirmed = co_await session.prompts().confirmDelete(QStringLiteral("Eliminar"),
                                                                    QStringLiteral("¿Estás seguro?"));
    if (confirmed && alive) {
        DeleteUserInvitationCall::Args args;
        args.invitedUserId = invitedUserId;
        (void)co_await runWrite(session, UserAndClientsGroup::deleteUserInvitationCall, args,
                                AfterWrite::Nothing);
    }
    if (self)
        reload();
}
