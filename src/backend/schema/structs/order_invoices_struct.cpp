/*
 * Defines the record that links an order to its invoice, and its conversion from a map.
 */
#include "order_invoices_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(OrderInvoicesStruct, VELMORA_ORDER_INVOICES_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(OrderInvoicesStruct, VELMORA_ORDER_INVOICES_STRUCT_FIELDS)
