#pragma once

#include "backend/schema/structs/role_permissions_struct.h"
#include "backend/schema/structs/roles_struct.h"

#include <optional>

// The role editor: without a role it creates one; with a role and its permission record it
// edits them. Completes when the editor has closed.
struct CrudRolesAndRolePermissionsRequest {
    using Result = void;
    std::optional<RolesStruct> role;
    std::optional<RolePermissionsStruct> rolePermissions;
};
