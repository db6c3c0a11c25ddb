#pragma once

#include "backend/schema/structs/index.h"

#include <utility>

// Every record type, so that a test can run over all of them.
template <class... Records> struct RecordList {
};

using AllRecords =
    RecordList<AppValuesStruct, ArgInvoicesStruct, BalanceHistoryStruct, BranchesStruct,
               CacheManagerStatusStruct, CacheManagerStruct, CashCountPaymentMethodsStruct, CashCountsStruct,
               CashRegisterMovementsStruct, CashRegistersStruct, CategoriesStruct, ClientsStruct,
               CompaniesStruct, CurrentCompanyStruct, FnDatabaseStatusStruct, InvitedUsersStruct, LoginStruct,
               MetricsStruct, OrderInvoicesStruct, OrderPaymentMethodsStruct, OrdersStruct,
               PaymentMethodsStruct, ProductVariantHistoryStruct, ProductVariantsStruct, ProductsStruct,
               RolePermissionsStruct, RolesStruct, SectorsStruct, ShiftsStruct, SubOrderItemsStruct,
               SubOrdersStruct, SubcategoriesStruct, TablesStruct, UserLoginStruct, UserPreferencesStruct,
               UserRolesByBranchesStruct, UserRolesStruct, UsersStruct, VwCashCountDetailsStruct,
               VwCashRegistersMetricsStruct, VwLoyalCustomersPerBranchStruct, VwOrdersBillingComparisonStruct,
               VwOrdersByPaymentMethodsStruct, VwRecurrenceRateStruct, VwSalesByUserStruct,
               VwTopFrequentCustomersStruct, VwTopProductsSelledStruct, VwTypeOfTotalSalesStruct>;

// Calls fn.template operator()<Record>() for every record type.
template <class Fn> void forEachRecord(Fn &&fn)
{
    [&]<class... Records>(RecordList<Records...>) { (fn.template operator()<Records>(), ...); }(AllRecords{});
}
