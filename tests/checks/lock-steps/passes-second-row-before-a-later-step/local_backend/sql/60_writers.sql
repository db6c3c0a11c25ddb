-- Two rows of one step, both before the later step; a later step's number among the alternatives
-- of the saying of the table's own step is no later step.
create function app.two_orders_then_the_count(p_first uuid, p_second uuid, p_count uuid) returns void
language plpgsql as $$
begin
    perform app.lock_step(1, 'order:' || least(p_first, p_second));
    perform 1 from "ORDERS" where order_id = least(p_first, p_second) for no key update;
    perform app.lock_step(1, 'order:' || greatest(p_first, p_second));
    perform 1 from "ORDERS" where order_id = greatest(p_first, p_second) for no key update;
    perform app.take_count_turn(p_count, false);
end $$;

create function app.client_or_order(p_order uuid, p_client uuid) returns void
language plpgsql as $$
begin
    perform app.lock_step(case when p_client is null then 1 else 4 end, 'client:' || p_client);
    perform 1 from "CLIENTS" where client_id = p_client for no key update;
end $$;
