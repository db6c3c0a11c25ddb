-- Dashboard metrics: the period a code stands for, and every figure of the home page for one
-- branch and period in one answer.

-- What the metrics read most: a branch's orders by moment (10_schema.sql), the parts of an order
-- by their order, and a branch's counts by their closing moment.
create index if not exists sub_orders_order_idx on public."SUB_ORDERS" (order_id);
create index if not exists sub_order_items_sub_order_idx on public."SUB_ORDER_ITEMS" (sub_order_id);
create index if not exists order_payment_methods_order_idx on public."ORDER_PAYMENT_METHODS" (order_id);
create index if not exists cash_counts_branch_closed_idx on public."CASH_COUNTS" (branch_id, closed_at)
    where closed_at is not null;

-- The moments a period code covers, up to now. "lifetime" and the empty text (a device that has
-- not chosen a period yet) cover everything. "custom" is the range between the two moments; the
-- client sends the same placeholder date as both when no range was searched yet, which covers
-- nothing. An unknown code or an unreadable or reversed range is refused.
create or replace function app.period_bounds(p_period text, p_start text, p_end text,
                                             out from_at timestamptz, out to_at timestamptz)
language plpgsql stable as $$
declare v_interval interval;
begin
    to_at := now();
    case coalesce(p_period, '')
    when '15m' then v_interval := '15 minutes';
    when '30m' then v_interval := '30 minutes';
    when '45m' then v_interval := '45 minutes';
    when '1h' then v_interval := '1 hour';
    when '3h' then v_interval := '3 hours';
    when '6h' then v_interval := '6 hours';
    when '9h' then v_interval := '9 hours';
    when '12h' then v_interval := '12 hours';
    when '24h' then v_interval := '24 hours';
    when '3d' then v_interval := '3 days';
    when '7d' then v_interval := '7 days';
    when '30d' then v_interval := '30 days';
    when '3M' then v_interval := '3 months';
    when '6M' then v_interval := '6 months';
    when '9M' then v_interval := '9 months';
    when '12M' then v_interval := '12 months';
    when 'lifetime', '' then
        from_at := '-infinity';
        return;
    when 'custom' then
        from_at := app.parse_moment(p_start, 'inicio');
        to_at := app.parse_moment(p_end, 'fin');
        if from_at is null or to_at is null or from_at > to_at then
            raise exception 'El período personalizado no es válido.';
        end if;
        return;
    else
        raise exception 'El período indicado no es válido.';
    end case;
    from_at := to_at - v_interval;
end $$;

-- Every metric of the home page for one branch and period, as one JSON object in an array.
-- The period takes the orders created in it. Sales are its paid, not cancelled orders; pending
-- are the others not cancelled. Registers count their counts closed in the period. A payment's
-- change (a line of a change method) is given back in cash, so it is taken off the order's cash
-- line: a payment method's total is what it brought in. Percentages are fractions of one
-- (payment methods by their number of orders). Lists come ordered by their figure, largest
-- first, with a name or an identifier settling ties.
--
-- The period's orders are read once and shared by the figures. Compiling the statement to machine
-- code costs more than it saves at these sizes, and the hashes of a year of a busy branch fit in
-- memory.
create or replace function public.fn_metrics(p_branch_id text, period_filter text, start_date text, end_date text)
returns setof json
language plpgsql stable security definer set search_path = public, pg_temp set jit = off set work_mem = '64MB' as $$
declare
    v_branch  uuid := app.id_arg(p_branch_id, 'la sucursal');
    v_company uuid;
    p record;
    v json;
