#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "backend/schema/structs/sub_orders_struct.h"
#include "kit/model/corvane_model.h"

#include <QCoroTask>

#include <optional>

class CvSession;

// The item table's cancellations: an item or a whole sub-order, each after its question; on
// success the views redraw (and the tabs read the rows again) and `cancelled` tells the host,
// whose order row carries subtotals that the cancellation changed; on a refusal the error check
// shows why.
class OrderSummaryModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderSummaryModel)

public:
    explicit OrderSummaryModel(CvSession &session, QObject *parent = nullptr);
    ~OrderSummaryModel() override;

    // The cancel controls show only while the order's closing time is empty.
    static bool isUnclosed(const OrdersStruct &order) { return order.closingAt().isEmpty(); }

    QCoro::Task<> cancelItem(SubOrderItemsStruct item);
    QCoro::Task<> cancelSubOrder(SubOrdersStruct subOrder);

    const std::optional<bool> &cancelItemAnswer() const { return m_cancelItemAnswer; }
    const std::optional<bool> &cancelSubOrderAnswer() const { return m_cancelSubOrderAnswer; }

signals:
    void changed();
    // An item or a sub-order was cancelled: the order's subtotals changed on the backend.
    void cancelled();
    // A cancellation was refused because another person changed the order meanwhile (paid,
    // cancelled or closed it): the host reads the order again.
    void changedMeanwhile();

private:
    CvSession &m_session;
    std::optional<bool> m_cancelItemAnswer;
    std::optional<bool> m_cancelSubOrderAnswer;
};
