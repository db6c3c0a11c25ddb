/*
 * Declares the calls that read and change a company's branches, its own record and its payment
 * methods, and that set a company up or delete its data. The call classes here hold no state: a
 * caller fills the nested Args, passes it with the ApiManager to call() and awaits the returned
 * task for the ApiCallResponse. CompanySettingsGroup gathers one shared instance of each, together
 * with two role calls from role_calls.h.
 */
#pragma once

#include "api_request.h"
#include "role_calls.h"

// The company as a whole: its branches, its record (profile, tax data, logo, loyalty
// programme), its payment methods, the bulk deletions of the danger zone, the creation of the
// company when a new owner registers, and (role_calls.h) its roles and permissions.

// Sends the company in a `company_id` header as well, and no role header.
class GetBranchesByCompanyCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
    };
    // Sends the request with all arguments at their defaults. The temporary Args lives only until
    // this return statement ends, so the two-argument overload must not keep a reference to it
    // across a suspension.
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// `populate` asks the backend to fill the new branch with sample data.
class PostBranchCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        QString branchName{};
        QString address{};
        QString phoneNumber{};
        std::optional<qint64> branchNumber{};
        ActingRole userRoleId{};
        // Unset is a third state, distinct from false: it travels as the word "null".
        std::optional<bool> populate{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Updates one branch, chosen by branchId. The name, address, phone and number overwrite the stored
// ones together, so load the branch first and pass back what should not change.
class PatchBranchCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString branchId{};
        QString branchName{};
        QString address{};
        QString phoneNumber{};
        std::optional<qint64> branchNumber{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Writes the company's full profile, tax data included. The fields are declared in a different
// order from the request's body, and nearly all are QString, so an initialiser by position with
// two swapped values still compiles; name the fields, in declaration order.
class PatchCompanyCompleteCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        QString companyName{};
        QString address{};
        QString description{};
        QString taxIdentification{};
        ActingRole userRoleId{};
        QString startOfActivities{};
        QString legalName{};
        QString taxSituation{};
        QString grossIncomeNumber{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Updates just name, address and description; the tax columns are absent from the body and keep
// their stored values.
class PatchCompanyEssentialCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        QString companyName{};
        QString address{};
        QString description{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class PatchCompanyPhotoCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        QString photoUrl{};
        QString photoBlurHash{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Sets all six loyalty columns in one update. The options let a caller tell "not given" from false
// or zero, so 0.0 in firstTimeBonusAmount is a given amount and not an unset one.
class PatchCompanyLoyaltyCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        std::optional<bool> firstTimeBonus{};
        std::optional<double> firstTimeBonusAmount{};
        std::optional<bool> cashbackPerOrder{};
        std::optional<double> cashbackPercentage{};
        std::optional<qint64> redemptionLimitPerDay{};
        // A limit of one day is therefore 1440.
        std::optional<qint64> timeToRedeem{}; // minutes
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Adds a payment method to the company in companyId; the new row's own identifier is not part of
// the request.
class PostPaymentMethodCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString companyId{};
        QString paymentMethodName{};
        QString description{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Changes a method's name and description. Both texts are sent each time, so a change of name
// alone has to carry the current description too.
class PatchPaymentMethodCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString paymentMethodName{};
        QString description{};
        // Declared after the texts, whereas DeletePaymentMethodCall has it right after the token,
        // so an initialiser by position differs between the two.
        QString paymentMethodId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeletePaymentMethodCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString paymentMethodId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// One of the danger zone's bulk deletions (type 1 sales, 2 menu, 3 branch, 4 company reset);
// the identifier that the type does not use goes out as the empty text.
class PostDeleteDataCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        // Selects the kind of deletion; being an option, it has to be filled explicitly, since
        // Args{} leaves it unset.
        std::optional<qint64> pTypeDelete{};
        QString pBranchId{};
        QString pCompanyId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Creates the company and the owner's profile after a sign-up without invitation. The
// registration passes the new session's token; without one `Authorization` is "Bearer " alone.
class PostInitialSetupFunctionCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString email{};
        QString phoneNumber{};
        QString userName{};
        QString surname{};
        QString companyName{};
        QString userId{};
        QString birthDate{};
        QString nationalIdentityNumber{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

// Lets callers reach the calls by one name. The objects defined in this header have no data
// members, so callers can share them without sharing arguments, and `inline` lets the header
// define them in each including file while the program keeps a single instance.
class CompanySettingsGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    static inline const GetBranchesByCompanyCall getBranchesByCompanyCall{};
    static inline const PostBranchCall postBranchCall{};
    static inline const PatchBranchCall patchBranchCall{};
    static inline const PatchCompanyCompleteCall patchCompanyCompleteCall{};
    static inline const PatchCompanyEssentialCall patchCompanyEssentialCall{};
    static inline const PatchCompanyPhotoCall patchCompanyPhotoCall{};
    static inline const PatchCompanyLoyaltyCall patchCompanyLoyaltyCall{};
    static inline const PostPaymentMethodCall postPaymentMethodCall{};
    static inline const PatchPaymentMethodCall patchPaymentMethodCall{};
    static inline const DeletePaymentMethodCall deletePaymentMethodCall{};
    static inline const PostDeleteDataCall postDeleteDataCall{};
    static inline const PostInitialSetupFunctionCall postInitialSetupFunctionCall{};
    static inline const PostCreateOrUpdateRoleAndPermissionsCall postCreateOrUpdateRoleAndPermissionsCall{};
    static inline const DeleteRoleCall deleteRoleCall{};
};
