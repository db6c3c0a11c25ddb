/*
 * Describes one ordered line: a variant, how many of it, and the subtotal. It belongs to a
 * sub-order through sub_order_id and reaches its order through that sub-order, as it has no
 * order_id of its own.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The subtotal is stored beside the quantity, not derived in the list, so changing the quantity
// means setting the subtotal too. The line has its own cancel flag, apart from those of the
// sub-order and the order.
#define VELMORA_SUB_ORDER_ITEMS_STRUCT_FIELDS(F)                                                             \
    F(Text, subOrderItemId, SubOrderItemId, "sub_order_item_id")                                             \
    F(Text, productVariantId, ProductVariantId, "product_variant_id")                                        \
    F(Text, subOrderId, SubOrderId, "sub_order_id")                                                          \
    F(Int, quantity, Quantity, "quantity")                                                                   \
    F(Text, subOrderItemComment, SubOrderItemComment, "sub_order_item_comment")                              \
    F(Real, subOrderItemSubtotal, SubOrderItemSubtotal, "sub_order_item_subtotal")                           \
    F(Bool, subOrderItemIsCanceled, SubOrderItemIsCanceled, "sub_order_item_is_canceled")                    \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One item of a sub-order (SUB_ORDER_ITEMS); pending items are sent by their map form.
class SubOrderItemsStruct final : public BaseStruct
{
    VELMORA_RECORD(SubOrderItemsStruct, VELMORA_SUB_ORDER_ITEMS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(SubOrderItemsStruct)
};
