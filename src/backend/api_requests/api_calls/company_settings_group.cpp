/*
 * Turns the arguments of each company-related call into one REST request and returns the task that
 * sends it. Row operations address a table path, while the bulk deletion and the initial setup
 * post to `/rpc/` functions. Every request starts in rest(), which hands the whole Args to
 * restRequest, and the company updates share patchCompany. The call() bodies are plain functions,
 * not coroutines: they read Args before returning, which matters because call(api) passes a
 * temporary Args{}.
 */
#include "company_settings_group.h"

using ApiValue::number;
using ApiValue::query;
using ApiValue::yesNo;

namespace {
// A template because the calls have unrelated Args types. The call name goes through fromLatin1,
// so it has to stay within Latin-1.
template <class Args>
ApiRequest rest(const char *callName, ApiCallType method, const QString &pathAndQuery, const Args &a)
{
    return restRequest(QString::fromLatin1(callName), method, pathAndQuery, a);
}

// Gives path and filter together: id "42" becomes "/COMPANIES?company_id=eq.42". The id goes
// through query() because it is placed inside a URL.
QString companyById(const QString &companyId)
{
    return "/COMPANIES?company_id=eq." + query(companyId);
}

QString paymentMethodById(const QString &paymentMethodId)
{
    return "/PAYMENT_METHODS?payment_method_id=eq." + query(paymentMethodId);
}

// Each caller supplies its own body, and only the columns named there are written, so the four
// updates can touch different parts of the same row without resetting the rest.
template <class Args>
QCoro::Task<ApiCallResponse> patchCompany(ApiManager &api, const char *callName, const QString &companyId,
                                          const Args &a, const OrderedJson &body)
{
    return rest(callName, ApiCallType::PATCH, companyById(companyId), a).body(body).send(api);
}
} // namespace

QCoro::Task<ApiCallResponse> GetBranchesByCompanyCall::call(ApiManager &api, const Args &a) const
{
    // The company id goes out twice: through query() in the URL filter, and unchanged as a header
    // value. Rows are requested with the lowest branch number first.
    return rest("getBranchesByCompany", ApiCallType::GET,
                "/BRANCHES?company_id=eq." + query(a.companyId) + "&order=branch_number.asc", a)
        .header(QStringLiteral("company_id"), a.companyId)
        .send(api);
}

