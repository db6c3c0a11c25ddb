/*
 * Declares the record that carries the money figures of a single cash register, with its fields
 * kept in one macro that the class and its definitions both expand.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Income, egress and total arrive as three separate values; nothing here derives the total from
// the other two.
#define VELMORA_VW_CASH_REGISTERS_METRICS_STRUCT_FIELDS(F)                                                   \
    F(Text, cashRegisterId, CashRegisterId, "cash_register_id")                                              \
    F(Text, cashRegisterName, CashRegisterName, "cash_register_name")                                        \
    F(Real, cashRegisterEgress, CashRegisterEgress, "cash_register_egress")                                  \
    F(Real, cashRegisterTotal, CashRegisterTotal, "cash_register_total")                                     \
    F(Real, cashRegisterIncome, CashRegisterIncome, "cash_register_income")

// Money of one cash register over its closed counts; read only as an element of the metrics.
class VwCashRegistersMetricsStruct final : public BaseStruct
{
    // Each declaration here is paired with a DEFINE line in the .cpp, so add or remove them
    // together.
    VELMORA_RECORD(VwCashRegistersMetricsStruct, VELMORA_VW_CASH_REGISTERS_METRICS_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_MAP(VwCashRegistersMetricsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwCashRegistersMetricsStruct)
};
