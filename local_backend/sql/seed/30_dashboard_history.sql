-- A year of sales history in Casa central, so that the home page's periods tell apart: orders
-- from twenty minutes to four hundred days before the seeding, paid by every payment method
-- (cash with change among them), with and without clients and invoices, one cancelled, one
-- closed and unpaid, and two counts closed months ago. Moments are relative to the seeding.
--
-- The orders and their items are made through the server functions, as a cashier would; the
-- payment lines are written as they stand, without the order rules that would put them into
-- today's open counts and credit the clients' cashback, and then every moment is moved back.
-- No table is left occupied and no balance changes.

create function pg_temp.variant(p_name text) returns uuid language sql as $$
    select v.product_variant_id from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id)
     where p.branch_id = 'b0000000-0000-4000-8000-000000000001' and v.product_variant_name = p_name;
$$;

create function pg_temp.method(p_name text) returns uuid language sql as $$
    select payment_method_id from "PAYMENT_METHODS"
     where company_id = 'c0000000-0000-4000-8000-000000000001' and payment_method_name = p_name;
$$;

-- One order `p_minutes_ago` minutes before now: items as [["variant", quantity], ...],
-- payments as [["method", amount], ...]; `p_state` is 'paid', 'cancelled' or 'closed'.
create function pg_temp.history_order(p_minutes_ago int, p_sector text, p_table bigint, p_created_by text,
                                      p_client text, p_items json, p_payments json, p_state text,
                                      p_invoice boolean, p_count uuid default null, p_simple_total numeric default null)
returns uuid language plpgsql as $$
declare
    b1 constant uuid := 'b0000000-0000-4000-8000-000000000001';
    v_at timestamptz := now() - make_interval(mins => p_minutes_ago);
    v_done timestamptz := now() - make_interval(mins => greatest(p_minutes_ago - 5, 1));
    v_sector uuid;
    v_table uuid;
    v_order uuid;
    v_invoice uuid;
begin
    select sector_id into v_sector from "SECTORS" where branch_id = b1
       and case p_sector when 'counter' then is_counter when 'simple' then is_simple else sector_name = p_sector end;
    if p_table is not null then
        select table_id into v_table from "TABLES" where sector_id = v_sector and table_number = p_table;
    end if;

    if p_simple_total is not null then
        -- A simple sale has no items: its amount is its total.
        perform set_config('session_replication_role', 'replica', true);
        insert into "ORDERS" (created_by, sector_id, branch_id, client_id, order_number, order_subtotal, total)
        values (p_created_by::uuid, v_sector, b1, p_client::uuid, app.next_number(b1, 'order'),
                p_simple_total, p_simple_total)
        returning order_id into v_order;
        perform set_config('session_replication_role', 'origin', true);
    else
        insert into "ORDERS" (created_by, table_id, client_id, sector_id, branch_id, cutlery)
        values (p_created_by::uuid, v_table, p_client::uuid, v_sector, b1, 2)
        returning order_id into v_order;
        perform public.fn_create_sub_order_and_sub_order_items(v_order::text, '',
            (select json_agg(json_build_object('product_variant_id', pg_temp.variant(i ->> 0),
                                               'quantity', (i ->> 1)::bigint))
               from json_array_elements(p_items) i));
    end if;

    perform set_config('session_replication_role', 'replica', true);
    insert into "ORDER_PAYMENT_METHODS" (order_id, payment_method_id, order_payment_method_amount, created_at, updated_at)
    select v_order, pg_temp.method(l ->> 0), (l ->> 1)::numeric, v_done, v_done
      from json_array_elements(coalesce(p_payments, '[]')) l;
    update "ORDERS"
       set closing_at = case when p_state in ('paid', 'closed') then v_done end,
           paid_at = case when p_state = 'paid' then v_done end,
           order_is_canceled = p_state = 'cancelled',
           cash_count_id = p_count
     where order_id = v_order;
    perform set_config('session_replication_role', 'origin', true);

    if p_invoice then
        perform public.fn_create_arg_invoice(6, 1, 99, 0, v_order::text);
        select order_invoice_id into v_invoice from "ORDERS" where order_id = v_order;
    end if;

    perform set_config('session_replication_role', 'replica', true);
    update "ORDERS" set created_at = v_at, updated_at = v_done where order_id = v_order;
    update "SUB_ORDERS" set created_at = v_at, updated_at = v_at where order_id = v_order;
    update "SUB_ORDER_ITEMS" set created_at = v_at, updated_at = v_at
     where sub_order_id in (select sub_order_id from "SUB_ORDERS" where order_id = v_order);
    update "ORDER_INVOICES" set created_at = v_done, updated_at = v_done where order_invoice_id = v_invoice;
    update "ARG_INVOICES" set fecha_comprobante = v_done, created_at = v_done, updated_at = v_done,
                              cae_fecha_vencimiento = (v_done + interval '10 days')::date
     where arg_invoice_id = (select arg_invoice_id from "ORDER_INVOICES" where order_invoice_id = v_invoice);
    perform set_config('session_replication_role', 'origin', true);
    return v_order;
end $$;

-- A count of the main register opened and closed `p_days_ago` days before now, the cashier having
-- counted the opening amount and `p_cash`; its system figures are worked out once its orders are in.
create function pg_temp.history_count(p_days_ago int, p_cash numeric) returns uuid language plpgsql as $$
declare
    b1 constant uuid := 'b0000000-0000-4000-8000-000000000001';
    v_opened timestamptz := now() - make_interval(days => p_days_ago, hours => 10);
    v_closed timestamptz := now() - make_interval(days => p_days_ago);
    v_count uuid;
