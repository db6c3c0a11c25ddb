/*
 * The record's fields as a list macro: the caller passes a macro F, applied to each field with its
 * kind, the name in two spellings and the backend key, as in F(Bool, shiftC, ShiftC, "shift_c").
 */
#pragma once

#define VELMORA_ROLE_PERMISSIONS_STRUCT_FIELDS(F)                                                            \
    F(Text, rolePermissionId, RolePermissionId, "role_permission_id")                                        \
    F(Bool, shiftC, ShiftC, "shift_c")                                                                       \
    F(Bool, shiftR, ShiftR, "shift_r")                                                                       \
    F(Bool, shiftD, ShiftD, "shift_d")
