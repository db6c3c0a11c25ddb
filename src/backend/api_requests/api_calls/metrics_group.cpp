/*
 * Builds and sends two backend requests through restRequest: a POST to a metrics function and a
 * GET on a view filtered by company.
 */
#include "metrics_group.h"

QCoro::Task<ApiCallResponse> PostReadMetricsCall::call(ApiManager &api, const Args &a) const
{
    // PostgREST matches the body's keys to the function's parameter names, so a key renamed here
    // no longer finds its parameter.
    return restRequest(QStringLiteral("postReadMetrics"), ApiCallType::POST,
                       QStringLiteral("/rpc/fn_metrics"), a)
        .body(OrderedJson::object({
            {"p_branch_id", a.pBranchId},
            {"period_filter", a.periodFilter},
            {"start_date", a.startDate},
            {"end_date", a.endDate},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> GetClientsQuantityByCompanyCall::call(ApiManager &api, const Args &a) const
{
    return restRequest(QStringLiteral("getClientsQuantityByCompany"), ApiCallType::GET,
                       "/vw_clients_quantity_by_company?company_id=eq." + ApiValue::query(a.companyId), a)
        .send(api);
}