begin
    if v_branch is null or not app.branch_visible(v_branch) then
        raise exception 'La sucursal no existe.';
    end if;
    perform app.require('read_metrics', v_branch, null, 'ver las estadísticas');
    v_company := app.branch_company(v_branch);
    p := app.period_bounds(period_filter, start_date, end_date);

    with period_orders as materialized (
        select order_id, created_by, client_id, order_invoice_id, total, paid_at, order_is_canceled
          from "ORDERS"
         where branch_id = v_branch and created_at >= p.from_at and created_at <= p.to_at),
    sold as materialized (
        select order_id, created_by, client_id, order_invoice_id, total
          from period_orders where paid_at is not null and not order_is_canceled),
    -- An order's lines per method; the change of the orders that gave some, and the cash line it
    -- came out of.
    payments as materialized (
        select opm.order_id, opm.payment_method_id, pm.payment_method_name, pm.is_cash, pm.is_change,
               sum(opm.order_payment_method_amount) as amount
          from sold s
          join "ORDER_PAYMENT_METHODS" opm on opm.order_id = s.order_id
          join "PAYMENT_METHODS" pm on pm.payment_method_id = opm.payment_method_id
         group by opm.order_id, opm.payment_method_id, pm.payment_method_name, pm.is_cash, pm.is_change),
    given_back as (
        select order_id, sum(amount) as amount from payments where is_change group by order_id),
    taken_from as (
        select distinct on (l.order_id) l.order_id, l.payment_method_id, g.amount
          from payments l join given_back g on g.order_id = l.order_id
         where l.is_cash and not l.is_change
         order by l.order_id, l.amount desc, l.payment_method_id),
    by_method as (
        select l.payment_method_id, l.payment_method_name, count(*) as orders,
               sum(l.amount) + coalesce(max(c.amount), 0) as total
          from payments l
          left join (select payment_method_id, sum(amount) as amount from taken_from group by payment_method_id) c
            on c.payment_method_id = l.payment_method_id
         where not l.is_change
         group by l.payment_method_id, l.payment_method_name),
    returning_clients as (
        select distinct client_id from sold where client_id is not null)
    select json_build_object(
        'vw_sales_by_user', coalesce((
            select json_agg(json_build_object('created_by', s.created_by, 'user_name', u.user_name,
                                              'user_surname', u.user_surname, 'orders', s.orders, 'total', s.total)
                            order by s.total desc, s.created_by)
              from (select created_by, count(*) as orders, sum(total) as total from sold group by created_by) s
              left join "USER_ROLES" ur on ur.user_role_id = s.created_by
              left join "USERS" u on u.user_id = ur.user_id), '[]'),
        'vw_top_products_selled', coalesce((
            select json_agg(t order by t.quantity_selled desc, t.total desc, t.product_variant_id) from (
                select v_branch as branch_id, i.product_variant_id, pv.product_variant_name, pv.product_variant_number,
                       i.quantity_selled, i.total
                  from (select it.product_variant_id, sum(it.quantity) as quantity_selled,
                               sum(it.sub_order_item_subtotal) as total
                          from sold s
                          join "SUB_ORDERS" so on so.order_id = s.order_id and not so.sub_order_is_canceled
                          join "SUB_ORDER_ITEMS" it on it.sub_order_id = so.sub_order_id
                                                   and not it.sub_order_item_is_canceled
                         group by it.product_variant_id
                         order by quantity_selled desc, total desc, it.product_variant_id limit 10) i
                  join "PRODUCT_VARIANTS" pv on pv.product_variant_id = i.product_variant_id) t), '[]'),
        'vw_type_of_total_sales', (
            select json_build_object('branch_id', v_branch,
                'order_amount_paid', coalesce(sum(total) filter (where paid_at is not null and not order_is_canceled), 0),
                'order_amount_pending', coalesce(sum(total) filter (where paid_at is null and not order_is_canceled), 0),
                'order_amount_canceled', coalesce(sum(total) filter (where order_is_canceled), 0))
              from period_orders),
        'vw_cash_registers_metrics', coalesce((
            select json_agg(json_build_object('cash_register_id', r.cash_register_id,
                                              'cash_register_name', r.cash_register_name,
                                              'cash_register_egress', m.egress, 'cash_register_total', m.income - m.egress,
                                              'cash_register_income', m.income)
                            order by r.cash_register_name, r.cash_register_id)
              from "CASH_REGISTERS" r
              join (select cash_register_id, sum(income_system) as income, sum(egress_system) as egress
                      from "CASH_COUNTS" where branch_id = v_branch and closed_at is not null
                       and closed_at >= p.from_at and closed_at <= p.to_at
                     group by cash_register_id) m on m.cash_register_id = r.cash_register_id), '[]'),
        'vw_orders_by_payment_methods', coalesce((
            select json_agg(json_build_object('payment_method_id', x.payment_method_id,
                                              'payment_method_name', x.payment_method_name, 'orders', x.orders,
                                              'percentage', x.percentage, 'total', x.total)
                            order by x.orders desc, x.payment_method_name, x.payment_method_id)
              from (select payment_method_id, payment_method_name, orders, total,
                           round(orders::numeric / nullif(sum(orders) over (), 0), 4) as percentage
                      from by_method) x), '[]'),
        'vw_top_frequent_customers', coalesce((
            select json_agg(t order by t.number_visits desc, t.total_paid desc, t.client_id) from (
                select c.client_id, c.client_name, c.client_surname, v.number_visits, v.total_paid
                  from (select client_id, count(*) as number_visits, sum(total) as total_paid
                          from sold where client_id is not null group by client_id
                         order by number_visits desc, total_paid desc, client_id limit 10) v
                  join "CLIENTS" c on c.client_id = v.client_id) t), '[]'),
        'vw_loyal_customers_per_branch', (
            select json_build_object('loyal_customers', count(*) filter (where client_id is not null),
                                     'without_client', count(*) filter (where client_id is null))
              from sold),
        'vw_recurrence_rate', (
            select json_build_object('active_clients', count(r.client_id),
                                     'inactive_clients', count(*) - count(r.client_id))
              from "CLIENTS" c left join returning_clients r on r.client_id = c.client_id
             where c.company_id = v_company),
        'vw_orders_billing_comparison', (
            select json_build_object(
                'orders_with_fiscal_validity', w.n_with, 'orders_without_fiscal_validity', w.n_without,
                'percentage_with_fiscal_validity', coalesce(round(w.n_with::numeric / nullif(w.n_with + w.n_without, 0), 4), 0),
                'percentage_without_fiscal_validity', coalesce(round(w.n_without::numeric / nullif(w.n_with + w.n_without, 0), 4), 0),
                'total_amount_with_fiscal_validity', w.t_with, 'total_amount_without_fiscal_validity', w.t_without)
              from (select count(*) filter (where order_invoice_id is not null) as n_with,
                           count(*) filter (where order_invoice_id is null) as n_without,
                           coalesce(sum(total) filter (where order_invoice_id is not null), 0) as t_with,
                           coalesce(sum(total) filter (where order_invoice_id is null), 0) as t_without
                      from sold) w)
    ) into v;
    return next v;
end $$;
