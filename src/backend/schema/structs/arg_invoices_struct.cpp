/*
 * Generates the invoice record's out-of-line code from the header's field list.
 */
#include "arg_invoices_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(ArgInvoicesStruct, VELMORA_ARG_INVOICES_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(ArgInvoicesStruct, VELMORA_ARG_INVOICES_STRUCT_FIELDS)
