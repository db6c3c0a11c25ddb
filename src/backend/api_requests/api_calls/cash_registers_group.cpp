/*
 * Runs the requests around cash registers: opening, reading, closing and deleting cash counts,
 * recording and listing movements, and maintaining the registers themselves. Opening a count takes
 * a register's id, and closing it takes the id of the count. Each call goes through rest to
 * restRequest with its whole Args; opening, closing and recording a movement also put the acting
 * role, obtained from ApiManager, in the body.
 */
#include "cash_registers_group.h"

using ApiValue::integerText;
using ApiValue::query;

namespace {
// Hands the whole Args on, so a new call's Args type must offer the fields that restRequest reads.
template <class Args>
ApiRequest rest(const char *callName, ApiCallType method, const QString &pathAndQuery, const Args &a)
{
    return restRequest(QString::fromLatin1(callName), method, pathAndQuery, a);
}

// Serves both reading and deleting, so a change to this filter also alters which rows
// DeleteCashCountCall removes.
QString cashCountById(const QString &cashCountId)
{
    return "/CASH_COUNTS?cash_count_id=eq." + query(cashCountId);
}

QString cashRegisterById(const QString &cashRegisterId)
{
    return "/CASH_REGISTERS?cash_register_id=eq." + query(cashRegisterId);
}
} // namespace

QCoro::Task<ApiCallResponse> GetCashCountFilterCall::call(ApiManager &api, const Args &a) const
{
    // in.(...) takes a comma-separated list: cashRegisterId "a,b" asks for the counts of both
    // registers. The status and difference filters are appended right after the order clause, so
    // each must be empty or begin with its own "&".
    return rest("getCashCountFilter", ApiCallType::GET,
                "/CASH_COUNTS?cash_register_id=in.(" + a.cashRegisterId + ")&order=cash_count_number.desc" +
                    a.cashCountStatus + a.differenceFilter,
                a)
        .range(integerText(a.startRange), integerText(a.endRange))
        .send(api);
}

QCoro::Task<ApiCallResponse> GetCashCountCall::call(ApiManager &api, const Args &a) const
{
    return rest("getCashCount", ApiCallType::GET, cashCountById(a.cashCountId), a).send(api);
}

QCoro::Task<ApiCallResponse> GetCashCountPaymentMethodsCall::call(ApiManager &api, const Args &a) const
{
    // Filters on the parent count's id, so one count can yield several rows.
    return rest("getCashCountPaymentMethods", ApiCallType::GET,
                "/CASH_COUNT_PAYMENT_METHODS?cash_count_id=eq." + query(a.cashCountId), a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetCashCountDetailsCall::call(ApiManager &api, const Args &a) const
{
    return rest("getCashCountDetails", ApiCallType::GET,
                "/vw_cash_count_details?cash_count_id=eq." + query(a.cashCountId), a)
        // A read under no role: the header goes present and empty.
        .roleHeader(QString())
        .send(api);
}

QCoro::Task<ApiCallResponse> GetCashRegisterMovementsByCashCountCall::call(ApiManager &api,
                                                                           const Args &a) const
{
    // Sets no range, so it asks for all movements of the count at once, unlike the branch listing
    // below.
    return rest("getCashRegisterMovementsByCashCount", ApiCallType::GET,
                "/CASH_REGISTER_MOVEMENTS?cash_count_id=eq." + query(a.cashCountId) +
                    "&order=cash_register_movement_number.desc",
                a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetCashRegisterMovementsByBranchCall::call(ApiManager &api, const Args &a) const
{
    // The descending order gives the ranges a fixed sequence, with the highest movement numbers in
    // the first. Without it, successive ranges could repeat or miss rows.
    return rest("getCashRegisterMovementsByBranch", ApiCallType::GET,
                "/CASH_REGISTER_MOVEMENTS?branch_id=eq." + query(a.branchId) +
                    "&order=cash_register_movement_number.desc",
                a)
        .range(integerText(a.startRange), integerText(a.endRange))
        .send(api);
}

QCoro::Task<ApiCallResponse> PostCashCountCall::call(ApiManager &api, const Args &a) const
{
    return rest("postCashCount", ApiCallType::POST, QStringLiteral("/CASH_COUNTS"), a)
        .body(OrderedJson::object({
            {"cash_register_id", a.cashRegisterId},
            {"initial_amount", a.initialAmount},
            {"initial_comment", a.initialComment},
            {"created_by", api.actingRole(a.userRoleId)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PostCloseCashCountCall::call(ApiManager &api, const Args &a) const
{
    // One function call receives the payment lines, total and comment together. PostgREST runs a
    // request in one transaction, so an error raised by the function undoes its changes. Body keys
    // are matched to the function's parameter names, so their spelling matters.
    return rest("postCloseCashCount", ApiCallType::POST, QStringLiteral("/rpc/fn_close_cash_count"), a)
        .body(OrderedJson::object({
            {"p_cash_count_payment_methods", ApiValue::list(a.pCashCountPaymentMethodsJson)},
            {"p_closed_by", api.actingRole(a.userRoleId)},
            {"p_final_commnet", a.pFinalCommnet},
            {"p_cash_count_id", a.pCashCountId},
            {"p_total_system", ApiValue::number(a.pTotalSystem)},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteCashCountCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteCashCount", ApiCallType::DELETE, cashCountById(a.cashCountId), a).send(api);
}

QCoro::Task<ApiCallResponse> PostCashRegisterCall::call(ApiManager &api, const Args &a) const
{
    // sector_id and branch_id are set only on creation; the register patch below leaves them out,
    // so it cannot move a register.
    return rest("postCashRegister", ApiCallType::POST, QStringLiteral("/CASH_REGISTERS"), a)
        .body(OrderedJson::object({
            {"sector_id", a.sectorId},
            {"cash_register_name", a.cashRegisterName},
            {"description", a.description},
            {"branch_id", a.branchId},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> PatchCashRegistersCall::call(ApiManager &api, const Args &a) const
{
    return rest("patchCashRegisters", ApiCallType::PATCH, cashRegisterById(a.cashRegisterId), a)
        .body(
            OrderedJson::object({{"cash_register_name", a.cashRegisterName}, {"description", a.description}}))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteCashRegisterCall::call(ApiManager &api, const Args &a) const
{
    return rest("deleteCashRegister", ApiCallType::DELETE, cashRegisterById(a.cashRegisterId), a).send(api);
}

QCoro::Task<ApiCallResponse> PostCashRegisterMovementCall::call(ApiManager &api, const Args &a) const
{
    // The body has no cash_count_id, although movements are also read by that column, so this call
    // does not itself name the count a movement belongs to.
    return rest("postCashRegisterMovement", ApiCallType::POST, QStringLiteral("/CASH_REGISTER_MOVEMENTS"), a)
        .body(OrderedJson::object({
            {"cash_register_id", a.cashRegisterId},
            {"payment_method_id", a.paymentMethodId},
            {"cash_register_movement_amount", ApiValue::number(a.cashRegisterMovementAmount)},
            {"cash_register_movement_comment", a.cashRegisterMovementComment},
            {"created_by", api.actingRole(a.userRoleId)},
            {"branch_id", a.branchId},
        }))
        .send(api);
}
