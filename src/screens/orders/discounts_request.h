#pragma once

#include "backend/schema/structs/orders_struct.h"

// The discounts dialog of a closed order.
struct DiscountsRequest {
    using Result = void;
    OrdersStruct order;
};
