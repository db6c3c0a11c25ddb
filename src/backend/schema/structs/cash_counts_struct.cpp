/*
 * Defines the cash count record and its conversion from a map.
 */
#include "cash_counts_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(CashCountsStruct, VELMORA_CASH_COUNTS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(CashCountsStruct, VELMORA_CASH_COUNTS_STRUCT_FIELDS)
