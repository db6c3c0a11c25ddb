#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/order_list_model.h"

#include <QPointer>
#include <QWidget>

class CorvaneChoiceChips;
class CvButtonWidget;
class CvSession;
class OrderSummaryWidget;
class PaidOrderPanelWidget;
class QBoxLayout;
class QLabel;
class QVBoxLayout;

// The lower panel of the order detail sheet: the tabs "Detalle de la Orden" and "Subórdenes"
// over the order's item rows, the comments notice, the totals box of a closed order and the
// actions its state allows. The rows are read again whenever the panel redraws (the host's new
// order, a change of the application state); until the first answer a progress indicator
// stands in their place, later the previous rows stay until the new ones arrive.
class OrderListWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderListWidget)

public:
    OrderListWidget(CvSession &session, OrdersStruct order, CvAsyncAction refreshCallback,
                    OrderListModel *model = nullptr, QWidget *parent = nullptr);
    ~OrderListWidget() override;

    OrderListModel *model() const { return m_model.get(); }
    // The host's newly read order: the panel draws it and reads the rows again.
    void setOrder(const OrdersStruct &order);
    // Reads the rows again, once for all the calls made in one pass of the event loop; the
    // content is drawn anew when they arrive.
    void refresh();

    // What is drawn, for the tests.
    QList<OrderSummaryWidget *> tables() const;
    CvButtonWidget *button(const QString &text) const;
    QStringList buttonTexts() const;
    bool showsSpinner() const;
    bool showsNotice() const;
    bool showsTotals() const;
    // The totals box's lines as "label|value".
    QStringList totalsLines() const;
    QString emptyTitle() const;
    QString emptyText() const;
    CorvaneChoiceChips *tabs() const { return m_tabs; }
    // The panel of a paid order; none for the other states.
    PaidOrderPanelWidget *paidPanel() const;
    // The order's main actions (close or reopen, discounts, the control ticket, charging,
    // cancelling). Below the rows unless a host places it where it stays in sight: the detail
    // sheet keeps it under its scrolling column.
    QWidget *actionsBar() const { return m_actions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void fitPair();
    void reloadOrder();
    void clearContent();
    // Gives the keyboard to the action that follows the one it was on before the buttons were
    // drawn anew (after closing the order, "Cobrar"), while it still rests where the toolkit put it.
    void takeKeyboardBack();
    void dropPaidPanel();

    CvSession &m_session;
    ModelHolder<OrderListModel> m_model;
    OrdersStruct m_order;
    CvAsyncAction m_refreshCallback;
    CorvaneChoiceChips *m_tabs;
    QWidget *m_spinner;
    QWidget *m_content;
    QVBoxLayout *m_contentColumn;
    QWidget *m_actions;
    QVBoxLayout *m_actionsColumn;
    // "Imprimir Ticket de Control" and "Cobrar": side by side while both labels fit, else stacked.
    QBoxLayout *m_pair = nullptr;
    // The paid order's panel and what it was built from: the order row and the item rows.
    QPointer<PaidOrderPanelWidget> m_paidPanel;
    QString m_paidOrder;
    QList<SubOrderItemsStruct> m_paidItems;
    bool m_readQueued = false;
    // The action whose button had the keyboard when the buttons went, and where the keyboard went.
    QString m_keyboardAction;
    QPointer<QWidget> m_keyboardParkedOn;
};
