#pragma once

#include "api_request.h"

// The dashboard metrics of a branch and the number of clients of a company.

// Only the branch key carries the "p_" prefix; the period and the two dates do not.
class PostReadMetricsCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString pBranchId{};
        QString periodFilter{};
        QString startDate{};
        QString endDate{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// No role header.
class GetClientsQuantityByCompanyCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class MetricsGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    static inline const PostReadMetricsCall postReadMetricsCall{};
    static inline const GetClientsQuantityByCompanyCall getClientsQuantityByCompanyCall{};
};
