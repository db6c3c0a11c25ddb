-- Once, on a database made before a list of new orders took its tables' turns before its first
-- number; as the database's owner and in one transaction (psql -1 -f). Each row of a list takes
-- the branch's order number as it is written, and a later row's table turn came after it: against
-- a waiter opening an order on that table (who holds its turn and waits for the number) the two
-- waited for each other until the database ended one. Now a list takes the turns of the tables
-- the interface says it names, in key order, before its first row (app.list_table_turns), and a
-- row that holds an order's number takes a table's turn only when it can at once, refused in
-- words otherwise (app.lock_table_turn). A database made anew from the schema files records it
-- as run. Running it again changes nothing.

create or replace function app.number_order() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if coalesce(current_setting('app.order_numbered_last', true), '') <> 'on' then
        new.order_number := app.next_number(new.branch_id, 'order');
        perform set_config('velmora.order_numbered', 'on', true);
    end if;
    return new;
end $$;

create or replace function app.lock_table_turn(p_table uuid) returns void
language plpgsql as $$
begin
    if coalesce(current_setting('velmora.order_numbered', true), '') = 'on' then
        if not app.advisory_turn('TABLES', p_table, true, false) then
            raise exception 'Otra persona está abriendo una orden en una de las mesas; vuelve a intentar crear las órdenes en unos segundos.';
        end if;
        return;
    end if;
    perform app.lock_step(2, 'table:' || p_table);
    perform app.advisory_turn('TABLES', p_table, true);
end $$;

create or replace function app.listed_keys(p_setting text, p_statement_table text, p_table text, p_column text)
returns setof uuid
language plpgsql stable as $$
declare
    v_named text := nullif(current_setting(p_setting, true), '');
begin
    if v_named is null or app.trusted()
       or coalesce(current_setting('request.method', true), '') <> 'POST'
       or regexp_replace(coalesce(current_setting('request.path', true), ''), '^.*/', '') <> p_statement_table then
        return;
    end if;
    return query execute format(
        'select t.%1$I from public.%2$I t where t.%1$I in (select app.to_uuid(v) from json_array_elements_text($1::json) v) order by t.%1$I',
        p_column, p_table) using v_named;
end $$;
revoke all on function app.listed_keys(text, text, text, text) from public;
grant execute on function app.listed_keys(text, text, text, text) to anon, authenticated;

create or replace function app.list_table_turns() returns trigger
language plpgsql as $$
declare
    v_table uuid;
begin
    for v_table in select app.listed_keys('request.table_ids', tg_table_name, 'TABLES', 'table_id') loop
        perform app.lock_table_turn(v_table);
    end loop;
    return null;
end $$;

create or replace trigger t02_list_table_turns before insert on public."ORDERS"
    for each statement execute function app.list_table_turns();
-- Run by the triggers only, as the caller.
revoke all on function app.list_table_turns() from public;
