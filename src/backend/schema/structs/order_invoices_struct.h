#pragma once

#include "backend/schema/util/record_fields.h"

#define VELMORA_ORDER_INVOICES_STRUCT_FIELDS(F)                                                              \
    F(Text, orderInvoiceId, OrderInvoiceId, "order_invoice_id")                                              \
    F(Text, argInvoiceId, ArgInvoiceId, "arg_invoice_id")

// One row of ORDER_INVOICES: the link from an order to its electronic invoice.
class OrderInvoicesStruct final : public BaseStruct
{
    VELMORA_RECORD(OrderInvoicesStruct, VELMORA_ORDER_INVOICES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(OrderInvoicesStruct)
};
