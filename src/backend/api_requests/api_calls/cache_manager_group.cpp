/*
 * Fetches reference lists, one user's roles, a branch's cache status and the database status, each
 * as a single request. The table reads differ only in name, path, filter and sort column, and pass
 * these with the access token to read, which adds the headers and sends a GET. The database status
 * call builds its own request because it invokes a backend function by POST. Sorting is left to
 * the backend, and responses go back to the caller unprocessed.
 */
#include "cache_manager_group.h"

namespace {

// Takes the token alone instead of the whole Args, since these requests name no role. pathAndQuery
// is passed on as given, so a caller must already have put any variable value through
// ApiValue::query.
QCoro::Task<ApiCallResponse> read(ApiManager &api, const char *callName, const QString &pathAndQuery,
                                  const QString &token)
{
    return ApiRequest(QString::fromLatin1(callName), ApiCallType::GET, pathAndQuery, ApiRequest::Root::Rest)
        .standardHeaders(token)
        .send(api);
}
} // namespace

QCoro::Task<ApiCallResponse> GetDatabaseStatusCall::call(ApiManager &api, const Args &a) const
{
    // Paths under /rpc/ run a database function, whose arguments PostgREST reads from the JSON
    // body; an empty object means no arguments.
    return ApiRequest(QStringLiteral("getDatabaseStatus"), ApiCallType::POST, "/rpc/fn_database_status",
                      ApiRequest::Root::Rest)
        .standardHeaders(a.supabaseAccessToken)
        .body(OrderedJson::object())
        .send(api);
}

QCoro::Task<ApiCallResponse> GetCacheManagerStatusCall::call(ApiManager &api, const Args &a) const
{
    // An id "b1" gives branch_id=eq.b1, which keeps the answer to that branch's rows.
    return read(api, "getCacheManagerStatus",
                "/CACHE_MANAGER_STATUS?branch_id=eq." + ApiValue::query(a.branchId), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetUserRolesCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getUserRolesCache", "/USER_ROLES?user_id=eq." + ApiValue::query(a.userId),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetCompaniesCacheCall::call(ApiManager &api, const Args &a) const
{
    // An order without a direction sorts ascending, by the database's own collation.
    return read(api, "getCompaniesCache", QStringLiteral("/COMPANIES?order=company_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetPaymentMethodsCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getPaymentMethods", QStringLiteral("/PAYMENT_METHODS?order=payment_method_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetBranchesCacheCall::call(ApiManager &api, const Args &a) const
{
    // Without an order parameter the database may return the rows in any sequence, even a
    // different one on the next call.
    return read(api, "getBranchesCache", QStringLiteral("/BRANCHES"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetShiftsCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getShiftsCache", QStringLiteral("/SHIFTS?order=shift_name"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetCashRegistersCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getCashRegisters", QStringLiteral("/CASH_REGISTERS?order=cash_register_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetAllUserRolesCacheCall::call(ApiManager &api, const Args &a) const
{
    // Reads the same table as getUserRolesCache but without the user filter, so the answer can
    // span users.
    return read(api, "getAllUserRolesCache", QStringLiteral("/USER_ROLES"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetAllUsersCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getAllUsersCache", QStringLiteral("/USERS"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetSectorsCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getSectorsCache", QStringLiteral("/SECTORS"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetTablesCacheCall::call(ApiManager &api, const Args &a) const
{
    // PatchTableCall can set a table's number to null, and PostgreSQL puts nulls last in ascending
    // order.
    return read(api, "getTablesCache", QStringLiteral("/TABLES?order=table_number"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetRolesCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getRolesCache", QStringLiteral("/ROLES?order=role_name"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetRolePermissionsCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getRolePermissionsCache", QStringLiteral("/ROLE_PERMISSIONS"), a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetCategoriesCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getCategoriesCache", QStringLiteral("/CATEGORIES?order=category_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetSubcategoriesCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getSubcategoriesCache", QStringLiteral("/SUBCATEGORIES?order=subcategory_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetProductsCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getProductsCache", QStringLiteral("/PRODUCTS?order=product_name"),
                a.supabaseAccessToken);
}

QCoro::Task<ApiCallResponse> GetProductVariantsCacheCall::call(ApiManager &api, const Args &a) const
{
    return read(api, "getProductVariantsCache",
                QStringLiteral("/PRODUCT_VARIANTS?order=product_variant_number"), a.supabaseAccessToken);
}
