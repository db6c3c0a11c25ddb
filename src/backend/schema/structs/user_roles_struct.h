/*
 * Ties a person, a role and a branch together by id. Someone with two roles in one branch has two
 * of these records.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The role's name and permissions are found through role_id, in RolesStruct and
// RolePermissionsStruct.
#define VELMORA_USER_ROLES_STRUCT_FIELDS(F)                                                                  \
    F(Text, userRoleId, UserRoleId, "user_role_id")                                                          \
    F(Text, roleId, RoleId, "role_id")                                                                       \
    F(Text, userId, UserId, "user_id")                                                                       \
    F(Text, branchId, BranchId, "branch_id")

// One role that one person holds in one branch (USER_ROLES).
class UserRolesStruct final : public BaseStruct
{
    VELMORA_RECORD(UserRolesStruct, VELMORA_USER_ROLES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(UserRolesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(UserRolesStruct)
};
