/*
 * Declares the record that collects a branch's dashboard figures in one object. Most members are
 * records of other struct types, one per metrics view, and each needs its header included here.
 * CurrentCompanyStruct embeds the whole record as metrics, which is how the last figures are
 * persisted with the selection.
 */
#pragma once

#include "backend/schema/structs/vw_cash_registers_metrics_struct.h"
#include "backend/schema/structs/vw_loyal_customers_per_branch_struct.h"
#include "backend/schema/structs/vw_orders_billing_comparison_struct.h"
#include "backend/schema/structs/vw_orders_by_payment_methods_struct.h"
#include "backend/schema/structs/vw_recurrence_rate_struct.h"
#include "backend/schema/structs/vw_sales_by_user_struct.h"
#include "backend/schema/structs/vw_top_frequent_customers_struct.h"
#include "backend/schema/structs/vw_top_products_selled_struct.h"
#include "backend/schema/structs/vw_type_of_total_sales_struct.h"
#include "backend/schema/util/record_fields.h"

// Many marks the views that give a list, such as one record per user or per product, and One those
// that give a single record, such as the recurrence rate. Changing one into the other changes both
// the member's type and the shape expected under its key. The spelling "selled" is part of a key
// as well as of the names, so correcting it only here would break the match with the data. The
// last two entries are plain numbers, a count and an amount, with no nested record.
#define VELMORA_METRICS_STRUCT_FIELDS(F)                                                                     \
    F(Many<VwSalesByUserStruct>, vwSalesByUser, VwSalesByUser, "vw_sales_by_user")                           \
    F(Many<VwTopProductsSelledStruct>, vwTopProductsSelled, VwTopProductsSelled, "vw_top_products_selled")   \
    F(One<VwTypeOfTotalSalesStruct>, vwTypeOfTotalSales, VwTypeOfTotalSales, "vw_type_of_total_sales")       \
    F(Many<VwCashRegistersMetricsStruct>, vwCashRegistersMetrics, VwCashRegistersMetrics,                    \
      "vw_cash_registers_metrics")                                                                           \
    F(Many<VwOrdersByPaymentMethodsStruct>, vwOrdersByPaymentMethods, VwOrdersByPaymentMethods,              \
      "vw_orders_by_payment_methods")                                                                        \
    F(Many<VwTopFrequentCustomersStruct>, vwTopFrequentCustomers, VwTopFrequentCustomers,                    \
      "vw_top_frequent_customers")                                                                           \
    F(One<VwLoyalCustomersPerBranchStruct>, vwLoyalCustomersPerBranch, VwLoyalCustomersPerBranch,            \
      "vw_loyal_customers_per_branch")                                                                       \
    F(One<VwRecurrenceRateStruct>, vwRecurrenceRate, VwRecurrenceRate, "vw_recurrence_rate")                 \
    F(One<VwOrdersBillingComparisonStruct>, vwOrdersBillingComparison, VwOrdersBillingComparison,            \
      "vw_orders_billing_comparison")                                                                        \
    F(Int, ordersWithoutCashCount, OrdersWithoutCashCount, "orders_without_cash_count")                      \
    F(Real, salesWithoutCashCount, SalesWithoutCashCount, "sales_without_cash_count")

// The dashboard metrics of one branch and period: the first row of the metrics function. The
// last two members are the sales of the period that belong to no cash count.
class MetricsStruct final : public BaseStruct
{
    // The map form reads the function's row, and the serializable-map form restores the copy kept
    // inside CurrentCompanyStruct.
    VELMORA_RECORD(MetricsStruct, VELMORA_METRICS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(MetricsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(MetricsStruct)
};
