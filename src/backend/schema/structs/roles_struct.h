/*
 * Names a role within a company and marks whether it is the owner's role. The permissions are kept
 * apart in RolePermissionsStruct and the holders in UserRolesStruct, both joined by role_id.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// A role belongs to a company, not a branch; the branch comes in with UserRolesStruct, so one role
// can be held in several branches.
#define VELMORA_ROLES_STRUCT_FIELDS(F)                                                                       \
    F(Text, roleId, RoleId, "role_id")                                                                       \
    F(Text, companyId, CompanyId, "company_id")                                                              \
    F(Text, roleName, RoleName, "role_name")                                                                 \
    F(Text, description, Description, "description")                                                         \
    F(Bool, isOwner, IsOwner, "is_owner")                                                                    \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// A role of a company (ROLES).
class RolesStruct final : public BaseStruct
{
    VELMORA_RECORD(RolesStruct, VELMORA_ROLES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(RolesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(RolesStruct)
};
