-- Each form of a row lock, each after a step other than its table's or none.
create function app.share_the_order(p_order uuid) returns void
language plpgsql as $$
begin
    perform 1 from public."ORDERS" where order_id = p_order for share;
end $$;

create function app.hold_the_client(p_client uuid, p_count uuid) returns void
language plpgsql as $$
begin
    perform app.take_count_turn(p_count, false);
    perform 1 from "CLIENTS" where client_id = p_client
       for no
           key update;
end $$;

-- The count's row is step 11, not the count's turn (5).
create function app.hold_the_count(p_register uuid) returns void
language plpgsql as $$
declare v uuid := app.lock_open_count(p_register);
begin
    perform 1 from "ORDERS" o join "CASH_COUNTS" c on c.cash_count_id = o.cash_count_id
     where c.cash_count_id = v for key share of c;
end $$;

-- A step said after the lock does not count.
create function app.said_too_late(p_order uuid) returns void
language sql as $$
    select 1 from "ORDERS" where order_id = p_order for update;
    select app.lock_step(1, 'order:' || p_order);
$$;

-- A do block is read like a function; a comment without a reason is none.
do $$
begin
    -- No step:
    perform 1 from app.order_figures f where f.order_id is null for update of f;
end $$;
