/*
 * Declares one stateless object per read, each with its own Args and a call method that returns a
 * task for the response. Callers reach the objects through the constants in CacheManagerGroup,
 * fill Args with the access token and, for two of the calls, an id, then await the task. No call
 * depends on the result of another here, and none keeps what it fetched: storing the rows is the
 * caller's part.
 */
#pragma once

#include "api_request.h"

// The reads that fill the local cache of reference lists, the branch's update stamps and the
// backend's status. None sends a role header.

// POST with an empty body object; answers [{message, current_version}].
class GetDatabaseStatusCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    // A separate overload stands in for a default argument: the member initialisers of the nested
    // Args cannot be used in a parameter default of the enclosing class, but they can inside a
    // member function's body.
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The only call here that filters by branch; shifts, sectors, tables and cash registers are
// requested without such a filter.
class GetCacheManagerStatusCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString branchId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// The signed-in user's own roles.
class GetUserRolesCacheCall final
{
public:
    // Both fields are QStrings, so in positional initialisation the token must come first; a
    // swapped pair would compile and put the token into the query as the user id.
    struct Args {
        QString supabaseAccessToken{};
        QString userId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Whole-table readers: every row that the backend lets the token see.
class GetCompaniesCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Sorted by the payment method's name, so a caller can list the rows as they come.
class GetPaymentMethodsCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Comes in no set order; a caller that needs one must sort the rows itself.
class GetBranchesCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Sorted by shift name over all visible branches, so shifts of different branches are mixed and
// have to be told apart by branch_id.
class GetShiftsCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Registers of all visible branches, by name; branch_id and sector_id tell where one belongs.
class GetCashRegistersCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// One request for the role links of all visible users, in place of one GetUserRolesCacheCall per
// user.
class GetAllUserRolesCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetAllUsersCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Unsorted, and not limited to one branch.
class GetSectorsCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Numbers are sorted across sectors: tables 2 and 1 in one sector and 1 in another arrive as 1, 1,
// 2. The number alone therefore does not identify a table.
class GetTablesCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetRolesCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Unsorted, unlike GetRolesCacheCall, which asks for its rows by role name.
class GetRolePermissionsCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetCategoriesCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Sorted by the subcategory's own name, not grouped under categories.
class GetSubcategoriesCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetProductsCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Sorted by variant number over all products, so the variants of one product need not be adjacent.
class GetProductVariantsCacheCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Gathers the calls as shared constants; they hold no data, so requests made through the same
// object share no state in it.
class CacheManagerGroup final
{
public:
    // The calls above do not use this; they name ApiRequest::Root::Rest when they build their
    // requests.
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    static inline const GetDatabaseStatusCall getDatabaseStatusCall{};
    static inline const GetCacheManagerStatusCall getCacheManagerStatusCall{};
    static inline const GetCompaniesCacheCall getCompaniesCacheCall{};
    static inline const GetPaymentMethodsCall getPaymentMethodsCall{};
    static inline const GetBranchesCacheCall getBranchesCacheCall{};
    static inline const GetShiftsCacheCall getShiftsCacheCall{};
    static inline const GetCashRegistersCall getCashRegistersCall{};
    static inline const GetUserRolesCacheCall getUserRolesCacheCall{};
    static inline const GetAllUserRolesCacheCall getAllUserRolesCacheCall{};
    static inline const GetAllUsersCacheCall getAllUsersCacheCall{};
    static inline const GetSectorsCacheCall getSectorsCacheCall{};
    static inline const GetTablesCacheCall getTablesCacheCall{};
    static inline const GetRolesCacheCall getRolesCacheCall{};
    static inline const GetRolePermissionsCacheCall getRolePermissionsCacheCall{};
    static inline const GetCategoriesCacheCall getCategoriesCacheCall{};
    static inline const GetSubcategoriesCacheCall getSubcategoriesCacheCall{};
    static inline const GetProductsCacheCall getProductsCacheCall{};
    static inline const GetProductVariantsCacheCall getProductVariantsCacheCall{};
};
