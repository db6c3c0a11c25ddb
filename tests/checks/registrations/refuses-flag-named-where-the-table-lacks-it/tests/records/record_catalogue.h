/* One row for each field of the struct: its backend key, member name and type; inline keeps a
   single table however many sources include it. */
inline const CatalogueRow recordCatalogue[] = {
    {"RolePermissionsStruct", "role_permission_id", "rolePermissionId", "text"},
    {"RolePermissionsStruct", "shift_c", "shiftC", "boolean"},
    {"RolePermissionsStruct", "shift_r", "shiftR", "boolean"},
    {"RolePermissionsStruct", "shift_d", "shiftD", "boolean"},
};
