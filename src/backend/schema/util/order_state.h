#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <optional>

class OrdersStruct;

// An order row has no status column: every screen that shows, filters or acts on orders derives
// the state from three columns, the first rule that matches deciding:
//   cancelled  `order_is_canceled` is true (absent counts as false)
//   paid       `paid_at` is set
//   closed     `closing_at` is set
//   open       none of the above
// A time counts as set when it is present and not the empty text.
//
// The system's own operations move an order only along these lines, so a cancelled order never
// carries a closing or payment time and a paid table or counter order keeps its closing time:
//   created at a table or the counter -> open;  a simple order -> paid at once;
//   open -> closed (close);  closed -> open (reopen);  open -> cancelled (cancel);
//   closed -> paid (payment).  Paid and cancelled are final.
enum class OrderState { open, closed, paid, cancelled };

OrderState orderState(const OrdersStruct &order);

// What the order's panel offers. `paidPanel` stands for the paid order's panel (invoice and
// tickets), which takes the place of the other actions.
enum class OrderAction {
    close = 0x01,              // "Cerrar orden"
    reopen = 0x02,             // "Reabrir orden"
    discounts = 0x04,          // "Agregar descuentos" / "Editar descuentos"
    printControlTicket = 0x08, // "Imprimir Ticket de Control"
    pay = 0x10,                // "Cobrar"
    cancel = 0x20,             // "Cancelar Orden"
    paidPanel = 0x40,
};
Q_DECLARE_FLAGS(OrderActions, OrderAction)
Q_DECLARE_OPERATORS_FOR_FLAGS(OrderActions)

// The actions of a state. An open order offers cancelling, and closing once it has item rows
// (cancelled rows count); a closed order with item rows offers reopening, discounts, the control
// ticket and payment; a paid order shows its panel; a cancelled order offers nothing.
OrderActions orderActions(OrderState state, bool hasItemRows);

// Closing and reopening are offered but disabled while the order's subtotal is not above zero.
bool closeOrReopenEnabled(const OrdersStruct &order);

// Orders chosen by state on the backend: the fragment is appended to the ORDERS query as the
// `orderStatus` of the order list call. For table and counter orders each fragment is the query
// form of the rules above (a paid order there always has its closing time).
enum class OrderSelection {
    all,
    open,
    closed,
    cancelled,
    paid,
    openOrClosed, // the order still occupies its table
};

QString orderStatusFragment(OrderSelection selection);

// The label of a selection in the state filters ("Todos", "En curso", ...); none for
// `openOrClosed`, which no filter offers.
std::optional<QString> orderSelectionLabel(OrderSelection selection);

// The state filter's choices in the order they are offered, "Todos" first.
const QList<OrderSelection> &orderStateFilters();
