/*
 * Holds what a role may do as one flag per permission, tied to its RolesStruct by role_id. The
 * role's name and its owner flag are in that other record, so a check that depends on ownership
 * needs both. The flags are plain stored values: the list expresses no rule by which one
 * permission grants another, and code that wants such a rule has to apply it itself.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The subjects do not share one fixed set of flags, so look up the entry before relying on a
// pattern. Menu, shift and payment method have C, U and D; userRole has C and D but no U; branch
// has C and U, with deleteBranch as a separate entry. Reading orders is split into readAllOrders
// and readMyOrders, and cash register movements are split the same way, so a check for reading at
// all has to look at both flags of the pair.
#define VELMORA_ROLE_PERMISSIONS_STRUCT_FIELDS(F)                                                            \
    F(Text, rolePermissionId, RolePermissionId, "role_permission_id")                                        \
    F(Text, roleId, RoleId, "role_id")                                                                       \
    F(Bool, orderC, OrderC, "order_c")                                                                       \
    F(Bool, readAllOrders, ReadAllOrders, "read_all_orders")                                                 \
    F(Bool, readMyOrders, ReadMyOrders, "read_my_orders")                                                    \
    F(Bool, orderU, OrderU, "order_u")                                                                       \
    F(Bool, orderD, OrderD, "order_d")                                                                       \
    F(Bool, userRoleC, UserRoleC, "user_role_c")                                                             \
    F(Bool, userRoleD, UserRoleD, "user_role_d")                                                             \
    F(Bool, menuC, MenuC, "menu_c")                                                                          \
    F(Bool, menuU, MenuU, "menu_u")                                                                          \
    F(Bool, menuD, MenuD, "menu_d")                                                                          \
    F(Bool, branchC, BranchC, "branch_c")                                                                    \
    F(Bool, branchU, BranchU, "branch_u")                                                                    \
    F(Bool, companyU, CompanyU, "company_u")                                                                 \
    F(Bool, roleAndRolePermissionsC, RoleAndRolePermissionsC, "role_and_role_permissions_c")                 \
    F(Bool, roleAndRolePermissionsU, RoleAndRolePermissionsU, "role_and_role_permissions_u")                 \
    F(Bool, roleAndRolePermissionsD, RoleAndRolePermissionsD, "role_and_role_permissions_d")                 \
    F(Bool, cashCountC, CashCountC, "cash_count_c")                                                          \
    F(Bool, cashCountR, CashCountR, "cash_count_r")                                                          \
    F(Bool, closeCashCount, CloseCashCount, "close_cash_count")                                              \
    F(Bool, cashCountD, CashCountD, "cash_count_d")                                                          \
    F(Bool, paymentMethodC, PaymentMethodC, "payment_method_c")                                              \
    F(Bool, paymentMethodU, PaymentMethodU, "payment_method_u")                                              \
    F(Bool, paymentMethodD, PaymentMethodD, "payment_method_d")                                              \
    F(Bool, cashRegisterC, CashRegisterC, "cash_register_c")                                                 \
    F(Bool, cashRegisterU, CashRegisterU, "cash_register_u")                                                 \
    F(Bool, cashRegisterD, CashRegisterD, "cash_register_d")                                                 \
    F(Bool, shiftC, ShiftC, "shift_c")                                                                       \
    F(Bool, shiftU, ShiftU, "shift_u")                                                                       \
    F(Bool, shiftD, ShiftD, "shift_d")                                                                       \
    F(Bool, inviteUser, InviteUser, "invite_user")                                                           \
    F(Bool, readMetrics, ReadMetrics, "read_metrics")                                                        \
    F(Bool, deleteSales, DeleteSales, "delete_sales")                                                        \
    F(Bool, deleteMenuManagement, DeleteMenuManagement, "delete_menu_management")                            \
    F(Bool, deleteBranch, DeleteBranch, "delete_branch")                                                     \
    F(Bool, resetCompanyData, ResetCompanyData, "reset_company_data")                                        \
    F(Bool, createCashRegisterMovement, CreateCashRegisterMovement, "create_cash_register_movement")         \
    F(Bool, readAllCashRegisterMovements, ReadAllCashRegisterMovements, "read_all_cash_register_movements")  \
    F(Bool, readMyCashRegisterMovements, ReadMyCashRegisterMovements, "read_my_cash_register_movements")     \
    F(Bool, sectorsAndTablesC, SectorsAndTablesC, "sectors_and_tables_c")                                    \
    F(Bool, sectorsAndTablesU, SectorsAndTablesU, "sectors_and_tables_u")                                    \
    F(Bool, sectorsAndTablesD, SectorsAndTablesD, "sectors_and_tables_d")                                    \
    F(Bool, manageInvoices, ManageInvoices, "manage_invoices")                                               \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of ROLE_PERMISSIONS: the permission flags of one role.
class RolePermissionsStruct final : public BaseStruct
{
    // Some flags lie close together but are separate values: menuD and deleteMenuManagement,
    // orderD and deleteSales, cashCountD and closeCashCount. Setting one in the data says nothing
    // about its neighbour, so test the exact flag for the action at hand. For example, a row with
    // menu_d true and delete_menu_management false keeps both values as they are. A new permission
    // needs one more Bool entry in the list, and its quoted key must match the column letter for
    // letter.
    VELMORA_RECORD(RolePermissionsStruct, VELMORA_ROLE_PERMISSIONS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(RolePermissionsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(RolePermissionsStruct)
};
