/*
 * Holds a sale's chosen client and balance, and fills them through coroutines that suspend on
 * dialogs and backend calls. start and search both store a client, drop the previous balance,
 * raise m_generation and go on to readBalance; remove clears the same state and raises the counter
 * too. A read that resumes compares the generation it remembered with the current one, so an
 * answer for a client since replaced or removed is dropped.
 */
#include "screens/orders/select_client_model.h"

#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "screens/clients/search_clients_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"

#include <QPointer>

SelectClientModel::SelectClientModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session)
{
}

SelectClientModel::~SelectClientModel() = default;

QCoro::Task<> SelectClientModel::start(QString clientId)
{
    if (clientId.isEmpty())
        co_return;
    QPointer<SelectClientModel> self(this);
    // The session is kept as a local because this model may be destroyed during the await; the
    // error path below then needs no member.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    ClientsStruct picked;
    // Only the id is set here, enough for the view to show a client at once.
    picked.setClientId(clientId);
    m_client = picked;
    m_balance.reset();
    const quint64 generation = ++m_generation;
    emit changed();

    GetClientCall::Args args;
    args.clientId = clientId;
    const ApiCallResponse response = co_await UserAndClientsGroup::getClientCall.call(session.api(), args);
    if (!alive)
        co_return;
    if (!response.succeeded()) {
        // The placeholder stays; without the client there is no balance to read.
        co_await checkApiError(session, response);
        co_return;
    }
    if (self && generation == m_generation) {
        // An answer without a client keeps the placeholder, whose id still serves the balance
        // read.
        if (const std::optional<ClientsStruct> read = GetClientCall::firstElement(response.jsonBody))
            m_client = *read;
        emit changed();
    }
    // Tested again because a slot of changed() may have deleted the model or picked another
    // client.
    if (self && generation == m_generation)
        co_await readBalance();
}

QCoro::Task<> SelectClientModel::search()
{
    QPointer<SelectClientModel> self(this);
    SearchClientRequest searchRequest;
    const std::optional<ClientsStruct> picked = co_await m_session.requests().open(searchRequest);
    if (!self || !picked)
        co_return;
    m_client = picked;
    m_balance.reset();
    // Raised only after a pick, so a cancelled search leaves reads under way valid.
    ++m_generation;
    emit changed();
    co_await readBalance();
}

QCoro::Task<> SelectClientModel::readBalance()
{
    if (!m_client)
        co_return;
    QPointer<SelectClientModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // Remembered, not raised: the caller has done that. If start made it 1 and a search makes it 2
    // meanwhile, the answer for 1 is dropped.
    const quint64 generation = m_generation;
    GetLastClientBalanceByCompanyCall::Args args;
    args.clientId = m_client->clientId();
    args.companyId = session.appState().currentCompany().company().companyId();
    const ApiCallResponse response =
        co_await UserAndClientsGroup::getLastClientBalanceByCompanyCall.call(session.api(), args);
    if (!alive)
        co_return;
    // Reported before the model is checked, so a failure reaches the user even when the model is
    // gone.
    if (!response.succeeded()) {
        co_await checkApiError(session, response);
        co_return;
    }
    if (!self || generation != m_generation)
        co_return;
    m_balance = GetLastClientBalanceByCompanyCall::newestBalance(response.jsonBody);
    emit changed();
}

QCoro::Task<> SelectClientModel::remove(CvAsyncAction onRemoved)
{
    QPointer<SelectClientModel> self(this);
    const bool confirmed = co_await m_session.prompts().confirm(
        QStringLiteral("Desvincular cliente"),
        QStringLiteral("¿Quieres desvincular al cliente de esta orden?"));
    if (!confirmed || !self)
        co_return;
    m_client.reset();
    m_balance.reset();
    ++m_generation;
    emit changed();
    if (onRemoved)
        co_await onRemoved();
}

QCoro::Task<> SelectClientModel::showInfo()
{
    if (m_client) {
        // Copied before suspending, so a removal while the dialog is open cannot empty it.
        const ClientsStruct client = *m_client;
        ClientInfoRequest infoRequest{.client = client};
        co_await m_session.requests().open(infoRequest);
    }
}
