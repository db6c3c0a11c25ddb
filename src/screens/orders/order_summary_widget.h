#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "backend/schema/structs/sub_orders_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/orders/order_summary_model.h"

#include <QFrame>
#include <QList>

#include <optional>

class CorvaneIconButton;
class CvSession;
class QGridLayout;
class QLabel;

// The items of an order as a table (quantity, detail, unit price, line total), for one
// sub-order with its header or for the whole order. While the order is not closed a single item
// or a whole sub-order can be cancelled, each after its question. The detail, the unit price and
// the total are cells of a narrow table (fitToCell): the figures keep the room they need and the
// detail breaks between its words first; a cancelled item is struck through.
class OrderSummaryWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderSummaryWidget)

public:
    OrderSummaryWidget(CvSession &session, QList<SubOrderItemsStruct> subOrderItems,
                       std::optional<SubOrdersStruct> subOrder, OrdersStruct order,
                       OrderSummaryModel *model = nullptr, QWidget *parent = nullptr);
    ~OrderSummaryWidget() override;

    OrderSummaryModel *model() const { return m_model.get(); }
    bool showsCancelledMark() const { return m_cancelledMark != nullptr; }
    bool showsCancelColumn() const;
    // The cancel button of the item at `index`; none for a cancelled item or a closed order.
    CorvaneIconButton *itemCancelButton(int index) const { return m_itemCancels.value(index); }
    CorvaneIconButton *subOrderCancelButton() const { return m_subOrderCancel; }
    // The texts of the item at `index`: quantity, detail, unit price, line total.
    QStringList itemTexts(int index) const;
    bool itemShownCancelled(int index) const;
    QString subtotalText() const;
    QColor frameColor() const;

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The detail, unit price and total columns share what the quantity and the cancel buttons
    // leave.
    void fitColumns();

    CvSession &m_session;
    ModelHolder<OrderSummaryModel> m_model;
    QList<SubOrderItemsStruct> m_items;
    std::optional<SubOrdersStruct> m_subOrder;
    OrdersStruct m_order;
    QWidget *m_cancelledMark = nullptr;
    CorvaneIconButton *m_subOrderCancel = nullptr;
    QGridLayout *m_grid;
    QList<QList<QLabel *>> m_itemLabels;
    QList<CorvaneIconButton *> m_itemCancels;
    QLabel *m_subtotal;
};
