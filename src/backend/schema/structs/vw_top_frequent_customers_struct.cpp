/*
 * Generates the frequent client record and its two map readers from the field list in the header,
 * which is the place to change fields.
 */
#include "vw_top_frequent_customers_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(VwTopFrequentCustomersStruct, VELMORA_VW_TOP_FREQUENT_CUSTOMERS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_MAP(VwTopFrequentCustomersStruct, VELMORA_VW_TOP_FREQUENT_CUSTOMERS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(VwTopFrequentCustomersStruct,
                                            VELMORA_VW_TOP_FREQUENT_CUSTOMERS_STRUCT_FIELDS)
