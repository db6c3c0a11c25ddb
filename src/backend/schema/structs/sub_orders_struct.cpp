/*
 * Expands the sub-order field list into the definitions behind SubOrdersStruct.
 */
#include "sub_orders_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(SubOrdersStruct, VELMORA_SUB_ORDERS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(SubOrdersStruct, VELMORA_SUB_ORDERS_STRUCT_FIELDS)
