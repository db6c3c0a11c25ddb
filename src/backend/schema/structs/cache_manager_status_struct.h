/*
 * Declares the record that holds one branch's update stamps, one stamp per group of data instead
 * of one per table. CurrentCompanyStruct embeds it as its cacheManagerStatus, next to the selected
 * branch.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// A stamp covers its whole group: a new sectorsAndTablesUpdatedAt does not tell whether a sector
// or a table changed. An entry may run over two lines, as the company one does, as long as every
// line except the last of the macro ends in a backslash.
#define VELMORA_CACHE_MANAGER_STATUS_STRUCT_FIELDS(F)                                                        \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, companyAndCompanyRelatedUpdatedAt, CompanyAndCompanyRelatedUpdatedAt,                            \
      "company_and_company_related_updated_at")                                                              \
    F(Text, branchAndBranchesRelatedUpdatedAt, BranchAndBranchesRelatedUpdatedAt,                            \
      "branch_and_branches_related_updated_at")                                                              \
    F(Text, menuManagementUpdatedAt, MenuManagementUpdatedAt, "menu_management_updated_at")                  \
    F(Text, rolesAndRolePermissionsUpdatedAt, RolesAndRolePermissionsUpdatedAt,                              \
      "roles_and_role_permissions_updated_at")                                                               \
    F(Text, sectorsAndTablesUpdatedAt, SectorsAndTablesUpdatedAt, "sectors_and_tables_updated_at")

// One row of CACHE_MANAGER_STATUS: the update stamps of one branch's data groups.
class CacheManagerStatusStruct final : public BaseStruct
{
    // The serializable-map form lets this record be restored as part of the persisted
    // CurrentCompanyStruct.
    VELMORA_RECORD(CacheManagerStatusStruct, VELMORA_CACHE_MANAGER_STATUS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(CacheManagerStatusStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(CacheManagerStatusStruct)
};
