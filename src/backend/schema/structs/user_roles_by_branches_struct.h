/*
 * Groups role assignments under their branch, so one record per branch carries a list of
 * UserRolesStruct.
 */
#pragma once

#include "backend/schema/structs/user_roles_struct.h"
#include "backend/schema/util/record_fields.h"

// Many<UserRolesStruct> passes as one macro argument because it has no top-level comma; a type
// with two template arguments would be split in two.
#define VELMORA_USER_ROLES_BY_BRANCHES_STRUCT_FIELDS(F)                                                      \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, branchName, BranchName, "branch_name")                                                           \
    F(Many<UserRolesStruct>, userRoles, UserRoles, "user_roles")

// One row of vw_user_roles_by_branch: a branch with the roles one person holds in it.
class UserRolesByBranchesStruct final : public BaseStruct
{
    VELMORA_RECORD(UserRolesByBranchesStruct, VELMORA_USER_ROLES_BY_BRANCHES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(UserRolesByBranchesStruct)
};
