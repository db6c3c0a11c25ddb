/*
 * Derives an order's state from its columns and decides what follows from it: the actions offered,
 * the backend filter and the filter labels. orderState works on a loaded row, while
 * orderStatusFragment states the same rules as query text, so a change to one must be carried to
 * the other. The functions keep no state between calls.
 */
#include "order_state.h"

#include "backend/schema/structs/orders_struct.h"
#include "kit/util/cv_money.h"

namespace {

bool isSet(const QString &time)
{
    return !time.isEmpty(); // an absent column reads as the empty text
}

} // namespace

OrderState orderState(const OrdersStruct &order)
{
    // The order of the tests is the rule: a paid order normally has a closing time too, so testing
    // closing first would report it as closed.
    if (order.orderIsCanceled())
        return OrderState::cancelled;
    if (isSet(order.paidAt()))
        return OrderState::paid;
    if (isSet(order.closingAt()))
        return OrderState::closed;
    return OrderState::open;
}

OrderActions orderActions(OrderState state, bool hasItemRows)
{
    switch (state) {
    case OrderState::open:
        return hasItemRows ? OrderAction::close | OrderAction::cancel : OrderActions(OrderAction::cancel);
    case OrderState::closed:
        // Without item rows a closed order offers nothing, not even reopening.
        if (!hasItemRows)
            return {};
        return OrderAction::reopen | OrderAction::discounts | OrderAction::printControlTicket |
               OrderAction::pay;
    case OrderState::paid:
        return OrderAction::paidPanel;
    case OrderState::cancelled:
        return {};
    }
    // Each state is handled above; this return only covers a value outside the enumerators.
    return {};
}

// A subtotal that cannot be read as money disables the actions, as 0 does; 0.01 enables them.
bool closeOrReopenEnabled(const OrdersStruct &order)
{
    const auto subtotal = CvMoney::fromBackendNumber(order.orderSubtotal());
    return subtotal && *subtotal > CvMoney();
}

// Each non-empty fragment starts with "&" because it is appended to a query that already has
// parameters.
QString orderStatusFragment(OrderSelection selection)
{
    switch (selection) {
    case OrderSelection::all:
        return {};
    case OrderSelection::open:
        // There is no test of paid_at here: paid orders stay out only because they have a closing
        // time.
        return QStringLiteral("&closing_at=is.null&order_is_canceled=is.false");
    case OrderSelection::closed:
        return QStringLiteral("&closing_at=not.is.null&order_is_canceled=is.false&paid_at=is.null");
    case OrderSelection::cancelled:
        return QStringLiteral("&order_is_canceled=is.true");
    case OrderSelection::paid:
        return QStringLiteral("&paid_at=not.is.null&order_is_canceled=is.false");
    // Leaving closing_at untested is what joins the open and closed selections.
    case OrderSelection::openOrClosed:
        return QStringLiteral("&paid_at=is.null&order_is_canceled=is.false");
    }
    return {};
}

std::optional<QString> orderSelectionLabel(OrderSelection selection)
{
    switch (selection) {
    case OrderSelection::all:
        return QStringLiteral("Todos");
    case OrderSelection::open:
        return QStringLiteral("En curso");
    case OrderSelection::closed:
        return QStringLiteral("Por Cobrar");
    case OrderSelection::cancelled:
        return QStringLiteral("Canceladas");
    case OrderSelection::paid:
        return QStringLiteral("Pagados");
    case OrderSelection::openOrClosed:
        return std::nullopt;
    }
    return std::nullopt;
}

const QList<OrderSelection> &orderStateFilters()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // openOrClosed is left out, in step with its missing label.
    static const QList<OrderSelection> filters = {OrderSelection::all, OrderSelection::open,
                                                  OrderSelection::closed, OrderSelection::cancelled,
                                                  OrderSelection::paid};
    return filters;
}
