-- A tip line on a payment: the count's turn, then the order locked by hand and written.
create function public.fn_add_tip(p_order_id uuid, p_count_id uuid, p_amount numeric) returns void
language plpgsql security definer as $$
begin
    perform app.take_count_turn(p_count_id, false);
    perform 1 from "ORDERS" where order_id = p_order_id for update;
    update "ORDERS" set order_comment = 'Propina ' || p_amount where order_id = p_order_id;
end $$;
