/*
 * Defines the cash register movement record from its field list, together with its conversion from
 * a map.
 */
#include "cash_register_movements_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(CashRegisterMovementsStruct, VELMORA_CASH_REGISTER_MOVEMENTS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(CashRegisterMovementsStruct,
                                     VELMORA_CASH_REGISTER_MOVEMENTS_STRUCT_FIELDS)
