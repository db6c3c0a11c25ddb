// The visibility rule of each table, beside its key column: a condition limits the rows to a
// visible company or branch, while "true" sets no limit. Where a table holds neither id, a
// function finds it first: for SHIFT_NOTES, app.shift_branch turns shift_id into the branch that
// is then tested.
const Rule kRules[] = {
    {"BRANCHES", "branch_id", "app.company_visible(company_id)"},
    {"SHIFTS", "shift_id", "app.branch_visible(branch_id)"},
    {"ROLE_PERMISSIONS", "role_permission_id", "app.company_visible(app.role_company(role_id))"},
    {"CACHE_MANAGER_STATUS", "cache_manager_status_id", "true"},
    {"PRODUCT_VARIANT_HISTORY", "product_variant_history_id", "true"},
    {"BALANCE_HISTORY", "balance_history_id", "true"},
    {"ORDER_PAYMENT_METHODS", "order_payment_method_id", "true"},
    // The tables the deletion cases add.
    {"SHIFT_NOTES", "shift_note_id", "app.branch_visible(app.shift_branch(shift_id))"},
    {"SHIFT_NOTE_TAGS", "shift_note_tag_id", "true"},
    {"SHIFT_NOTE_READS", "shift_note_read_id", "true"},
    {"SHIFT_SWAPS", "shift_swap_id", "true"},
    {"SHIFT_MEMOS", "shift_memo_id", "true"},
};
