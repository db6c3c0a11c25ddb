// Builds the table of expected requests: each row sets a call and its arguments beside the method,
// address and query, with body kinds where it posts.
QList<ExpectedCall> buildTable()
{
    QList<ExpectedCall> t;
    t.append(row(BranchSettingsGroup::getShiftsCall, {.branchId = "b-1"}, "GET", rest + "/SHIFTS", "branch_id=eq.b-1",
                 standard(), {}));
    // Only the role name is given, yet the expected body lists the shift flags too.
    t.append(row(BranchSettingsGroup::createOrUpdateRoleCall, {.roleName = "Caja"}, "POST",
                 rpc + "fn_create_or_update_role_and_role_permissions", "", standard(),
                 BodyKinds{{"p_role_name", S}, {"p_shift_c", S}, {"p_shift_r", S}}));
    return t;
}
