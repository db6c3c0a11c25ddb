/*
 * Declares a record of two whole-number counters whose fields are written once, in a macro.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The quoted key is the column name, so renaming the C++ member does not require changing it.
#define VELMORA_VW_LOYAL_CUSTOMERS_PER_BRANCH_STRUCT_FIELDS(F)                                               \
    F(Int, loyalCustomers, LoyalCustomers, "loyal_customers")                                                \
    F(Int, withoutClient, WithoutClient, "without_client")

// Orders with and without a registered client.
class VwLoyalCustomersPerBranchStruct final : public BaseStruct
{
    VELMORA_RECORD(VwLoyalCustomersPerBranchStruct, VELMORA_VW_LOYAL_CUSTOMERS_PER_BRANCH_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(VwLoyalCustomersPerBranchStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwLoyalCustomersPerBranchStruct)
};
