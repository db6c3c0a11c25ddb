/*
 * Turns the balance-history field list into the record's definitions, which only this source file
 * needs record_impl.h for.
 */
#include "balance_history_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(BalanceHistoryStruct, VELMORA_BALANCE_HISTORY_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(BalanceHistoryStruct, VELMORA_BALANCE_HISTORY_STRUCT_FIELDS)
