/*
 * Generates the record's definitions from the header's field list. The map reader uses the MAYBE
 * form, matching the one the class declares.
 */
#include "vw_loyal_customers_per_branch_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(VwLoyalCustomersPerBranchStruct, VELMORA_VW_LOYAL_CUSTOMERS_PER_BRANCH_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(VwLoyalCustomersPerBranchStruct,
                                     VELMORA_VW_LOYAL_CUSTOMERS_PER_BRANCH_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(VwLoyalCustomersPerBranchStruct,
                                            VELMORA_VW_LOYAL_CUSTOMERS_PER_BRANCH_STRUCT_FIELDS)
