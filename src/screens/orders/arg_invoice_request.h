#pragma once

#include "backend/schema/structs/orders_struct.h"

// The electronic-invoice sheet of a paid order; completes when it has closed, issued or not.
struct IssueInvoiceRequest {
    using Result = void;
    OrdersStruct order;
};
