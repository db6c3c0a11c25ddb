#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/clients_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The optional client of a sale and the client's available loyalty balance in the company. A
// client is picked in the client search, or given by id (then read); either way its newest
// balance is read, and only the answer to the newest read is kept. Removing the client asks
// first, then clears both and runs the owner's action.
class SelectClientModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectClientModel)

public:
    explicit SelectClientModel(CvSession &session, QObject *parent = nullptr);
    ~SelectClientModel() override;

    const std::optional<ClientsStruct> &client() const { return m_client; }
    // None until read.
    const std::optional<CvMoney> &balance() const { return m_balance; }

    // Takes the client of `clientId` as picked at once and reads it and its balance; nothing for
    // an empty id.
    QCoro::Task<> start(QString clientId);
    // The client search; a client tapped there is picked and its balance read.
    QCoro::Task<> search();
    // Asks "Desvincular cliente"; on a yes clears the client and the balance, then awaits
    // `onRemoved`.
    QCoro::Task<> remove(CvAsyncAction onRemoved);
    // The client information dialog of the picked client.
    QCoro::Task<> showInfo();

signals:
    void changed();

private:
    QCoro::Task<> readBalance();

    CvSession &m_session;
    std::optional<ClientsStruct> m_client;
    std::optional<CvMoney> m_balance;
    quint64 m_generation = 0;
};
