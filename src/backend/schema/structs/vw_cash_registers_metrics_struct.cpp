/*
 * Generates the record's code and both map readers from the header's one field list, so a field
 * added there reaches all three expansions.
 */
#include "vw_cash_registers_metrics_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(VwCashRegistersMetricsStruct, VELMORA_VW_CASH_REGISTERS_METRICS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_MAP(VwCashRegistersMetricsStruct, VELMORA_VW_CASH_REGISTERS_METRICS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(VwCashRegistersMetricsStruct,
                                            VELMORA_VW_CASH_REGISTERS_METRICS_STRUCT_FIELDS)
