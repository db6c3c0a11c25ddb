/*
 * Expands the field list from orders_struct.h into the definitions behind OrdersStruct.
 */
#include "orders_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(OrdersStruct, VELMORA_ORDERS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(OrdersStruct, VELMORA_ORDERS_STRUCT_FIELDS)