begin
    perform set_config('session_replication_role', 'replica', true);
    insert into "CASH_COUNTS" (cash_register_id, branch_id, cash_count_number, created_by, initial_amount,
                               initial_comment, income_system, egress_system, total_system, income_user,
                               egress_user, total_user, difference, closed_by, final_comment,
                               created_at, updated_at, closed_at)
    select cash_register_id, b1, app.next_number(b1, 'cash_count'), 'e0000000-0000-4000-8000-000000000004',
           5000, 'Apertura del turno', p_cash, 0, 5000 + p_cash, p_cash, 0, 5000 + p_cash, 0,
           'e0000000-0000-4000-8000-000000000004', 'Cierre sin novedades', v_opened, v_closed, v_closed
      from "CASH_REGISTERS" where branch_id = b1 and cash_register_name = 'Caja principal'
    returning cash_count_id into v_count;
    insert into "CASH_COUNT_PAYMENT_METHODS" (cash_count_id, payment_method_id, payment_method_amount,
                                              created_at, updated_at)
    values (v_count, pg_temp.method('Efectivo'), 5000 + p_cash, v_closed, v_closed);
    perform set_config('session_replication_role', 'origin', true);
    return v_count;
end $$;

do $$
declare
    owner   constant text := 'e0000000-0000-4000-8000-000000000001';
    waiter  constant text := 'e0000000-0000-4000-8000-000000000003';
    cashier constant text := 'e0000000-0000-4000-8000-000000000004';
    ana     constant text := 'd0000000-0000-4000-8000-000000000001';
    bruno   constant text := 'd0000000-0000-4000-8000-000000000002';
    carla   constant text := 'd0000000-0000-4000-8000-000000000003';
    diego   constant text := 'd0000000-0000-4000-8000-000000000004';
    v_spring uuid;
    v_winter uuid;
begin
    perform set_config('request.jwt.claims', json_build_object('sub', '33333333-3333-4333-8333-333333333333',
                                                               'email', 'cajera@velmora.test', 'role', 'authenticated')::text, true);
    perform set_config('request.headers', '{"user_role_id":"e0000000-0000-4000-8000-000000000004"}', true);
    v_winter := pg_temp.history_count(240, 7200);
    v_spring := pg_temp.history_count(150, 4500);

    perform pg_temp.history_order(20, 'counter', null, cashier, null, '[["Pinta", 2]]',
                                  '[["Efectivo", 10000], ["Vuelto", -3600]]', 'paid', false);
    perform pg_temp.history_order(50, 'Salón', 3, waiter, bruno, '[["Milanesa napolitana", 1], ["Agua mineral", 2]]',
                                  '[["Tarjeta de débito", 14500]]', 'paid', true);
    perform pg_temp.history_order(120, 'simple', null, cashier, null, null, '[["Efectivo", 4000]]', 'paid', false,
                                  null, 4000);
    perform pg_temp.history_order(300, 'Terraza', 11, waiter, ana, '[["Cola 500 ml", 2], ["Flan casero", 1]]',
                                  '[["Tarjeta de crédito", 7800]]', 'paid', false);
    perform pg_temp.history_order(600, 'counter', null, owner, null, '[["Ñoquis con tuco", 3]]',
                                  '[["Transferencia", 26100]]', 'paid', true);
    perform pg_temp.history_order(1200, 'Salón', 4, waiter, carla, '[["Milanesa con papas", 2], ["Media pinta", 2]]',
                                  '[["Efectivo", 25000], ["Vuelto", -2000]]', 'paid', false);
    perform pg_temp.history_order(2 * 1440, 'counter', null, cashier, null, '[["Pinta", 1]]', null, 'cancelled', false);
    perform pg_temp.history_order(3 * 1440, 'counter', null, waiter, null, '[["Media pinta", 1]]', null, 'closed', false);
    perform pg_temp.history_order(5 * 1440, 'Salón', 5, waiter, bruno, '[["Pinta", 4], ["Milanesa napolitana", 2]]',
                                  '[["Efectivo", 20000], ["Tarjeta de débito", 15800]]', 'paid', true);
    perform pg_temp.history_order(20 * 1440, 'counter', null, owner, diego, '[["Flan casero", 1]]',
                                  '[["Transferencia", 4200]]', 'paid', false);
    perform pg_temp.history_order(60 * 1440, 'Salón', 6, waiter, ana, '[["Ñoquis con tuco", 2]]',
                                  '[["Tarjeta de crédito", 17400]]', 'paid', true);
    perform pg_temp.history_order(150 * 1440 + 120, 'counter', null, cashier, null, '[["Agua mineral", 3]]',
                                  '[["Efectivo", 4500]]', 'paid', false, v_spring);
    perform pg_temp.history_order(240 * 1440 + 120, 'Terraza', 12, waiter, bruno, '[["Cola 1,5 l", 2]]',
                                  '[["Efectivo", 10000], ["Vuelto", -2800]]', 'paid', false, v_winter);
    perform pg_temp.history_order(330 * 1440, 'Salón', 3, owner, null, '[["Milanesa con papas", 2]]',
                                  '[["Tarjeta de débito", 19000]]', 'paid', true);
    perform pg_temp.history_order(400 * 1440, 'counter', null, cashier, carla, '[["Flan casero", 1], ["Cola 500 ml", 1]]',
                                  '[["Efectivo", 6000]]', 'paid', false);

    -- The two old counts' system figures are what their orders brought in and gave back, worked
    -- out as a closing does, so that each count's "Ingresos" and "Egresos" equal its lines.
    perform set_config('session_replication_role', 'replica', true);
    perform app.recompute_cash_count(v_winter);
    perform app.recompute_cash_count(v_spring);
    perform set_config('session_replication_role', 'origin', true);
end $$;
