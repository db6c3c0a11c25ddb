#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "backend/schema/structs/sub_orders_struct.h"
#include "backend/schema/util/order_state.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CvSession;
class OrderSummaryModel;
class PaidOrderPanelModel;

// The order tabs' state and the actions of each state: the chosen tab, the item rows of the order
// (re-read on every redraw, the newest read winning, the previous rows kept on screen meanwhile),
// the sub-orders they make up, the totals box and the close, reopen, cancel, discounts, control
// ticket and payment sequences. Each action ends by reloading the order through the host's
// callback.
class OrderListModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderListModel)

public:
    explicit OrderListModel(CvSession &session, QObject *parent = nullptr);
    ~OrderListModel() override;

    static const QString orderTab;    // "Detalle de la Orden"
    static const QString subOrderTab; // "Subórdenes"
    static const QString helpPath;

    // The tab selector's value: at most one label, "Detalle de la Orden" at first.
    FormFieldController<QStringList> choiceChipsValueController;
    std::optional<QString> choiceChipsValue() const;
    void setChoiceChipsValue(const std::optional<QString> &label);

    // Reads the item rows of the order again. Completes when this read was answered; an answer
    // that comes after a newer read was started is dropped.
    QCoro::Task<> readItems(QString orderId);
    bool hasItemAnswer() const { return m_itemsAnswered; }
    // The items of the last answer, in answer order (newest first). A row that does not read as
    // an item with its sub-order is left out, with a warning.
    const QList<SubOrderItemsStruct> &items() const { return m_items; }
    // The sub-order of each item's first row, in the order of their first rows.
    const QList<SubOrdersStruct> &subOrders() const { return m_subOrders; }
    // The items of one sub-order, in answer order.
    QList<SubOrderItemsStruct> itemsOf(const QString &subOrderId) const;
    // Whether any row carries a sub-order comment.
    bool hasSubOrderComments() const;

    // One line of the totals box's discounts: its label and its value.
    struct DiscountLine {
        QString label;
        QString value;
        bool operator==(const DiscountLine &) const = default;
    };
    static QList<DiscountLine> discountLines(const OrdersStruct &order);
    static bool hasDiscounts(const OrdersStruct &order);
    // The total as money ("$12,500").
    static QString totalText(const OrdersStruct &order);
    // The actions the order offers with the rows of the last answer.
    OrderActions actions(const OrdersStruct &order) const;

    // "Cerrar orden" / "Reabrir orden": closes an open order at the present moment or reopens a
    // closed one; whatever the answer, then the host reloads the order and the views redraw.
    QCoro::Task<> closeOrReopen(OrdersStruct order, CvAsyncAction refreshCallback);
    // "Cancelar Orden": asks first; on success the views redraw and the host reloads, as it does
    // when the refusal says another person changed the order meanwhile.
    QCoro::Task<> cancel(OrdersStruct order, CvAsyncAction refreshCallback);
    // The discounts dialog, then a reload whatever it did.
    QCoro::Task<> editDiscounts(OrdersStruct order, CvAsyncAction refreshCallback);
    // The control ticket with every row of the last answer, cancelled ones included.
    QCoro::Task<> printControlTicket(OrdersStruct order);
    // The payment dialog, then a reload whatever it did.
    QCoro::Task<> pay(OrdersStruct order, CvAsyncAction refreshCallback);
    QCoro::Task<> openHelp();

    const std::optional<bool> &cancelAnswer() const { return m_cancelAnswer; }

    OrderSummaryModel *orderSummaryModel1() const { return m_orderSummaryModel1; }
    // The paid order's panel's model, lent to the panel each time it is drawn, so that the
    // payments read before stay on screen until a new read answers.
    PaidOrderPanelModel *paidOrderPanelModel() const { return m_paidOrderPanelModel; }

signals:
    void changed();

private:
    CvSession &m_session;
    quint64 m_itemsGeneration = 0;
    bool m_itemsAnswered = false;
    QList<SubOrderItemsStruct> m_items;
    QList<SubOrdersStruct> m_subOrders;
    std::optional<bool> m_cancelAnswer;
    OrderSummaryModel *m_orderSummaryModel1;
    PaidOrderPanelModel *m_paidOrderPanelModel;
};
