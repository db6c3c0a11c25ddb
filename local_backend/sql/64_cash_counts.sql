-- Cash counts: the reads of a count's details and of the cash page's lists go by the count, the
-- register and the branch, so each has an index; without them every read of one count scans
-- all the orders and movements of every company.
create index if not exists orders_cash_count_idx on public."ORDERS" (cash_count_id);
create index if not exists cash_register_movements_cash_count_idx on public."CASH_REGISTER_MOVEMENTS" (cash_count_id);
create index if not exists cash_register_movements_branch_number_idx
    on public."CASH_REGISTER_MOVEMENTS" (branch_id, cash_register_movement_number desc);
create index if not exists cash_count_payment_methods_count_idx on public."CASH_COUNT_PAYMENT_METHODS" (cash_count_id);
create index if not exists cash_counts_register_number_idx on public."CASH_COUNTS" (cash_register_id, cash_count_number desc);
