// Each table's key and the rule its rows are visible by; a table without a company or branch id
// finds it through its parent, as SHIFT_NOTES does from shift_id.
const Rule kRules[] = {
    {"BRANCHES", "branch_id", "app.company_visible(company_id)"},
    {"SHIFTS", "shift_id", "app.branch_visible(branch_id)"},
    {"ROLE_PERMISSIONS", "role_permission_id", "app.company_visible(app.role_company(role_id))"},
    {"SHIFT_NOTES", "shift_note_id", "app.branch_visible(app.shift_branch(shift_id))"},
};
