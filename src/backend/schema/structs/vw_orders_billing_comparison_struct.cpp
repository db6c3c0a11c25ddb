/*
 * Generates the definitions of the invoice comparison record by expanding the header's field list
 * three times, once for each declaration in the class.
 */
#include "vw_orders_billing_comparison_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(VwOrdersBillingComparisonStruct, VELMORA_VW_ORDERS_BILLING_COMPARISON_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(VwOrdersBillingComparisonStruct,
                                     VELMORA_VW_ORDERS_BILLING_COMPARISON_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(VwOrdersBillingComparisonStruct,
                                            VELMORA_VW_ORDERS_BILLING_COMPARISON_STRUCT_FIELDS)
