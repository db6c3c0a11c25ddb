-- The step of the lock order at which the rows of each table are taken (SCHEMA.md, "The lock
-- order"), said by the row itself as a statement changes or removes it, whoever wrote the
-- statement: the helpers say their steps as they take their locks (app.lock_step), but an update
-- of an order written by hand after the count's turn, or of a count's row before an order is
-- locked, took the lock without saying it, and the check let it through. With the tests' setting
-- on, each such row says its table's step before it is written:
-- - not a row the transaction wrote itself (made or changed before): it holds it already, and a
--   writer's own new rows are no step. (Rows written inside a block that catches errors, a
--   subtransaction, are not recognised as its own.)
-- - a row held already passes at any step: one its helper took under the same key (an order
--   locked by app.lock_order, 'order:<id>'), or one of the rows a deletion took at once without
--   waiting, named by their column (app.lock_held, 'ORDERS.client_id:<client>').
-- - nothing while a statement's waits are bounded (lock_timeout, the danger zone's): a wait that
--   ends in words after a moment, far below the deadlock check, is no step, as a lock taken
--   without waiting is none.
-- Arguments: the step, the key kind its helper names a row by, the key's column, and the columns
-- by which a deletion names the rows it took at once.
create or replace function app.say_row_step() returns trigger
language plpgsql as $$
declare
    v_step integer := tg_argv[0]::integer;
    v_row  jsonb := to_jsonb(old);
    v_keys text;
begin
    if v_step < coalesce(nullif(current_setting('velmora.lock_step', true), '')::integer, 0) then
        v_keys := coalesce(current_setting('velmora.lock_keys', true), '');
        for i in 3 .. tg_nargs - 1 loop
            if position(';' || tg_table_name || '.' || tg_argv[i] || ':' || (v_row ->> tg_argv[i]) || ';'
                        in v_keys) > 0 then
                return case tg_op when 'DELETE' then old else new end;
            end if;
        end loop;
        perform app.lock_step(v_step, tg_argv[1] || ':' || (v_row ->> tg_argv[2]));
    else
        -- Not named: a row taken at the highest step so far needs no key to be taken again there,
        -- and a statement of thousands of rows does not lengthen the transaction's list of keys.
        perform app.lock_step(v_step);
    end if;
    return case tg_op when 'DELETE' then old else new end;
end $$;

-- Each table with a step of its own, one row each (scripts/check-lock-steps reads this list for
-- the steps of hand-written row locks): the table, its step, the kind and column its helper
-- names a row by, the columns a deletion names the rows it took at once by, and the writes that
-- say the step. The other tables' rows are step 1 (the rows a writer changes) and say nothing;
-- the numbers (app.counters) are written by app.next_number alone, which says step 6 or 7.
do $$
declare
    r record;
begin
    for r in select * from (values
        ('public."ORDERS"',               1, 'order',      'order_id',          '{client_id,cash_count_id}', 'update or delete'),
        ('public."SUB_ORDERS"',           1, 'sub_order',  'sub_order_id',      '{}', 'update or delete'),
        ('public."SUB_ORDER_ITEMS"',      1, 'item',       'sub_order_item_id', '{}', 'update or delete'),
        ('public."INVITED_USERS"',        1, 'invitation', 'invited_user_id',   '{}', 'update or delete'),
        ('public."COMPANIES"',            1, 'company',    'company_id',        '{}', 'update or delete'),
        ('public."CLIENTS"',              4, 'client',     'client_id',         '{}', 'update or delete'),
        ('public."CACHE_MANAGER_STATUS"', 8, 'stamps',     'branch_id',         '{}', 'update or delete'),
        ('app.order_figures',             9, 'figures',    'order_id',          '{}', 'update or delete'),
        ('app.branch_figures',           10, 'totals',     'branch_id',         '{}', 'update or delete'),
        -- A count's deletion is no step: its row waits only for the payments and movements under
        -- way into the count (their key shares), which never wait for it, and the rest of what it
        -- changes it takes at once without waiting (app.take_count_rows) or holds through them,
        -- as the kept shares of the orders it took, written at its commit.
        ('public."CASH_COUNTS"',         11, 'count_row',  'cash_count_id',     '{}', 'update')
    ) v(relation, step, kind, key_column, held_with, ops)
    loop
        execute format(
            'create trigger t00_lock_step before %s on %s for each row
             when (current_setting(''app.check_lock_order'', true) = ''on''
                   and current_setting(''lock_timeout'') = ''0''
                   and old.xmin <> pg_current_xact_id()::xid)
             execute function app.say_row_step(%s)',
            r.ops, r.relation,
            (select string_agg(quote_literal(a), ', ')
               from unnest(array[r.step::text, r.kind, r.key_column] || r.held_with::text[]) a));
    end loop;
end $$;
