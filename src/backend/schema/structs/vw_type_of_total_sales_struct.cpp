/*
 * Generates the definitions for the sales-by-state record, using the MAYBE map reader that the
 * class declares.
 */
#include "vw_type_of_total_sales_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(VwTypeOfTotalSalesStruct, VELMORA_VW_TYPE_OF_TOTAL_SALES_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(VwTypeOfTotalSalesStruct, VELMORA_VW_TYPE_OF_TOTAL_SALES_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(VwTypeOfTotalSalesStruct,
                                            VELMORA_VW_TYPE_OF_TOTAL_SALES_STRUCT_FIELDS)
