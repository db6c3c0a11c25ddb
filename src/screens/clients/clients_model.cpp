/*
 * Runs the page's two reads, the client count and the search, as coroutines and keeps their newest
 * answers for drawing. Each read takes a number from its own counter before it waits and compares
 * it afterwards, so an overtaken answer changes nothing. A search answer is stored raw with a list
 * of the positions that hold objects, and the row readers go through that list to build one record
 * at a time.
 */
#include "screens/clients/clients_model.h"

#include "app_state.h"
#include "backend/api_requests/api_calls/metrics_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/corvane_util.h"
#include "kit/util/log_categories.h"
#include "session/cv_session.h"

#include <QJsonObject>
#include <QPointer>

namespace {

// A row of the answer read as it is drawn; one that does not read shows empty, with a warning.
template <class Record> Record readShown(const QJsonValue &row)
{
    QString why;
    std::optional<Record> record = readRecord<Record>(row, &why);
    if (!record)
        qCWarning(lcRecords).noquote() << "A row of the clients' answer did not read:" << why;
    return record.value_or(Record());
}

} // namespace

ClientsModel::ClientsModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), textController(QString()), m_session(session)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&textController, &FormFieldNotifier::valueChanged, this, [this] { m_debounce.start(); });
    // The local only holds the task: a QCoro coroutine runs on after its Task is destroyed, so the
    // search finishes by itself.
    connect(&m_debounce, &QTimer::timeout, this, [this] { auto searching = search(); });
}

ClientsModel::~ClientsModel() = default;

void ClientsModel::clearText()
{
    textController.setValue(QString());
    // Setting the value can start the pause through valueChanged, so it is stopped afterwards; in
    // the other order a second, identical search would follow 100 ms later.
    m_debounce.stop();
    auto searching = search();
}

QCoro::Task<> ClientsModel::refresh()
{
    // Both reads at once; each answer is taken when it comes.
    auto counting = readCount();
    // QCoro tasks start when called, so both requests are under way before the first wait below.
    auto searching = search();
    co_await std::move(counting);
    co_await std::move(searching);
}

QCoro::Task<> ClientsModel::readCount()
{
    QPointer<ClientsModel> self(this);
    const quint64 generation = ++m_countGeneration;
    GetClientsQuantityByCompanyCall::Args args;
    args.companyId = m_session.appState().currentCompany().company().companyId();
    const ApiCallResponse response =
        co_await MetricsGroup::getClientsQuantityByCompanyCall.call(m_session.api(), args);
    // The model can be destroyed during the wait, so the guard is tested before any member is
    // touched. If reads 4 and 5 are both out, the answer to 4 finds the counter at 5 and is
    // dropped.
    if (!self || generation != m_countGeneration)
        co_return;
    const std::optional<QJsonValue> count = getJsonField(response.jsonBody, QStringLiteral("$[0].count"));
    QString shown = QStringLiteral("0");
    if (response.succeeded() && count && !count->isNull()) {
        // A JSON number goes through an integer, so 1200.0 shows as "1200"; another kind of value
        // shows as its own text.
        shown =
            count->isDouble() ? QString::number(qint64(count->toDouble())) : count->toVariant().toString();
    }
    m_count = shown;
    emit changed();
}

QCoro::Task<> ClientsModel::search()
{
    QPointer<ClientsModel> self(this);
    const quint64 generation = ++m_searchGeneration;
    SearchClientsByCompanyCall::Args args;
    args.companyId = m_session.appState().currentCompany().company().companyId();
    args.search = text();
    const ApiCallResponse response =
        co_await UserAndClientsGroup::searchClientsByCompanyCall.call(m_session.api(), args);
    if (!self || generation != m_searchGeneration)
        co_return;
    m_answered = true;
    m_answerIsList = response.succeeded() && response.jsonBody.isArray();
    m_answer = m_answerIsList ? response.jsonBody.toArray() : QJsonArray();
    m_objects.clear();
    m_objects.reserve(m_answer.size());
    // Rows are numbered over objects alone: an answer of object, null, object gives positions 0
    // and 2, so row 1 reads element 2.
    for (qsizetype i = 0; i < m_answer.size(); ++i)
        if (m_answer.at(i).isObject())
            m_objects.append(int(i));
    if (m_objects.size() < m_answer.size())
        qCWarning(lcRecords) << m_answer.size() - m_objects.size()
                             << "rows of the clients' answer are no objects and were left out";
    // Sent before changed, so that directly connected row models have reset by the time the page
    // redraws.
    emit searchAnswered();
    emit changed();
}

ClientsStruct ClientsModel::clientAt(int row) const
{
    if (row < 0 || row >= m_objects.size())
        return ClientsStruct();
    return readShown<ClientsStruct>(m_answer.at(m_objects.at(row)));
}

BalanceHistoryStruct ClientsModel::balanceAt(int row) const
{
    if (row < 0 || row >= m_objects.size())
        return BalanceHistoryStruct();
    return readShown<BalanceHistoryStruct>(m_answer.at(m_objects.at(row)));
}
