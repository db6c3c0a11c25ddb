/*
 * Declares a record that splits a branch's order money into paid, pending and cancelled amounts,
 * expanded from one field list.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The three amounts are separate fields with no total beside them; a reader that needs one must
// add them up.
#define VELMORA_VW_TYPE_OF_TOTAL_SALES_STRUCT_FIELDS(F)                                                      \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Real, orderAmountPaid, OrderAmountPaid, "order_amount_paid")                                           \
    F(Real, orderAmountPending, OrderAmountPending, "order_amount_pending")                                  \
    F(Real, orderAmountCanceled, OrderAmountCanceled, "order_amount_canceled")

// Order amounts of the period by state.
class VwTypeOfTotalSalesStruct final : public BaseStruct
{
    VELMORA_RECORD(VwTypeOfTotalSalesStruct, VELMORA_VW_TYPE_OF_TOTAL_SALES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(VwTypeOfTotalSalesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwTypeOfTotalSalesStruct)
};
