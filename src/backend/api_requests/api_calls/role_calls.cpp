/*
 * Builds the two requests that save and delete a role and sends them through ApiManager. The save
 * goes as a POST to a server function: call() hands its arguments to roleAndPermissionsBody, which
 * turns them into one flat JSON object, and the request carries that object as its body. The
 * deletion has no body and names its row in the address instead. Neither call keeps state or reads
 * the answer, so the caller gets the ApiCallResponse as send() returns it.
 */
#include "role_calls.h"

using ApiValue::yesNo;

// The REST interface matches the keys of the object to the function's parameters by name, so a key
// renamed, added or dropped here has to change together with the database function. The acting
// role, userRoleId, is left out of the body: p_role_id is the role being saved, not the one the
// user works under.
OrderedJson roleAndPermissionsBody(const RoleAndPermissionsArgs &a)
{
    // The flags follow the server function's own argument order, not the column order.
    return OrderedJson::object({
        {"p_company_id", a.companyId},
        {"p_role_name", a.roleName},
        {"p_description", a.description},
        {"p_role_id", ApiValue::textOrNullWord(a.roleId)},
        {"p_order_c", yesNo(a.orderC)},
        {"p_read_all_orders", yesNo(a.readAllOrders)},
        {"p_order_u", yesNo(a.orderU)},
        {"p_order_d", yesNo(a.orderD)},
        {"p_user_role_c", yesNo(a.userRoleC)},
        {"p_user_role_d", yesNo(a.userRoleD)},
        {"p_menu_c", yesNo(a.menuC)},
        {"p_menu_u", yesNo(a.menuU)},
        {"p_menu_d", yesNo(a.menuD)},
        {"p_branch_c", yesNo(a.branchC)},
        {"p_branch_u", yesNo(a.branchU)},
        {"p_company_u", yesNo(a.companyU)},
        {"p_role_and_role_permissions_c", yesNo(a.roleAndRolePermissionsC)},
        {"p_role_and_role_permissions_u", yesNo(a.roleAndRolePermissionsU)},
        {"p_role_and_role_permissions_d", yesNo(a.roleAndRolePermissionsD)},
        {"p_cash_count_c", yesNo(a.cashCountC)},
        {"p_cash_count_r", yesNo(a.cashCountR)},
        {"p_close_cash_count", yesNo(a.closeCashCount)},
        {"p_cash_count_d", yesNo(a.cashCountD)},
        {"p_payment_method_c", yesNo(a.paymentMethodC)},
        {"p_payment_method_u", yesNo(a.paymentMethodU)},
        {"p_payment_method_d", yesNo(a.paymentMethodD)},
        {"p_cash_register_c", yesNo(a.cashRegisterC)},
        {"p_cash_register_u", yesNo(a.cashRegisterU)},
        {"p_cash_register_d", yesNo(a.cashRegisterD)},
        {"p_shift_c", yesNo(a.shiftC)},
        {"p_shift_u", yesNo(a.shiftU)},
        {"p_shift_d", yesNo(a.shiftD)},
        {"p_invite_user", yesNo(a.inviteUser)},
        {"p_read_my_orders", yesNo(a.readMyOrders)},
        {"p_read_metrics", yesNo(a.readMetrics)},
        {"p_delete_sales", yesNo(a.deleteSales)},
        {"p_delete_menu_management", yesNo(a.deleteMenuManagement)},
        {"p_delete_branch", yesNo(a.deleteBranch)},
        {"p_reset_company_data", yesNo(a.resetCompanyData)},
        {"p_create_cash_register_movement", yesNo(a.createCashRegisterMovement)},
        {"p_read_all_cash_register_movements", yesNo(a.readAllCashRegisterMovements)},
        {"p_read_my_cash_register_movements", yesNo(a.readMyCashRegisterMovements)},
        {"p_sectors_and_tables_c", yesNo(a.sectorsAndTablesC)},
        {"p_sectors_and_tables_u", yesNo(a.sectorsAndTablesU)},
        {"p_sectors_and_tables_d", yesNo(a.sectorsAndTablesD)},
        {"p_manage_invoices", yesNo(a.manageInvoices)},
    });
}

QCoro::Task<ApiCallResponse> PostCreateOrUpdateRoleAndPermissionsCall::call(ApiManager &api,
                                                                            const Args &a) const
{
    // Creating and changing share this one request; nothing here branches on the role id, and the
    // server function tells the two cases apart by p_role_id.
    return restRequest(QStringLiteral("postCreateOrUpdateRoleAndPermissions"), ApiCallType::POST,
                       QStringLiteral("/rpc/fn_create_or_update_role_and_role_permissions"), a)
        .body(roleAndPermissionsBody(a))
        .send(api);
}

QCoro::Task<ApiCallResponse> DeleteRoleCall::call(ApiManager &api, const Args &a) const
{
    // The role_id filter is what limits the deletion to one role. A DELETE on a table address
    // without a filter would apply to all rows that the caller is allowed to delete, so the filter
    // must stay part of the address.
    return restRequest(QStringLiteral("deleteRole"), ApiCallType::DELETE,
                       "/ROLES?role_id=eq." + ApiValue::query(a.roleId), a)
        .send(api);
}
