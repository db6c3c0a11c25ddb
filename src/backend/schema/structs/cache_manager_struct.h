/*
 * Declares the record that gathers the cached reference lists into one object that can be
 * persisted as a whole. Each list holds records of another struct type, whose header is included
 * above the field list. Fifteen struct headers serve sixteen lists, because the user's own roles
 * and all user roles share UserRolesStruct. To cache a further table, add its header and one entry
 * to the list.
 */
#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/categories_struct.h"
#include "backend/schema/structs/companies_struct.h"
#include "backend/schema/structs/payment_methods_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/products_struct.h"
#include "backend/schema/structs/role_permissions_struct.h"
#include "backend/schema/structs/roles_struct.h"
#include "backend/schema/structs/sectors_struct.h"
#include "backend/schema/structs/shifts_struct.h"
#include "backend/schema/structs/subcategories_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "backend/schema/structs/user_roles_struct.h"
#include "backend/schema/structs/users_struct.h"
#include "backend/schema/util/record_fields.h"

// The keys are in upper case here, unlike the column keys inside the records the lists hold.
// MY_USER_ROLES and ALL_USER_ROLES differ only by key and member, not by element type, so the
// compiler will not notice if the two are swapped. The preprocessor does not treat angle brackets
// as grouping: a type such as Many<A, B> would be split at its comma into two arguments of F.
#define VELMORA_CACHE_MANAGER_STRUCT_FIELDS(F)                                                               \
    F(Many<CategoriesStruct>, categories, Categories, "CATEGORIES")                                          \
    F(Many<SubcategoriesStruct>, subcategories, Subcategories, "SUBCATEGORIES")                              \
    F(Many<ProductsStruct>, products, Products, "PRODUCTS")                                                  \
    F(Many<ProductVariantsStruct>, productVariants, ProductVariants, "PRODUCT_VARIANTS")                     \
    F(Many<CompaniesStruct>, companies, Companies, "COMPANIES")                                              \
    F(Many<BranchesStruct>, branches, Branches, "BRANCHES")                                                  \
    F(Many<UserRolesStruct>, myUserRoles, MyUserRoles, "MY_USER_ROLES")                                      \
    F(Many<RolesStruct>, roles, Roles, "ROLES")                                                              \
    F(Many<RolePermissionsStruct>, rolePermissions, RolePermissions, "ROLE_PERMISSIONS")                     \
    F(Many<ShiftsStruct>, shifts, Shifts, "SHIFTS")                                                          \
    F(Many<PaymentMethodsStruct>, paymentMethods, PaymentMethods, "PAYMENT_METHODS")                         \
    F(Many<SectorsStruct>, sectors, Sectors, "SECTORS")                                                      \
    F(Many<TablesStruct>, tables, Tables, "TABLES")                                                          \
    F(Many<CashRegistersStruct>, cashRegisters, CashRegisters, "CASH_REGISTERS")                             \
    F(Many<UserRolesStruct>, allUserRoles, AllUserRoles, "ALL_USER_ROLES")                                   \
    F(Many<UsersStruct>, allUsers, AllUsers, "ALL_USERS")

// The local cache of reference lists, one list per cached backend table. Persisted, never read
// from the backend.
class CacheManagerStruct final : public BaseStruct
{
    // There is no MAYBE_FROM_MAP macro here, and the source file has no definition for one; adding
    // that form means changing both places.
    VELMORA_RECORD(CacheManagerStruct, VELMORA_CACHE_MANAGER_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(CacheManagerStruct)
};
