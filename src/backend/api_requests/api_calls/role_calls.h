#pragma once

#include "api_request.h"

// A role with all of its permission flags, created or changed in one request, and the deletion
// of a role. Both belong to CompanySettingsGroup.

// Without a role id (given as none) the backend creates the role; the id then goes out as the
// string "null". Every flag is sent, an absent one as null.
struct RoleAndPermissionsArgs {
    QString supabaseAccessToken{};
    QString companyId{};
    std::optional<bool> orderC{};
    std::optional<bool> readAllOrders{};
    std::optional<bool> orderU{};
    std::optional<bool> orderD{};
    std::optional<bool> userRoleC{};
    std::optional<bool> userRoleD{};
    std::optional<bool> menuC{};
    std::optional<bool> menuU{};
    std::optional<bool> menuD{};
    std::optional<bool> branchC{};
    std::optional<bool> branchU{};
    std::optional<bool> companyU{};
    std::optional<bool> roleAndRolePermissionsC{};
    std::optional<bool> roleAndRolePermissionsU{};
    std::optional<bool> roleAndRolePermissionsD{};
    std::optional<bool> cashCountC{};
    std::optional<bool> cashCountR{};
    std::optional<bool> closeCashCount{};
    std::optional<bool> cashCountD{};
    std::optional<bool> paymentMethodC{};
    std::optional<bool> paymentMethodU{};
    std::optional<bool> paymentMethodD{};
    std::optional<bool> cashRegisterC{};
    std::optional<bool> cashRegisterU{};
    std::optional<bool> cashRegisterD{};
    QString roleName{};
    QString description{};
    std::optional<QString> roleId = QString();
    std::optional<bool> shiftC{};
    std::optional<bool> shiftU{};
    std::optional<bool> shiftD{};
    std::optional<bool> inviteUser{};
    std::optional<bool> readMyOrders{};
    std::optional<bool> readMetrics{};
    std::optional<bool> deleteSales{};
    std::optional<bool> deleteMenuManagement{};
    std::optional<bool> deleteBranch{};
    std::optional<bool> resetCompanyData{};
    std::optional<bool> createCashRegisterMovement{};
    std::optional<bool> readAllCashRegisterMovements{};
    std::optional<bool> readMyCashRegisterMovements{};
    ActingRole userRoleId{};
    std::optional<bool> sectorsAndTablesC{};
    std::optional<bool> sectorsAndTablesU{};
    std::optional<bool> sectorsAndTablesD{};
    std::optional<bool> manageInvoices{};
};

// The role save's body: the company, the texts, the role id and every flag, in that order.
OrderedJson roleAndPermissionsBody(const RoleAndPermissionsArgs &args);

class PostCreateOrUpdateRoleAndPermissionsCall final
{
public:
    using Args = RoleAndPermissionsArgs;
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class DeleteRoleCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString roleId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};
