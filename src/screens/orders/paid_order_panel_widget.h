#pragma once

#include "backend/schema/structs/order_payment_methods_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/controls/keyed_row_list.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/paid_order_panel_model.h"

#include <QFrame>
#include <QList>

#include <memory>

class CvButtonWidget;
class CvSession;
class EmptyListWidget;
class QLabel;
class QVBoxLayout;

// The panel of a paid order, in place of the order's actions: when it was closed and paid, the
// payments, the control ticket and the electronic invoice, and the loyalty section. The payments
// are read again whenever the panel is drawn anew; until the first answer a spinner stands in
// their place, later the previous rows stay until the new ones arrive.
class PaidOrderPanelWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaidOrderPanelWidget)

public:
    PaidOrderPanelWidget(CvSession &session, OrdersStruct order, QList<SubOrderItemsStruct> items,
                         CvAsyncAction refreshCallback, PaidOrderPanelModel *model = nullptr,
                         QWidget *parent = nullptr);
    ~PaidOrderPanelWidget() override;

    PaidOrderPanelModel *model() const { return m_model.get(); }
    // What is drawn, for the tests: the payment lines as "name|amount", the buttons' texts and
    // the loyalty text.
    QStringList paymentLines() const;
    QStringList buttonTexts() const;
    CvButtonWidget *button(const QString &text) const;
    QString loyaltyText() const;
    QString emptyTitle() const;

private:
    void redrawPayments();

    CvSession &m_session;
    ModelHolder<PaidOrderPanelModel> m_model;
    OrdersStruct m_order;
    QList<SubOrderItemsStruct> m_items;
    QWidget *m_spinner;
    QWidget *m_payments;
    QVBoxLayout *m_paymentColumn;
    EmptyListWidget *m_noPayments;
    std::unique_ptr<KeyedRowList<OrderPaymentMethodsStruct, QFrame>> m_paymentLines;
    QLabel *m_loyaltyText;
};
