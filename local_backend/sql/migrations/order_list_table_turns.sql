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

create or replace function app.list_table_turns() returns trigger
language plpgsql as $$
declare
    v_named text := nullif(current_setting('request.table_ids', true), '');
    v_table uuid;
begin
    if v_named is null or app.trusted()
       or coalesce(current_setting('request.method', true), '') <> 'POST'
       or regexp_replace(coalesce(current_setting('request.path', true), ''), '^.*/', '') <> tg_table_name then
        return null;
    end if;
    for v_table in
        select t.table_id from "TABLES" t
         where t.table_id in (select app.to_uuid(v) from json_array_elements_text(v_named::json) v)
         order by t.table_id
    loop
        perform app.lock_table_turn(v_table);
    end loop;
    return null;
end $$;

create or replace trigger t02_list_table_turns before insert on public."ORDERS"
    for each statement execute function app.list_table_turns();
-- Run by the triggers only, as the caller.
revoke all on function app.list_table_turns() from public;
