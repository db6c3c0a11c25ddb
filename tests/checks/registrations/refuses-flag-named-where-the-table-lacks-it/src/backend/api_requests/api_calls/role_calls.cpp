// Builds a role's body: the name as given, each flag converted by yesNo.
OrderedJson roleBody(const RoleAndPermissionsArgs &a)
{
    return OrderedJson::object({
        {"p_role_name", a.roleName},
        {"p_shift_c", yesNo(a.shiftC)},
        {"p_shift_r", yesNo(a.shiftR)},
        {"p_shift_d", yesNo(a.shiftD)},
    });
}
