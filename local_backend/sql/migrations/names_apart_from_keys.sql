-- Once, on a database made before the names and numbers unique among their siblings were unique
-- indexes; as the database's owner and in one transaction (psql -1 -f). A unique constraint's
-- columns are the row's key to PostgreSQL: renaming a branch, a payment method, a register or a
-- variant, renumbering or moving a table, or changing a client's document waited for every writer
-- whose rows point at it, and was passed by those that came meanwhile, so that a rename while
-- the branch sells waited until the statement's limit. Each constraint becomes a unique index of
-- the same name and columns with a WHERE every row meets: the same rule, refused under the same
-- name, that the foreign keys' share locks no longer hold up (the WHERE keeps its columns out of
-- the row's key: a unique index without one is part of the key as the constraint was). A user
-- role's, which orders point at, goes the same way. A database made anew from the schema files
-- records it as run. Running it again changes nothing.

do $$
declare
    r record;
begin
    for r in
        select * from (values
            ('BRANCHES',         'branch_name_uq',                     'company_id, branch_name',                  'branch_name'),
            ('BRANCHES',         'branch_number_uq',                   'company_id, branch_number',                'branch_number'),
            ('TABLES',           'table_number_uq',                    'sector_id, table_number',                  'table_number'),
            ('TABLES',           'table_position_uq',                  'sector_id, x_axis, y_axis',                'x_axis'),
            ('PAYMENT_METHODS',  'payment_method_name_uq',             'company_id, payment_method_name',          'payment_method_name'),
            ('CASH_REGISTERS',   'cash_registers_name_uq',             'branch_id, cash_register_name',            'cash_register_name'),
            ('PRODUCT_VARIANTS', 'product_variant_name_uq',            'product_id, product_variant_name',         'product_variant_name'),
            ('CLIENTS',          'client_national_identity_number_uq', 'company_id, national_identity_number',     'national_identity_number'),
            ('USER_ROLES',       'user_role_uq',                       'user_id, branch_id, role_id',              'user_id')
        ) v(tbl, name, cols, met)
    loop
        if exists (select 1 from pg_constraint
                    where conname = r.name and conrelid = format('public.%I', r.tbl)::regclass) then
            execute format('alter table public.%I drop constraint %I', r.tbl, r.name);
            execute format('create unique index %I on public.%I (%s) where %I is not null',
                           r.name, r.tbl, r.cols, r.met);
        end if;
    end loop;
end $$;
