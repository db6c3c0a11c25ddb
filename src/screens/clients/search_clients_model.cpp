/*
 * Sends the client search after a pause in typing, or at once when the text is cleared, and keeps
 * the answer as records. Each change of the text restarts the single-shot timer, and its timeout
 * starts the search coroutine.
 */
#include "screens/clients/search_clients_model.h"

#include "app_state.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/util/record_rows.h"
#include "session/cv_session.h"

#include <QJsonArray>
#include <QPointer>

SearchClientsModel::SearchClientsModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), textFieldSearchClientTextController(QString()), m_session(session)
{
    connect(&textFieldSearchClientTextController, &FormFieldNotifier::valueChanged, this,
            [this] { m_debounce.start(); });
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { auto sending = search(); });
}

SearchClientsModel::~SearchClientsModel() = default;

void SearchClientsModel::setText(const QString &text)
{
    textFieldSearchClientTextController.setValue(text);
}

void SearchClientsModel::clearText()
{
    textFieldSearchClientTextController.setValue(QString());
    // Stopped after the text is set, since that change may have started the timer and would send
    // the empty search twice.
    m_debounce.stop();
    auto sending = search();
}

QCoro::Task<> SearchClientsModel::search()
{
    QPointer<SearchClientsModel> self(this);
    const quint64 generation = ++m_generation;
    SearchClientsByCompanyCall::Args args;
    args.companyId = m_session.appState().currentCompany().company().companyId();
    args.search = text();
    const ApiCallResponse response =
        co_await UserAndClientsGroup::searchClientsByCompanyCall.call(m_session.api(), args);
    // Nothing is touched after the wait unless the model still exists and no later search has
    // raised the counter, so a slow answer to "an" cannot replace the one to "ana".
    if (!self || generation != m_generation)
        co_return;
    m_results = recordsFromRows<ClientsStruct>(response.jsonBody);
    m_answered = true;
    emit changed();
}