QCoro::Task<ApiCallResponse> PostBranchCall::call(ApiManager &api, const Args &a) const
{
    // A header carries text, so the three states need three words: true gives "true", false gives
    // "false" and an unset option gives "null". The inner dereference is reached only when the
    // option holds a value.
    const QString populate = a.populate ? (*a.populate ? QStringLiteral("true") : QStringLiteral("false"))
                                        : QStringLiteral("null");
    return rest("postBranch", ApiCallType::POST, QStringLiteral("/BRANCHES"), a)
        .header(QStringLiteral("populate"), populate)
        .body(OrderedJson::object({
            {"company_id", a.companyId},
            {"branch_name", a.branchName},
            {"address", a.address},
            {"phone_number", a.phoneNumber},
            {"branch_number", number(a.branchNumber)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchBranchCall::call(ApiManager &api, const Args &a) const
{
    // The company is not among the columns, so an update does not move the branch to another one.
    // All four columns go out on each call: pass the current value of those that should stay as
    // they are.
    return rest("patchBranch", ApiCallType::PATCH, "/BRANCHES?branch_id=eq." + query(a.branchId), a)
        .body(OrderedJson::object({
            {"branch_name", a.branchName},
            {"address", a.address},
            {"phone_number", a.phoneNumber},
            {"branch_number", number(a.branchNumber)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchCompanyCompleteCall::call(ApiManager &api, const Args &a) const
{
    // Writes a superset of the columns of PatchCompanyEssentialCall. Prefer that one when the tax
    // data is not at hand, since a field left unset here is still sent, in its default state.
    return patchCompany(api, "patchCompanyComplete", a.companyId, a,
                        OrderedJson::object({
                            {"company_name", a.companyName},
                            {"legal_name", a.legalName},
                            {"start_of_activities", a.startOfActivities},
                            {"address", a.address},
                            {"description", a.description},
                            {"tax_identification", a.taxIdentification},
                            {"tax_situation", a.taxSituation},
                            {"gross_income_number", a.grossIncomeNumber},
                        }));
}

QCoro::Task<ApiCallResponse> PatchCompanyEssentialCall::call(ApiManager &api, const Args &a) const
{
    return patchCompany(api, "patchCompanyEssential", a.companyId, a,
                        OrderedJson::object({
                            {"company_name", a.companyName},
                            {"address", a.address},
                            {"description", a.description},
                        }));
}

QCoro::Task<ApiCallResponse> PatchCompanyPhotoCall::call(ApiManager &api, const Args &a) const
{
    return patchCompany(
        api, "patchCompanyPhoto", a.companyId, a,
        OrderedJson::object({{"photo_url", a.photoUrl}, {"photo_blur_hash", a.photoBlurHash}}));
}

QCoro::Task<ApiCallResponse> PatchCompanyLoyaltyCall::call(ApiManager &api, const Args &a) const
{
    return patchCompany(api, "patchCompanyLoyalty", a.companyId, a,
                        OrderedJson::object({
                            {"first_time_bonus", yesNo(a.firstTimeBonus)},
                            {"first_time_bonus_amount", number(a.firstTimeBonusAmount)},
                            {"cashback_per_order", yesNo(a.cashbackPerOrder)},
                            {"cashback_percentage", number(a.cashbackPercentage)},
                            {"redemption_limit_per_day", number(a.redemptionLimitPerDay)},
                            {"time_to_redeem", number(a.timeToRedeem)},
                        }));
}

QCoro::Task<ApiCallResponse> PostPaymentMethodCall::call(ApiManager &api, const Args &a) const
{
    return rest("postPaymentMethod", ApiCallType::POST, QStringLiteral("/PAYMENT_METHODS"), a)
        .body(OrderedJson::object({
            {"company_id", a.companyId},
            {"payment_method_name", a.paymentMethodName},
            {"description", a.description},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchPaymentMethodCall::call(ApiManager &api, const Args &a) const
{
    return rest("patchPaymentMethod", ApiCallType::PATCH, paymentMethodById(a.paymentMethodId), a)
        .body(OrderedJson::object(
            {{"payment_method_name", a.paymentMethodName}, {"description", a.description}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeletePaymentMethodCall::call(ApiManager &api, const Args &a) const
{
    return rest("deletePaymentMethod", ApiCallType::DELETE, paymentMethodById(a.paymentMethodId), a)
        .send(api);
}

QCoro::Task<ApiCallResponse> PostDeleteDataCall::call(ApiManager &api, const Args &a) const
{
    // PostgREST matches the keys of the body to the function's parameter names, so the `p_` prefix
    // is part of the contract. Both identifiers are sent whichever type is chosen.
    return rest("postDeleteData", ApiCallType::POST, QStringLiteral("/rpc/fn_delete_data"), a)
        .body(OrderedJson::object({
            {"p_type_delete", number(a.pTypeDelete)},
            {"p_branch_id", a.pBranchId},
            {"p_company_id", a.pCompanyId},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PostInitialSetupFunctionCall::call(ApiManager &api, const Args &a) const
{
    // These keys have no `p_` prefix, unlike those of fn_delete_data; they must equal the
    // parameter names of fn_initial_setup.
    return rest("postInitialSetupFunction", ApiCallType::POST, QStringLiteral("/rpc/fn_initial_setup"), a)
        .body(OrderedJson::object({
            {"email", a.email},
            {"phone_number", a.phoneNumber},
            {"user_name", a.userName},
            {"surname", a.surname},
            {"company_name", a.companyName},
            {"user_id", a.userId},
            {"birth_date", a.birthDate},
            {"national_identity_number", a.nationalIdentityNumber},
        }))
        .send(api);
}
