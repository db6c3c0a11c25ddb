/*
 * Stands between an order and its items: order_id points up to OrdersStruct, and the items point
 * here through sub_order_id. It carries its own number, comment, subtotal and cancel flag.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// sub_order_id, created_at and updated_at are also keys in the item list. A flat map can hold one
// value per key, so a row that serves both records gives them the same value there.
#define VELMORA_SUB_ORDERS_STRUCT_FIELDS(F)                                                                  \
    F(Text, subOrderId, SubOrderId, "sub_order_id")                                                          \
    F(Text, orderId, OrderId, "order_id")                                                                    \
    F(Real, subOrderSubtotal, SubOrderSubtotal, "sub_order_subtotal")                                        \
    F(Bool, subOrderIsCanceled, SubOrderIsCanceled, "sub_order_is_canceled")                                 \
    F(Text, subOrderComment, SubOrderComment, "sub_order_comment")                                           \
    F(Int, subOrderNumber, SubOrderNumber, "sub_order_number")                                               \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// The sub-order columns of a vw_sub_order_items_by_order row (table SUB_ORDERS).
class SubOrdersStruct final : public BaseStruct
{
    VELMORA_RECORD(SubOrdersStruct, VELMORA_SUB_ORDERS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(SubOrdersStruct)
};
