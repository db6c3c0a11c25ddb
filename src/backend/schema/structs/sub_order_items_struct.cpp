/*
 * Expands the item field list into the definitions behind SubOrderItemsStruct's declarations.
 */
#include "sub_order_items_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(SubOrderItemsStruct, VELMORA_SUB_ORDER_ITEMS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(SubOrderItemsStruct, VELMORA_SUB_ORDER_ITEMS_STRUCT_FIELDS)
