do $$
declare
    t record;
begin
    for t in select * from (values
        ('BRANCHES', 'true'),
        ('SHIFTS',   'true'),
        ('CACHE_MANAGER_STATUS', 'true'),
        ('PRODUCT_VARIANT_HISTORY', 'true'),
        ('BALANCE_HISTORY', 'true'),
        ('ORDER_PAYMENT_METHODS', 'true'),
        -- The tables the deletion cases add, which the base itself does not have.
        ('SHIFT_NOTES', 'true'),
        ('SHIFT_NOTE_TAGS', 'true'),
        ('SHIFT_NOTE_READS', 'true'),
        ('SHIFT_SWAPS', 'true'),
        ('SHIFT_CHECKS', 'true'),
        ('SHIFT_BREAKS', 'true'),
        ('SHIFT_TASKS', 'true'),
        ('SHIFT_ALERTS', 'true'),
        ('SHIFT_HANDOVERS', 'true'),
        ('SHIFT_LABELS', 'true'),
        ('shift_kinds', 'true')) as v(tbl, expr)
    loop
        execute format('alter table public.%I enable row level security', t.tbl);
    end loop;
end $$;

alter table public."ROLE_PERMISSIONS" enable row level security;

-- A table a case adds, its row security written unqualified and in capitals.
ALTER TABLE "SHIFT_RECAPS" ENABLE ROW LEVEL SECURITY;
