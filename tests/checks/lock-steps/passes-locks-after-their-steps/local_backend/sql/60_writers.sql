-- The tip line in order: the order's step said before its lock, then the count's turn.
create function public.fn_add_tip(p_order_id uuid, p_count_id uuid) returns void
language plpgsql security definer as $$
begin
    perform app.lock_step(1, 'order:' || p_order_id);
    perform 1 from "ORDERS" where order_id = p_order_id for update;
    perform app.take_count_turn(p_count_id, false);
    update "ORDERS" set order_comment = 'Propina' where order_id = p_order_id;
end $$;

-- A helper that says the step before the lock; a step said through a helper's helper.
create function app.order_again(p_order uuid) returns void
language plpgsql as $$
begin
    perform app.lock_order(p_order);
    perform 1 from "ORDERS" where order_id = p_order for no key update;
end $$;

-- Taken without waiting, which is no step; a lock written in a string or a comment is none
-- (select 1 from "ORDERS" for update), and one in a statement built as text is not read.
create function app.take_at_once(p_client uuid) returns void
language plpgsql as $$
begin
    perform 1 from "ORDERS" where client_id = p_client for no key update nowait;
    perform 1 from "CLIENTS" where client_id = p_client for update skip locked;
    raise notice 'select 1 from "ORDERS" for update';
    execute format($q$select 1 from "ORDERS" where client_id = %L for update$q$, p_client);
    for r in select 1 from "CLIENTS" loop
        null;
    end loop;
end $$;

-- The count's row waited for and let go, said so; the counts at their step, in key order.
create function app.settle(p_counts uuid[]) returns void
language plpgsql as $$
begin
    begin
        -- No step: the row is waited for and let go at once, with the block's own error.
        perform 1 from "CASH_COUNTS" where cash_count_id = p_counts[1] for no key update;
        raise exception using errcode = 'P0002';
    exception when no_data_found then
        null;
    end;
    perform app.lock_step(11);
    perform 1 from "CASH_COUNTS" c where c.cash_count_id = any(p_counts) order by c.cash_count_id for update of c;
end $$;
