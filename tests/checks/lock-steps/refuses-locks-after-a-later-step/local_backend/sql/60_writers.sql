-- The tip line with the order's step said first: the order locked by hand once the count's turn
-- (a later step) has come between, though step 1 was said before it.
create function public.fn_add_tip(p_order_id uuid, p_count_id uuid) returns void
language plpgsql security definer as $$
begin
    perform app.lock_step(1, 'order:' || p_order_id);
    perform app.take_count_turn(p_count_id, false);
    perform 1 from "ORDERS" where order_id = p_order_id for update;
end $$;
