-- A second row of the step: the first order locked by hand in order, another after the count's
-- turn, which a helper's helper says.
create function app.tip_two_orders(p_first uuid, p_second uuid, p_register uuid) returns void
language plpgsql as $$
begin
    perform app.lock_order(p_first);
    perform 1 from "ORDERS" where order_id = p_first for no key update;
    perform app.lock_open_count(p_register);
    perform 1 from "ORDERS" o where o.order_id = p_second for no key update of o;
end $$;

