#include "cache_manager_group.h"

namespace {
QString base()
{
    return CacheManagerGroup::getBaseUrl();
}

QCoro::Task<ApiCallResponse> read(const char *callName, const QString &pathAndQuery, const QString &token)
{
    return ApiRequest(QString::fromLatin1(callName), ApiCallType::GET, base() + pathAndQuery)
        .standardHeaders(token)
        .send();
}
} // namespace

QCoro::Task<ApiCallResponse> GetDatabaseStatusCall::call(const Args &a) const
{
    return ApiRequest(QStringLiteral("getDatabaseStatus"), ApiCallType::POST,
                      base() + "/rpc/fn_database_status")
        .standardHeaders(a.supabaseAccessToken)
        .body(OrderedJson::object())
        .send();
}

QCoro::Task<ApiCallResponse> GetCacheManagerStatusCall::call(const Args &a) const
{
    return read("getCacheManagerStatus", "/CACHE_MANAGER_STATUS?branch_id=eq." + ApiValue::query(a.branchId),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetUserRolesCacheCall::call(const Args &a) const
{
    return read("getUserRolesCache", "/USER_ROLES?user_id=eq." + ApiValue::query(a.userId),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetCompaniesCacheCall::call(const Args &a) const
{
    return read("getCompaniesCache", QStringLiteral("/COMPANIES?order=company_name"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetPaymentMethodsCall::call(const Args &a) const
{
    return read("getPaymentMethods", QStringLiteral("/PAYMENT_METHODS?order=payment_method_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetBranchesCacheCall::call(const Args &a) const
{
    return read("getBranchesCache", QStringLiteral("/BRANCHES"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetShiftsCacheCall::call(const Args &a) const
{
    return read("getShiftsCache", QStringLiteral("/SHIFTS?order=shift_name"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetCashRegistersCall::call(const Args &a) const
{
    return read("getCashRegisters", QStringLiteral("/CASH_REGISTERS?order=cash_register_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetAllUserRolesCacheCall::call(const Args &a) const
{
    return read("getAllUserRolesCache", QStringLiteral("/USER_ROLES"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetAllUsersCacheCall::call(const Args &a) const
{
    return read("getAllUsersCache", QStringLiteral("/USERS"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetSectorsCacheCall::call(const Args &a) const
{
    return read("getSectorsCache", QStringLiteral("/SECTORS"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetTablesCacheCall::call(const Args &a) const
{
    return read("getTablesCache", QStringLiteral("/TABLES?order=table_number"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetRolesCacheCall::call(const Args &a) const
{
    return read("getRolesCache", QStringLiteral("/ROLES?order=role_name"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetRolePermissionsCacheCall::call(const Args &a) const
{
    return read("getRolePermissionsCache", QStringLiteral("/ROLE_PERMISSIONS"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetCategoriesCacheCall::call(const Args &a) const
{
    return read("getCategoriesCache", QStringLiteral("/CATEGORIES?order=category_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetSubcategoriesCacheCall::call(const Args &a) const
{
    return read("getSubcategoriesCache", QStringLiteral("/SUBCATEGORIES?order=subcategory_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetProductsCacheCall::call(const Args &a) const
{
    return read("getProductsCache", QStringLiteral("/PRODUCTS?order=product_name"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetProductVariantsCacheCall::call(const Args &a) const
{
    return read("getProductVariantsCache", QStringLiteral("/PRODUCT_VARIANTS?order=product_variant_number"),
                a.supabaseAccessToken);
}
