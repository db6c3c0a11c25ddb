-- The helpers the cases call: each says its step as it takes its lock.
create or replace function app.lock_step(p_step integer, p_key text default null)
returns void language plpgsql as $$
begin
    perform set_config('velmora.lock_step', p_step::text, true);
end $$;

create or replace function app.lock_order(p_order uuid) returns "ORDERS"
language sql as $$
    select app.lock_step(1, 'order:' || p_order);
    select * from "ORDERS" where order_id = p_order for no key update;
$$;

create function app.take_count_turn(p_count uuid, p_closing boolean) returns void
language plpgsql as $$
begin
    perform app.lock_step(5, 'count:' || p_count);
    perform pg_advisory_xact_lock(hashtext('CASH_COUNTS'), hashtext(p_count::text));
end $$;

-- Says step 5 through the helper it calls.
create function app.lock_open_count(p_register uuid) returns uuid
language plpgsql as $$
declare v uuid;
begin
    select cash_count_id into v from "CASH_COUNTS" where cash_register_id = p_register and closed_at is null;
    perform app.take_count_turn(v, false);
    return v;
end $$;

-- A policy's "for update" is no row lock.
create policy orders_change on public."ORDERS" for update to authenticated using (true);
