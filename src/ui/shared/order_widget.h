#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "kit/util/busy_action.h"

#include <QFrame>

class CvSession;
class QLabel;

// The card of one order in the host lists: number and creation time, table, state bar, cutlery,
// sub-order count, creator, amount and, once paid, when it was paid with the invoice and client
// marks. A press opens the order's detail sheet, as Enter or Space do on the card the keyboard
// is on (Tab reaches each card); closing that sheet with a close button reloads the host's list
// through `refreshCallback`. The card shows the row the host gave it.
class OrderWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderWidget)

public:
    OrderWidget(CvSession &session, OrdersStruct order, CvAsyncAction refreshCallback,
                QWidget *parent = nullptr);
    ~OrderWidget() override;

    const OrdersStruct &order() const { return m_order; }
    bool isHovered() const { return m_hovered; }
    // The state bar's colour; invalid when no bar shows.
    QColor stateBarColor() const;
    // The texts shown, top to bottom, for the tests.
    QStringList shownTexts() const;
    bool showsInvoiceMark() const;
    bool showsClientMark() const;

    void refresh();
    // Opens the detail sheet and waits until it closes.
    QCoro::Task<> openDetail();

    // 140 high, or as much more as its lines need (an order at a table has one more line).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CvSession &m_session;
    OrdersStruct m_order;
    CvAsyncAction m_refreshCallback;
    bool m_hovered = false;
    QLabel *m_number;
    QLabel *m_created;
    QLabel *m_table;
    QWidget *m_stateBar;
    QLabel *m_cutlery;
    QLabel *m_subOrders;
    QLabel *m_creator;
    QLabel *m_amount;
    QWidget *m_paidRow;
    QLabel *m_paidAt;
    QLabel *m_invoiceMark;
    QLabel *m_clientMark;
};
