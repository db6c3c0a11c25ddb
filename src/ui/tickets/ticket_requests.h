#pragma once

#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"

#include <QList>

// The tickets, through the print dialog. Their failures are reported by the printing itself;
// the caller is never told.

// The control ticket of the order with the given item rows.
struct PrintControlTicketRequest {
    using Result = void;
    OrdersStruct order;
    QList<SubOrderItemsStruct> items;
};

// The electronic-invoice ticket.
struct PrintArgTicketRequest {
    using Result = void;
    OrdersStruct order;
    QList<SubOrderItemsStruct> items;
    ArgInvoicesStruct invoice;
};

// The loyalty ticket.
struct PrintLoyaltyTicketRequest {
    using Result = void;
    OrdersStruct order;
};
