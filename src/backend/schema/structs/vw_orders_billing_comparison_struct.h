/*
 * Declares a record that sets two groups of orders side by side, each with a count, a percentage
 * and an amount. The values are carried as received: no code here ties the percentages to the
 * counts.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Counts are Int, percentages and amounts Real. Entries that wrap are still one F(...) call, and
// every line but the last must end in its backslash, or the list is cut short.
#define VELMORA_VW_ORDERS_BILLING_COMPARISON_STRUCT_FIELDS(F)                                                \
    F(Int, ordersWithFiscalValidity, OrdersWithFiscalValidity, "orders_with_fiscal_validity")                \
    F(Int, ordersWithoutFiscalValidity, OrdersWithoutFiscalValidity, "orders_without_fiscal_validity")       \
    F(Real, percentageWithFiscalValidity, PercentageWithFiscalValidity, "percentage_with_fiscal_validity")   \
    F(Real, percentageWithoutFiscalValidity, PercentageWithoutFiscalValidity,                                \
      "percentage_without_fiscal_validity")                                                                  \
    F(Real, totalAmountWithFiscalValidity, TotalAmountWithFiscalValidity,                                    \
      "total_amount_with_fiscal_validity")                                                                   \
    F(Real, totalAmountWithoutFiscalValidity, TotalAmountWithoutFiscalValidity,                              \
      "total_amount_without_fiscal_validity")

// Orders with and without an electronic invoice.
class VwOrdersBillingComparisonStruct final : public BaseStruct
{
    VELMORA_RECORD(VwOrdersBillingComparisonStruct, VELMORA_VW_ORDERS_BILLING_COMPARISON_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(VwOrdersBillingComparisonStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwOrdersBillingComparisonStruct)
};
