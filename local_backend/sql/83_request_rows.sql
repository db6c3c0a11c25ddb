-- How many rows one request may write into a table whose rows the backend numbers, and how many
-- items one sub-order may carry.
--
-- A new row of such a table takes its scope's next number as it is written (an order's the
-- branch's, 30_triggers.sql), and the scope's other new rows wait for that number until the
-- request commits. A request of thousands of rows (16,000 new orders in one POST take 8 s) would
-- hold its branch's orders, or movements, for as long. So a request writes at most
-- `max_rows` rows into each of them, far more than the client ever sends (one row a request),
-- few enough that the longest list allowed holds the number not much longer than a single
-- request does (bench/sales: the branch's other sales beside three loops of the longest list). A
-- longer list is refused with P0001 in words, before it takes a number:
--   - when the interface says how many rows the request's body holds (this stand-in's gateway
--     sets `request.rows` for a POST of a table), at the start of the request's statement,
--     before its first row is written;
--   - otherwise (an interface that does not say), the row past the bound is refused before it
--     takes its number: the rows before it held the number no longer than the longest list
--     allowed holds it.
-- The bound is checked by a statement trigger and a row trigger rather than by numbering at the
-- end of the statement, because the numbers belong in the rows the request answers with
-- (`Prefer: return=representation`), which are the rows as they were written. Only the request
-- roles are bounded: server functions and the owner's own statements write what they mean to.
-- Change a bound with `update app.request_bounds set max_rows = … where table_name = …`.

create table app.request_bounds (
    table_name text primary key,
    max_rows   integer not null check (max_rows > 0),
    what       text not null -- the rows in words, plural, as the refusal names them
);

insert into app.request_bounds (table_name, max_rows, what) values
    ('ORDERS', 10, 'órdenes'),
    ('CASH_REGISTER_MOVEMENTS', 10, 'movimientos de caja'),
    ('CASH_COUNTS', 10, 'arqueos de caja'),
    ('TABLES', 10, 'mesas'),
    ('SUB_ORDER_ITEMS', 200, 'productos en una suborden');

create function app.request_rows_bound(p_table text) returns integer
language sql stable security definer set search_path = app, pg_temp as $$
    select max_rows from app.request_bounds where table_name = p_table;
$$;

create function app.refuse_request_rows(p_table text) returns void
language plpgsql stable security definer set search_path = app, pg_temp as $$
declare b app.request_bounds;
begin
    select * into b from app.request_bounds where table_name = p_table;
    raise exception 'Una solicitud puede crear hasta % % a la vez.', b.max_rows, b.what
        using detail = p_table;
end $$;

-- Each statement that writes into a bounded table, and each of its rows before the row takes its
-- number (t10_fill). At the statement's start its count of rows starts again, and the request's
-- own statement (the table its path names, a POST) is refused at once when the interface says its
-- body holds more rows than the bound; each row is counted, and the row past the bound refused.
create function app.request_rows() returns trigger
language plpgsql as $$
declare v_rows integer;
begin
    if app.trusted() then
        return new;
    end if;
    if tg_level = 'STATEMENT' then
        v_rows := 0;
        if nullif(current_setting('request.rows', true), '')::integer > app.request_rows_bound(tg_table_name)
           and coalesce(current_setting('request.method', true), '') = 'POST'
           and regexp_replace(coalesce(current_setting('request.path', true), ''), '^.*/', '') = tg_table_name then
            perform app.refuse_request_rows(tg_table_name);
        end if;
    else
        v_rows := coalesce(nullif(current_setting('app.rows_' || lower(tg_table_name), true), '')::integer, 0) + 1;
        if v_rows > app.request_rows_bound(tg_table_name) then
            perform app.refuse_request_rows(tg_table_name);
        end if;
    end if;
    perform set_config('app.rows_' || lower(tg_table_name), v_rows::text, true);
    return new;
end $$;

do $$
declare t text;
begin
    foreach t in array array['ORDERS', 'CASH_REGISTER_MOVEMENTS', 'CASH_COUNTS', 'TABLES'] loop
        execute format('create trigger t01_request_rows before insert on public.%I
                        for each statement execute function app.request_rows()', t);
        execute format('create trigger t05_request_rows before insert on public.%I
                        for each row execute function app.request_rows()', t);
    end loop;
end $$;

-- The triggers run with the caller's rights, so that app.trusted() tells a request from the
-- writes of a server function.
revoke all on function app.request_rows_bound(text), app.refuse_request_rows(text), app.request_rows() from public;
grant execute on function app.request_rows_bound(text), app.refuse_request_rows(text) to anon, authenticated;
