#pragma once

#include "api_request.h"

// Cash registers, cash counts and the manual movements of money of a branch.

// Counts of the registers in `cashRegisterId` (identifiers joined by ","), highest number
// first, narrowed by the ready-made fragments `cashCountStatus` and `differenceFilter`
// ("&closed_at=is.null", "&difference=gt.0" and the like), appended as they are. Paged.
class GetCashCountFilterCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashRegisterId{};
        std::optional<qint64> startRange{};
        std::optional<qint64> endRange{};
        QString cashCountStatus{};
        QString differenceFilter{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// One count by its id, as it is now (its system totals move with every payment and movement).
class GetCashCountCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashCountId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetCashCountPaymentMethodsCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashCountId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Sends `user_role_id` present and empty.
class GetCashCountDetailsCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashCountId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetCashRegisterMovementsByCashCountCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashCountId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetCashRegisterMovementsByBranchCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString branchId{};
        std::optional<qint64> startRange{};
        std::optional<qint64> endRange{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Opens a count. The opening amount travels as the text typed ("0" when empty).
class PostCashCountCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashRegisterId{};
        QString initialAmount{};
        QString initialComment{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Closes a count with the amounts counted per payment method; the acting role closes it.
// `pTotalSystem` is the system's total the person was shown with the difference: the backend
// refuses the closing when the count's total is another by then.
class PostCloseCashCountCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        std::optional<QList<OrderedJson>> pCashCountPaymentMethodsJson{}; // counted-amount maps
        QString pFinalCommnet{};
        QString pCashCountId{};
        std::optional<double> pTotalSystem{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteCashCountCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashCountId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PostCashRegisterCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString sectorId{};
        QString cashRegisterName{};
        QString description{};
        QString branchId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PatchCashRegistersCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashRegisterId{};
        QString cashRegisterName{};
        QString description{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteCashRegisterCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashRegisterId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Records a movement: a positive amount is an income, a negative one an expense.
class PostCashRegisterMovementCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString cashRegisterId{};
        std::optional<double> cashRegisterMovementAmount{};
        QString paymentMethodId{};
        QString cashRegisterMovementComment{};
        QString branchId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class CashRegistersGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    static inline const GetCashCountFilterCall getCashCountFilterCall{};
    static inline const GetCashCountCall getCashCountCall{};
    static inline const GetCashCountPaymentMethodsCall getCashCountPaymentMethodsCall{};
    static inline const GetCashCountDetailsCall getCashCountDetailsCall{};
    static inline const GetCashRegisterMovementsByCashCountCall getCashRegisterMovementsByCashCountCall{};
    static inline const GetCashRegisterMovementsByBranchCall getCashRegisterMovementsByBranchCall{};
    static inline const PostCashCountCall postCashCountCall{};
    static inline const PostCloseCashCountCall postCloseCashCountCall{};
    static inline const DeleteCashCountCall deleteCashCountCall{};
    static inline const PostCashRegisterCall postCashRegisterCall{};
    static inline const PatchCashRegistersCall patchCashRegistersCall{};
    static inline const DeleteCashRegisterCall deleteCashRegisterCall{};
    static inline const PostCashRegisterMovementCall postCashRegisterMovementCall{};
};
