#pragma once

#include "backend/schema/structs/orders_struct.h"

// The comment and cutlery editor of an order.
struct EditOrderRequest {
    using Result = void;
    OrdersStruct order;
};
