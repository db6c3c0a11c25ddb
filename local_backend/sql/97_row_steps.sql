-- The step of the lock order at which the rows of each table are taken (SCHEMA.md, "The lock
-- order"), said by the row itself as a statement changes or removes it, whoever wrote the
-- statement: the helpers say their steps as they take their locks (app.lock_step), but an update
-- of an order written by hand after the count's turn, or of a count's row before an order is
-- locked, took the lock without saying it, and the check let it through. With the tests' setting
-- on, each such row says its table's step before it is written, and its key, in key order among
-- the keys of its kind the statements before took (app.keep_key_order):
-- - not a row the transaction wrote itself (made or changed before): it holds it already, and a
--   writer's own new rows are no step. (Rows written inside a block that catches errors, a
--   subtransaction, are not recognised as its own.)
-- - a row held already passes at any step: one its helper took under the same key (an order
--   locked by app.lock_order, 'order:<id>'), or one of the rows a deletion took at once without
--   waiting, named by their column (app.lock_held, 'ORDERS.client_id:<client>').
-- - nothing while a statement's waits are bounded below the deadlock check's time
--   (app.waits_bounded, the danger zone's): a wait that ends in words before any deadlock could
--   be found is no step, as a lock taken without waiting is none. A longer bound is a step.
-- Arguments: the step, the key kind its helper names a row by, the key's columns (comma-separated,
-- the primary key's), and the columns by which a deletion names the rows it took at once.
create or replace function app.say_row_step() returns trigger
language plpgsql as $$
declare
    v_step  integer := tg_argv[0]::integer;
    v_row   jsonb := to_jsonb(old);
    v_value text;
    v_key   text;
    v_keys  text := coalesce(current_setting('velmora.lock_keys', true), '');
begin
    select string_agg(v_row ->> c, ',' order by n) into v_value
      from unnest(string_to_array(tg_argv[2], ',')) with ordinality k(c, n);
    v_key := tg_argv[1] || ':' || v_value;
    if position(';' || v_key || ';' in v_keys) > 0 then
        return case tg_op when 'DELETE' then old else new end;
    end if;
    for i in 3 .. tg_nargs - 1 loop
        if position(';' || tg_table_name || '.' || tg_argv[i] || ':' || (v_row ->> tg_argv[i]) || ';'
                    in v_keys) > 0 then
            return case tg_op when 'DELETE' then old else new end;
        end if;
    end loop;
    if v_step < coalesce(nullif(current_setting('velmora.lock_step', true), '')::integer, 0) then
        perform app.lock_step(v_step, v_key);
    else
        -- Not named: a statement of thousands of rows does not lengthen the transaction's list of
        -- keys; its rows are held to key order against the statements before.
        perform app.lock_step(v_step);
        perform app.keep_key_order(v_step, tg_argv[1], v_value, false);
    end if;
    return case tg_op when 'DELETE' then old else new end;
end $$;

-- The tables whose rows say no step, each with why. Every other table of the business schema's
-- schemas has its row trigger (t00_lock_step) and its statement trigger (t00_lock_unit), put
-- there below from the catalogue; tests/schema names a table with neither, and an entry here whose
-- table no longer exists.
create or replace function app.tables_without_row_step() returns table (relation text, reason text)
language sql immutable as $$
    values
        ('app.counters', 'the numbers: written by app.next_number alone, which says the number''s step '
                         '(6, or 7 for the ledger) under its scope before it writes the row'),
        ('app.figures_due', 'a transaction''s own notes for its commit, written and removed by it '
                            'alone before it commits: no other transaction ever sees a row'),
        ('app.totals_due', 'a transaction''s own notes for its commit, written and removed by it '
                           'alone before it commits: no other transaction ever sees a row'),
        ('app.counts_due', 'a transaction''s own notes for its commit, written and removed by it '
                           'alone before it commits: no other transaction ever sees a row'),
        ('app.figures_flag', 'a transaction''s own note that it has figures to work in at its commit, '
                             'written and removed by it alone: no other transaction ever sees a row');
$$;

-- The schemas of the business schema: the tables of the stand-in's base (auth, storage, stand_in:
-- the hosted services' own, 00_base.sql) are written by the gateway in transactions of their own.
create or replace function app.row_step_schemas() returns text[]
language sql immutable as $$
    select array['public', 'app'];
$$;

-- Each table with a step of its own, one row each (scripts/check-lock-steps reads this list for
-- the steps of hand-written row locks): the table, its step, the kind and column its helper
-- names a row by, the columns a deletion names the rows it took at once by, and the writes that
-- say the step. Every other table of the business schema's schemas, but those listed in
-- app.tables_without_row_step, is step 1 (the rows a writer changes) under its primary key, named
-- by the table ('BRANCHES:<branch>', 'app.lookup_counts:<caller>,<minute>'). Made again whole each
-- time this file runs: a table's trigger is replaced, and removed once the table is listed.
do $$
declare
    r record;
    g record;
begin
    for r in
        with own(relation, step, kind, key_columns, held_with, ops) as (values
            ('public."ORDERS"',               1, 'order',      'order_id',          '{client_id,cash_count_id}', 'update or delete'),
            ('public."SUB_ORDERS"',           1, 'sub_order',  'sub_order_id',      '{}', 'update or delete'),
            ('public."SUB_ORDER_ITEMS"',      1, 'item',       'sub_order_item_id', '{}', 'update or delete'),
            ('public."INVITED_USERS"',        1, 'invitation', 'invited_user_id',   '{}', 'update or delete'),
            ('public."COMPANIES"',            1, 'company',    'company_id',        '{}', 'update or delete'),
            ('public."CLIENTS"',              4, 'client',     'client_id',         '{}', 'update or delete'),
            ('public."CACHE_MANAGER_STATUS"', 8, 'stamps',     'branch_id',         '{}', 'update or delete'),
            ('app.order_figures',             9, 'figures',    'order_id',          '{}', 'update or delete'),
            ('app.branch_figures',           10, 'totals',     'branch_id',         '{}', 'update or delete'),
            -- A count's deletion is no step: its row waits only for the payments and movements
            -- under way into the count (their key shares), which never wait for it, and the rest of
            -- what it changes it takes at once without waiting (app.take_count_rows) or holds
            -- through them, as the kept shares of the orders it took, written at its commit.
            ('public."CASH_COUNTS"',         11, 'count_row',  'cash_count_id',     '{}', 'update')),
        tables as (
            select c.oid::regclass as relation, n.nspname, c.relname,
                   format('%I.%I', n.nspname, c.relname) as name,
                   (select string_agg(a.attname, ',' order by k.n)
                      from pg_index i cross join unnest(i.indkey) with ordinality k(attnum, n)
                      join pg_attribute a on a.attrelid = c.oid and a.attnum = k.attnum
                     where i.indrelid = c.oid and i.indisprimary) as primary_key
              from pg_class c join pg_namespace n on n.oid = c.relnamespace
             where n.nspname = any (app.row_step_schemas()) and c.relkind in ('r', 'p') and not c.relispartition)
        select t.relation,
               exists (select 1 from app.tables_without_row_step() x where x.relation = t.nspname || '.' || t.relname
                                                                        or x.relation = t.name) as listed,
               coalesce(o.step, 1) as step,
               coalesce(o.kind, case t.nspname when 'public' then t.relname else t.nspname || '.' || t.relname end) as kind,
               coalesce(o.key_columns, t.primary_key) as key_columns,
               coalesce(o.held_with, '{}')::text[] as held_with,
               coalesce(o.ops, 'update or delete') as ops
          from tables t left join own o on o.relation = t.name
         order by t.name
    loop
        if r.listed or r.key_columns is null then
            -- Listed with its reason; or without a key to name its rows by, left for tests/schema
            -- to name.
            for g in select tgname from pg_trigger
                      where tgrelid = r.relation and tgname in ('t00_lock_step', 't00_lock_unit') loop
                execute format('drop trigger %I on %s', g.tgname, r.relation);
            end loop;
            continue;
        end if;
        execute format(
            'create or replace trigger t00_lock_step before %s on %s for each row
             when (current_setting(''app.check_lock_order'', true) = ''on''
                   and not app.waits_bounded()
                   and old.xmin <> pg_current_xact_id()::xid)
             execute function app.say_row_step(%s)',
            r.ops, r.relation,
            (select string_agg(quote_literal(a), ', ')
               from unnest(array[r.step::text, r.kind, r.key_columns] || r.held_with) a));
        execute format(
            'create or replace trigger t00_lock_unit before insert or update or delete on %s for each statement
             when (current_setting(''app.check_lock_order'', true) = ''on'')
             execute function app.begin_lock_unit()',
            r.relation);
    end loop;
end $$;
