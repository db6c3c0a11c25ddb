-- Dashboard metrics: the period a code stands for, and every figure of the home page for one
-- branch and period in one answer.

-- What the metrics read most: a branch's orders by moment (10_schema.sql), the parts of an order
-- by their order, and a branch's counts by their closing moment.
create index if not exists sub_orders_order_idx on public."SUB_ORDERS" (order_id);
create index if not exists sub_order_items_sub_order_idx on public."SUB_ORDER_ITEMS" (sub_order_id);
create index if not exists order_payment_methods_order_idx on public."ORDER_PAYMENT_METHODS" (order_id);
-- The lines of a payment method, which a change of its cash or change flag reads.
create index if not exists order_payment_methods_method_idx on public."ORDER_PAYMENT_METHODS" (payment_method_id);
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

-- The registers of a branch with what their counts closed between two moments brought in and
-- paid out; the same in the figures from the rows and in those from the running totals.
create or replace function app.cash_register_metrics(p_branch uuid, p_from timestamptz, p_to timestamptz)
returns json
language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((
        select json_agg(json_build_object('cash_register_id', r.cash_register_id,
                                          'cash_register_name', r.cash_register_name,
                                          'cash_register_egress', m.egress, 'cash_register_total', m.income - m.egress,
                                          'cash_register_income', m.income)
                        order by r.cash_register_name, r.cash_register_id)
          from "CASH_REGISTERS" r
          join (select cash_register_id, sum(income_system) as income, sum(egress_system) as egress
                  from "CASH_COUNTS" where branch_id = p_branch and closed_at is not null
                   and closed_at >= p_from and closed_at <= p_to
                 group by cash_register_id) m on m.cash_register_id = r.cash_register_id), '[]');
$$;

-- Every metric of the home page for one branch and period, as one JSON object in an array.
-- The period takes the orders created in it. Sales are its paid, not cancelled orders; pending
-- are the others not cancelled. Registers count their counts closed in the period. A payment's
-- change (a line of a change method) is given back in cash, so it is taken off the order's cash
-- line: a payment method's total is what it brought in. The sales that belong to no count (paid
-- into a register without an open one) are counted apart, as orders and amount. Percentages are fractions of one
-- (payment methods by their number of orders). Lists come ordered by their figure, largest
-- first, with a name or an identifier settling ties.
--
-- The figures straight from the rows of a branch's orders created between two moments. This is
-- the plain aggregate the running totals below must always agree with (the tests compare the
-- two); fn_metrics answers from the totals.
create or replace function app.metrics_of_rows(p_branch uuid, p_from timestamptz, p_to timestamptz)
returns json
language plpgsql stable security definer set search_path = public, pg_temp set jit = off set work_mem = '64MB' as $$
declare
    v_company uuid := app.branch_company(p_branch);
    v json;
begin
    with period_orders as materialized (
        select order_id, created_by, client_id, order_invoice_id, total, paid_at, order_is_canceled, cash_count_id
          from "ORDERS"
         where branch_id = p_branch and created_at >= p_from and created_at <= p_to),
    sold as materialized (
        select order_id, created_by, client_id, order_invoice_id, total, cash_count_id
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
                select p_branch as branch_id, i.product_variant_id, pv.product_variant_name, pv.product_variant_number,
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
            select json_build_object('branch_id', p_branch,
                'order_amount_paid', coalesce(sum(total) filter (where paid_at is not null and not order_is_canceled), 0),
                'order_amount_pending', coalesce(sum(total) filter (where paid_at is null and not order_is_canceled), 0),
                'order_amount_canceled', coalesce(sum(total) filter (where order_is_canceled), 0))
              from period_orders),
        'vw_cash_registers_metrics', app.cash_register_metrics(p_branch, p_from, p_to),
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
                      from sold) w),
        -- Sales charged into a register that had no open count belong to no count, so the
        -- counts' figures fall short of the sales by them; the panel of the counts says so.
        'orders_without_cash_count', (select count(*) from sold where cash_count_id is null),
        'sales_without_cash_count', (select coalesce(sum(total), 0) from sold where cash_count_id is null)
    ) into v;
    return v;
end $$;

------------------------------------------------------------------------------------------
-- Running totals of the dashboard
------------------------------------------------------------------------------------------

-- A year of a busy branch is hundreds of thousands of orders, and the home page asks for its
-- figures whenever it opens; adding them up from the rows takes seconds. So the figures are kept
-- as running totals, per day and per month (UTC) of the orders' creation, by the transactions
-- that write the orders, their parts and their payments. A period then adds up its whole months,
-- the whole days outside them, and, for its unfinished first and last day, the figures of each
-- order created in them.
--
-- What one order adds to the figures, each a (kind, key) with a count, an amount and a quantity:
--   paid / pending / canceled   its state (paid: paid and not cancelled, a sale), 1, its total
--   user <created_by>           a sale by that role, 1, its total
--   client <client_id>          a sale to that client, 1, its total
--   invoiced                    a sale with an invoice, 1, its total
--   outside                     a sale that belongs to no cash count, 1, its total
--   product <variant>           a sale's items of that variant (not cancelled, in sub-orders not
--                               cancelled): the number of items, their subtotals, their quantity
--   method <payment method>     a sale's lines of that method, change methods aside: 1, their sum,
--                               plus the change when this is the cash line it came out of
-- A list keeps a key while its count is above 0 in the period; keys absent stand as the nil uuid.
--
-- A share is worked out at commit from the rows as they are then. Whatever it is worked out from,
-- each writer of it and each sale that reads it meet in one order, so that whichever commits
-- second works the share out with what the first wrote:
--   - The order's own rows: its branch, moment, state, seller, client, invoice, count and total
--     (which follows its items and discounts), its sub-orders, items and payment lines. The
--     removal of a client, an invoice or a count clears the order's column, a write of the order
--     too. Every writer of them notes the order; the transactions that noted one order take
--     turns on its kept share (refresh_figures locks it before it reads the rows), and the second
--     reads the rows once the first has committed.
--   - The cash and change flags of the methods its payment lines use, rows of no order. A change
--     of a flag notes the orders whose lines it can see, never those of a sale not yet committed.
--     So every writer of a payment line holds the company's turn on its methods' flags, shared,
--     to its end (record_payment reads the methods under it; t30_method_lock takes it for any
--     other writer), and a flag's update takes that turn alone before its statement trigger
--     notes the orders: it waits for the sales under way, and the note, a statement of its own,
--     sees their lines. A sale that comes while the flag's change is under way, or waiting,
--     waits for it at that turn and reads the flag as it committed. That fresh reading is READ
--     COMMITTED's: a flag's change in a transaction of another isolation level is refused.
--   Names (of sellers, clients, variants, methods) are not part of a share: they are read when
--   the figures are answered. An item keeps the subtotal it was sold at, whatever the price now.
-- Locks are taken in one order (SCHEMA.md, "The lock order", checked by app.lock_step): the
-- order's rows (a writer of a payment line share-locks the line's order first, t29_line_order),
-- the table's turn, the company's turn on its methods' flags, the client, the turn of a payment's
-- or a movement's open count (app.lock_open_count), the number of the row being written (an
-- order's, a movement's, ...), the company's ledger number; at commit the cache stamps (in key
-- order), the kept shares (in key order), then the totals (in key order), then the cash counts (in key order:
-- the counts whose lines the transaction wrote, written last, 30_triggers.sql), so that a
-- register's count is held for that write and the commit alone. Whoever holds a number may write
-- the totals at its commit; nobody holds a total while it waits for a number. A simple sale works
-- its new order's share out before it takes the order's number (its kept share is a row nobody
-- else can reach before the sale commits), and adds it to the totals at its commit.
create type app.figure as (kind text, key uuid, n bigint, amount numeric, qty numeric);

-- Each order's figures as last added, to take them off again when the order changes; and its
-- share of its cash count as last given it (its lines' income and expenses, none when it is in no
-- count or cancelled), 30_triggers.sql.
create table app.order_figures (
    order_id      uuid primary key,
    branch_id     uuid not null,
    created_at    timestamptz not null,
    figures       app.figure[] not null,
    cash_count_id uuid,
    count_income  numeric not null default 0,
    count_egress  numeric not null default 0
);
create index order_figures_branch_moment_idx on app.order_figures (branch_id, created_at);

-- A figure of a day or month is the sum of its rows over the slots: every sale of a branch adds to
-- the same few figures (what was paid today, by which method, by whom), and a sale holds the rows it
-- added to until its commit is on disk. A commit adds to the slot its transaction number picks, so
-- that sales committing at the same moment mostly write rows of their own instead of waiting for
-- one another; the rebuild writes slot 0.
create table app.branch_figures (
    branch_id uuid not null,
    grain     "char" not null, -- 'd' a day, 'm' a month, in UTC
    bucket    timestamptz not null,
    kind      text not null,
    key       uuid not null,
    slot      smallint not null default 0,
    n         bigint not null,
    amount    numeric not null,
    qty       numeric not null,
    primary key (branch_id, grain, bucket, kind, key, slot)
);

-- The orders a transaction changed, worked into the totals once, when it commits; what their
-- shares add to the totals and give the cash counts and take from them, written into the totals
-- and the counts then.
create table app.figures_due (order_id uuid not null);
create table app.totals_due (branch_id uuid not null, grain "char" not null, bucket timestamptz not null,
                             kind text not null, key uuid not null, n bigint not null, amount numeric not null,
                             qty numeric not null);
create table app.counts_due (cash_count_id uuid not null, income numeric not null, egress numeric not null);
create table app.figures_flag (noted boolean not null default true);

-- The figures of some orders as they stand now (orders that no longer exist have none). Plain
-- (no rights or settings of its own), so that it is written into the statement that calls it: a
-- sale's commit then keeps that statement's plan from one sale to the next, where planning this
-- query anew at every call took several times what running it takes. Its callers run as the
-- database's owner with the search path set.
create or replace function app.order_figure_rows(p_orders uuid[])
returns table (order_id uuid, branch_id uuid, created_at timestamptz, kind text, key uuid, n bigint,
               amount numeric, qty numeric)
language sql stable as $$
    with o as materialized (
        select o.order_id, o.branch_id, o.created_at, o.created_by, o.client_id, o.order_invoice_id, o.total,
               o.cash_count_id, o.paid_at is not null and not o.order_is_canceled as sold,
               case when o.order_is_canceled then 'canceled' when o.paid_at is null then 'pending' else 'paid' end as state
          from "ORDERS" o join unnest(p_orders) x(id) on x.id = o.order_id),
    sold as (select * from o where sold),
    payments as materialized (
        select opm.order_id, opm.payment_method_id, pm.is_cash, pm.is_change,
               sum(opm.order_payment_method_amount) as amount
          from sold s
          join "ORDER_PAYMENT_METHODS" opm on opm.order_id = s.order_id
          join "PAYMENT_METHODS" pm on pm.payment_method_id = opm.payment_method_id
         group by opm.order_id, opm.payment_method_id, pm.is_cash, pm.is_change),
    given_back as (
        select order_id, sum(amount) as amount from payments where is_change group by order_id),
    taken_from as (
        select distinct on (l.order_id) l.order_id, l.payment_method_id, g.amount
          from payments l join given_back g on g.order_id = l.order_id
         where l.is_cash and not l.is_change
         order by l.order_id, l.amount desc, l.payment_method_id)
    select order_id, branch_id, created_at, state, '00000000-0000-0000-0000-000000000000'::uuid, 1::bigint, total, 0::numeric
      from o
    union all
    select order_id, branch_id, created_at, 'user', created_by, 1, total, 0 from sold
    union all
    select order_id, branch_id, created_at, 'client', client_id, 1, total, 0 from sold where client_id is not null
    union all
    select order_id, branch_id, created_at, 'invoiced', '00000000-0000-0000-0000-000000000000', 1, total, 0
      from sold where order_invoice_id is not null
    union all
    select order_id, branch_id, created_at, 'outside', '00000000-0000-0000-0000-000000000000', 1, total, 0
      from sold where cash_count_id is null
    union all
    select s.order_id, s.branch_id, s.created_at, 'product', it.product_variant_id, count(*),
           sum(it.sub_order_item_subtotal), sum(it.quantity)
      from sold s
      join "SUB_ORDERS" so on so.order_id = s.order_id and not so.sub_order_is_canceled
      join "SUB_ORDER_ITEMS" it on it.sub_order_id = so.sub_order_id and not it.sub_order_item_is_canceled
     group by s.order_id, s.branch_id, s.created_at, it.product_variant_id
    union all
    select s.order_id, s.branch_id, s.created_at, 'method', l.payment_method_id, 1,
           l.amount + coalesce(case when t.payment_method_id = l.payment_method_id then t.amount end, 0), 0
      from sold s
      join payments l on l.order_id = s.order_id and not l.is_change
      left join taken_from t on t.order_id = s.order_id;
$$;

-- Works the orders' shares out again: what each adds to the totals (its figures as they are now
-- less those kept) and gives its cash count is noted for the commit, which writes the totals and
-- the counts (add_totals, settle_counts), and the shares are kept as they are now. Concurrent
-- transactions that changed the same orders take turns on the orders' kept shares here.
-- The orders are reached by their keys: with the planner's default cost of a page read at random,
-- a batch of a few thousand orders (a count's deletion) read every order, share and payment line
-- of every company, several times, which took most of a second on a database of 100,000 orders
-- and grows with it; the rows a commit reads are the ones just written, in memory.
create or replace function app.refresh_figures(p_orders uuid[], p_made boolean default false) returns void
language plpgsql security definer set search_path = public, pg_temp set random_page_cost = 1.1 as $$
declare v_rows bigint;
begin
    -- Step 9 of the lock order; a simple sale works its own new order's share out before its
    -- number (p_made): nobody else can reach that order's kept share before the sale commits.
    if not p_made then
        perform app.lock_step(9);
    end if;
    insert into app.order_figures (order_id, branch_id, created_at, figures)
    select o.order_id, o.branch_id, o.created_at, '{}'
      from "ORDERS" o join unnest(p_orders) x(id) on x.id = o.order_id
     order by o.order_id
    on conflict do nothing;
    perform 1 from app.order_figures f join unnest(p_orders) x(id) on x.id = f.order_id
     order by f.order_id for update of f;

    -- The orders' shares of their cash counts: what each gives its count now less what it gave,
    -- noted for the counts, and kept as they are now.
    with now_shares as (
        select o.order_id, o.cash_count_id, coalesce(sum(l.order_payment_method_amount) filter (where l.order_payment_method_amount > 0), 0) as income,
               coalesce(-sum(l.order_payment_method_amount) filter (where l.order_payment_method_amount < 0), 0) as egress
          from "ORDERS" o join unnest(p_orders) x(id) on x.id = o.order_id
          left join "ORDER_PAYMENT_METHODS" l on l.order_id = o.order_id
         where o.cash_count_id is not null and not o.order_is_canceled
         group by o.order_id, o.cash_count_id),
    shares as (
        select f.order_id, f.cash_count_id as old_count, f.count_income as old_income, f.count_egress as old_egress,
               n.cash_count_id as new_count, coalesce(n.income, 0) as new_income, coalesce(n.egress, 0) as new_egress
          from app.order_figures f join unnest(p_orders) x(id) on x.id = f.order_id
          left join now_shares n on n.order_id = f.order_id),
    given as (
        insert into app.counts_due (cash_count_id, income, egress)
        select c, sum(i), sum(e)
          from (select new_count as c, new_income as i, new_egress as e from shares where new_count is not null
                union all
                select old_count, -old_income, -old_egress from shares where old_count is not null) d
         group by c
        having sum(i) <> 0 or sum(e) <> 0
        returning 1),
    kept as (
        update app.order_figures f
           set cash_count_id = s.new_count, count_income = s.new_income, count_egress = s.new_egress
          from shares s
         where f.order_id = s.order_id
           and (s.old_count, s.old_income, s.old_egress) is distinct from (s.new_count, s.new_income, s.new_egress)
        returning 1)
    select (select count(*) from given) + (select count(*) from kept) into v_rows;

    with now_rows as materialized (
        select * from app.order_figure_rows(p_orders)),
    now_orders as (
        select r.order_id, r.branch_id, r.created_at,
               array_agg(row(r.kind, r.key, r.n, r.amount, r.qty)::app.figure order by r.kind, r.key) as figures
          from now_rows r group by r.order_id, r.branch_id, r.created_at),
    changes as (
        select f.branch_id, f.created_at, x.kind, x.key, -x.n as n, -x.amount as amount, -x.qty as qty
          from app.order_figures f join unnest(p_orders) o(id) on o.id = f.order_id
          cross join unnest(f.figures) x
        union all
        select branch_id, created_at, kind, key, n, amount, qty from now_rows),
    grained as (
        select c.branch_id, g.grain, g.bucket, c.kind, c.key, sum(c.n) as n, sum(c.amount) as amount,
               sum(c.qty) as qty
          from changes c
         cross join lateral (values ('d'::"char", date_trunc('day', c.created_at, 'UTC')),
                                    ('m'::"char", date_trunc('month', c.created_at, 'UTC'))) g(grain, bucket)
         group by c.branch_id, g.grain, g.bucket, c.kind, c.key
        having sum(c.n) <> 0 or sum(c.amount) <> 0 or sum(c.qty) <> 0),
    totals as (
        insert into app.totals_due (branch_id, grain, bucket, kind, key, n, amount, qty)
        select * from grained
        returning 1),
    kept as (
        insert into app.order_figures as f (order_id, branch_id, created_at, figures)
        select * from now_orders
        on conflict (order_id) do update
           set branch_id = excluded.branch_id, created_at = excluded.created_at, figures = excluded.figures
        returning 1),
    gone as (
        delete from app.order_figures f using unnest(p_orders) x(id)
         where f.order_id = x.id and not exists (select 1 from "ORDERS" o where o.order_id = x.id)
        returning 1)
    select (select count(*) from totals) + (select count(*) from kept) + (select count(*) from gone) into v_rows;
end $$;

-- Works every order's figures and every cash count's system side out again from the rows, for one
-- branch or all: after rows were written without triggers (the demo's history, a benchmark's year
-- of sales). It writes each share and each total once, rather than taking the shares off and adding
-- them again as a sale's commit does. The check below and this read a whole branch, whose orders
-- the planner cannot count in an array: they are joined by hashing rather than by looking each
-- order up (enable_nestloop), which takes a fifth to a third off the time of a busy branch's year.
create or replace function app.rebuild_figures(p_branch uuid default null) returns void
language plpgsql security definer set search_path = public, pg_temp set enable_nestloop = off as $$
begin
    -- The kept shares before the totals, and the cash counts' system side last, as a payment locks
    -- them at its commit.
    delete from app.order_figures where p_branch is null or branch_id = p_branch;
    delete from app.branch_figures where p_branch is null or branch_id = p_branch;
    -- Each order's share (its figures, and its share of its cash count) and the totals written
    -- once each, straight from the rows.
    with now_rows as materialized (
        select * from app.order_figure_rows(array(select order_id from "ORDERS"
                                                   where p_branch is null or branch_id = p_branch))),
    count_shares as (
        select o.order_id, o.cash_count_id,
               coalesce(sum(l.order_payment_method_amount) filter (where l.order_payment_method_amount > 0), 0) as income,
               coalesce(-sum(l.order_payment_method_amount) filter (where l.order_payment_method_amount < 0), 0) as egress
          from "ORDERS" o left join "ORDER_PAYMENT_METHODS" l on l.order_id = o.order_id
         where (p_branch is null or o.branch_id = p_branch) and o.cash_count_id is not null
           and not o.order_is_canceled
         group by o.order_id, o.cash_count_id),
    shares as (
        insert into app.order_figures (order_id, branch_id, created_at, figures, cash_count_id, count_income,
                                       count_egress)
        select f.order_id, f.branch_id, f.created_at, f.figures, c.cash_count_id, coalesce(c.income, 0),
               coalesce(c.egress, 0)
          from (select r.order_id, r.branch_id, r.created_at,
                       array_agg(row(r.kind, r.key, r.n, r.amount, r.qty)::app.figure order by r.kind, r.key) as figures
                  from now_rows r
                 group by r.order_id, r.branch_id, r.created_at) f
          left join count_shares c on c.order_id = f.order_id
         order by f.order_id)
    insert into app.branch_figures (branch_id, grain, bucket, kind, key, n, amount, qty)
    select r.branch_id, g.grain, g.bucket, r.kind, r.key, sum(r.n), sum(r.amount), sum(r.qty)
      from now_rows r
     cross join lateral (values ('d'::"char", date_trunc('day', r.created_at, 'UTC')),
                                ('m'::"char", date_trunc('month', r.created_at, 'UTC'))) g(grain, bucket)
     group by r.branch_id, g.grain, g.bucket, r.kind, r.key
    having sum(r.n) <> 0 or sum(r.amount) <> 0 or sum(r.qty) <> 0
     order by 1, 2, 3, 4, 5;
    perform app.recount_cash_counts(array(select cash_count_id from "CASH_COUNTS"
                                           where p_branch is null or branch_id = p_branch));
end $$;

-- The business tables' statement triggers note the orders whose figures may have changed, and the
-- cash counts whose lines they wrote, and the cache stamps' trigger the stamps it moves; the first
-- note of a transaction also leaves the flag whose deferred trigger works them in at commit.
create or replace function app.raise_figures_flag() returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if coalesce(current_setting('velmora.figures_noted', true), '') <> 'on' then
        perform set_config('velmora.figures_noted', 'on', true);
        insert into app.figures_flag default values;
    end if;
end $$;

create or replace function app.note_figures(p_orders uuid[]) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if p_orders is null or cardinality(p_orders) = 0 then
        return;
    end if;
    insert into app.figures_due select distinct x from unnest(p_orders) x where x is not null;
    perform app.raise_figures_flag();
end $$;

create or replace function app.figures_changed() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare v uuid[];
begin
    case tg_table_name
    when 'ORDERS', 'SUB_ORDERS', 'ORDER_PAYMENT_METHODS' then
        if tg_op = 'INSERT' then
            select array_agg(order_id) into v from new_rows;
        elsif tg_op = 'DELETE' then
            select array_agg(order_id) into v from old_rows;
        elsif tg_table_name = 'ORDERS' then
            -- Only what the figures read: most updates of an order (comments, counts, moments of
            -- closing) change none of them.
            select array_agg(n.order_id) into v
              from new_rows n join old_rows o on o.order_id = n.order_id
             where (n.branch_id, n.created_at, n.created_by, n.client_id, n.order_invoice_id, n.cash_count_id,
                    n.total, n.paid_at is null, n.order_is_canceled)
                   is distinct from
                   (o.branch_id, o.created_at, o.created_by, o.client_id, o.order_invoice_id, o.cash_count_id,
                    o.total, o.paid_at is null, o.order_is_canceled);
        else
            select array_agg(order_id) into v from (select order_id from new_rows union select order_id from old_rows) c;
        end if;
    when 'SUB_ORDER_ITEMS' then
        -- Items deleted with their sub-order are noted through the sub-order.
        if tg_op = 'INSERT' then
            select array_agg(s.order_id) into v from new_rows i join "SUB_ORDERS" s using (sub_order_id);
        elsif tg_op = 'DELETE' then
            select array_agg(s.order_id) into v from old_rows i join "SUB_ORDERS" s using (sub_order_id);
        else
            select array_agg(s.order_id) into v
              from (select sub_order_id from new_rows union select sub_order_id from old_rows) i
              join "SUB_ORDERS" s using (sub_order_id);
        end if;
    when 'PAYMENT_METHODS' then
        -- Whether a method is cash or change decides where an order's change is counted. The
        -- update holds the company's turn on its methods' flags alone by now (t30_flags_turn), so
        -- every sale that wrote a line with one of them has ended, and this statement, which
        -- reads the lines afresh, sees it. Only a
        -- statement of a READ COMMITTED transaction reads afresh: one of a REPEATABLE READ or
        -- SERIALIZABLE transaction reads the lines as they were when the transaction began, and
        -- would miss a sale that committed while the change waited for it, so it is refused.
        if current_setting('transaction_isolation') <> 'read committed'
           and exists (select 1 from new_rows n join old_rows o using (payment_method_id)
                        where (n.is_cash, n.is_change) is distinct from (o.is_cash, o.is_change)) then
            raise exception 'Si un método de pago es efectivo o vuelto solo se cambia en una transacción READ COMMITTED (la predeterminada): con otro nivel de aislamiento, las ventas que se cobran mientras tanto quedarían contadas como antes del cambio.'
                using detail = 'PAYMENT_METHODS.is_cash';
        end if;
        -- Only the orders whose share the change moves. Whether a method is the change decides
        -- which of its lines are change, in every order paid with it; whether it is cash decides
        -- only which line an order's change is taken off, so it moves the orders that gave change
        -- alone (a line of a method that is the change, or was before this statement). Most sales
        -- give none, and the change that waits for the sales under way, which the sales that come
        -- meanwhile wait for, works out no share of theirs.
        select array_agg(distinct l.order_id) into v
          from new_rows n join old_rows o using (payment_method_id)
          join "ORDER_PAYMENT_METHODS" l on l.payment_method_id = n.payment_method_id
         where n.is_change is distinct from o.is_change
            or (n.is_cash is distinct from o.is_cash
                and l.order_id in (select g.order_id from "ORDER_PAYMENT_METHODS" g
                                     join "PAYMENT_METHODS" m on m.payment_method_id = g.payment_method_id
                                    where m.company_id in (select company_id from new_rows)
                                      and (m.is_change or m.payment_method_id in (select payment_method_id
                                                                                    from old_rows where is_change))));
    end case;
    perform app.note_figures(v);
    return null;
end $$;

-- The shares of the orders noted so far worked out (at commit, app.figures_commit, and by a
-- simple sale before it takes its order's number, fn_create_order_simple, p_made: the orders it
-- made itself).
create or replace function app.refresh_noted_figures(p_made boolean default false) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare v uuid[];
begin
    with due as (delete from app.figures_due returning order_id)
    select array_agg(distinct order_id) into v from due;
    if v is not null then
        perform app.refresh_figures(v, p_made);
    end if;
end $$;

-- What the transaction's orders add to the totals and take from them, written into the totals in
-- one statement, in key order, so that two transactions never wait for each other's rows
-- crosswise; a figure that nothing changed is not written.
create or replace function app.add_totals() returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare v_rows bigint;
begin
    if exists (select 1 from app.totals_due) then
        perform app.lock_step(10);
    end if;
    with due as (delete from app.totals_due returning *),
    summed as (
        select branch_id, grain, bucket, kind, key, sum(n) as n, sum(amount) as amount, sum(qty) as qty
          from due
         group by branch_id, grain, bucket, kind, key
        having sum(n) <> 0 or sum(amount) <> 0 or sum(qty) <> 0),
    totals as (
        insert into app.branch_figures as b (branch_id, grain, bucket, kind, key, n, amount, qty, slot)
        select s.*, (txid_current() % 8)::smallint from summed s order by branch_id, grain, bucket, kind, key
        on conflict (branch_id, grain, bucket, kind, key, slot) do update
           set n = b.n + excluded.n, amount = b.amount + excluded.amount, qty = b.qty + excluded.qty
        returning 1)
    select count(*) into v_rows from totals;
end $$;

-- What the transaction gave the cash counts and took from them, written into each count in one
-- statement, the counts locked in key order; a count that nothing changed is not written.
create or replace function app.settle_counts() returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_counts uuid[];
    v_income numeric[];
    v_egress numeric[];
    v_after  record;
begin
    with due as (delete from app.counts_due returning cash_count_id, income, egress)
    select array_agg(cash_count_id order by cash_count_id), array_agg(income order by cash_count_id),
           array_agg(egress order by cash_count_id)
      into v_counts, v_income, v_egress
      from (select cash_count_id, sum(income) as income, sum(egress) as egress
              from due group by cash_count_id
            having sum(income) <> 0 or sum(egress) <> 0) s;
    if v_counts is null then
        return;
    end if;
    perform app.lock_step(11);
    perform 1 from "CASH_COUNTS" where cash_count_id = any(v_counts) order by cash_count_id for no key update;
    -- A count's figures keep to their columns' bound: a sale or movement that would take one past
    -- it is refused in words naming the count and the figure, and the count is closed for another.
    for v_after in
        select c.cash_count_number as number, c.income_system + d.income as income,
               c.egress_system + d.egress as egress,
               c.initial_amount + c.income_system + d.income - c.egress_system - d.egress as total
          from "CASH_COUNTS" c join unnest(v_counts, v_income, v_egress) d(cash_count_id, income, egress)
            on d.cash_count_id = c.cash_count_id
    loop
        perform app.check_money_bound(v_after.income, format('El total de ingresos del arqueo de caja #%s', v_after.number),
                                      'Ciérralo y abre otro para seguir registrando en esta caja.');
        perform app.check_money_bound(v_after.egress, format('El total de egresos del arqueo de caja #%s', v_after.number),
                                      'Ciérralo y abre otro para seguir registrando en esta caja.');
        perform app.check_money_bound(v_after.total, format('El total del sistema del arqueo de caja #%s', v_after.number),
                                      'Ciérralo y abre otro para seguir registrando en esta caja.');
    end loop;
    update "CASH_COUNTS" c
       set income_system = c.income_system + d.income, egress_system = c.egress_system + d.egress
      from unnest(v_counts, v_income, v_egress) d(cash_count_id, income, egress)
     where c.cash_count_id = d.cash_count_id;
end $$;

-- At commit: the cache stamps noted (30_triggers.sql), the noted orders' shares, the totals, then
-- the cash counts, whose rows the register's other sales wait for, last.
create or replace function app.figures_commit() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform set_config('velmora.figures_noted', '', true);
    delete from app.figures_flag;
    perform app.write_noted_stamps();
    perform app.refresh_noted_figures();
    perform app.add_totals();
    perform app.settle_counts();
    return null;
end $$;

create constraint trigger t99_figures after insert on app.figures_flag
    deferrable initially deferred for each row execute function app.figures_commit();

do $$
declare t text;
begin
    foreach t in array array['ORDERS', 'SUB_ORDERS', 'SUB_ORDER_ITEMS', 'ORDER_PAYMENT_METHODS'] loop
        execute format('create trigger t97_figures_insert after insert on public.%I referencing new table as new_rows
                        for each statement execute function app.figures_changed()', t);
        execute format('create trigger t97_figures_update after update on public.%I referencing old table as old_rows
                        new table as new_rows for each statement execute function app.figures_changed()', t);
        execute format('create trigger t97_figures_delete after delete on public.%I referencing old table as old_rows
                        for each statement execute function app.figures_changed()', t);
    end loop;
end $$;
create trigger t97_figures_update after update on public."PAYMENT_METHODS" referencing old table as old_rows
    new table as new_rows for each statement execute function app.figures_changed();

-- A payment line's method keeps its flags until the line's transaction ends: the company's turn
-- on its methods' flags, shared, which a change of a flag waits for, so that the change sees the
-- line or the line's share sees the change. The payment functions take it in the lock order
-- (app.lock_payment_methods), waiting for a change under way or waiting; this takes it for any
-- other writer of a line (the owner's own statements), without waiting: such a writer may have
-- taken what the lock order puts after the methods (a new order's number, in the transaction that
-- writes the order and its payment), which a sale that holds the turn in the change's way may be
-- waiting for. While a change holds the turn or waits for it, the line is refused in words.
create or replace function app.lock_line_method() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if not app.take_method_flags_turn(
               (select company_id from "PAYMENT_METHODS" where payment_method_id = new.payment_method_id), false, false) then
        raise exception 'Se está cambiando si un método de pago de la empresa es efectivo o vuelto; vuelve a intentarlo en unos segundos.';
    end if;
    return new;
end $$;

-- A change of a method's cash or change flag takes its company's turn alone, having taken the
-- methods' rows: it waits for the sales under way, and the sales that come meanwhile wait for it.
-- Once the statement has taken all its rows (step 1), each company's turn (step 3) in key order,
-- before the figures' note (t97_figures_update): taken at the first changed row, it came before the
-- statement's next methods, and a change of several methods of a company held the turn while it
-- waited for a method that another change held while it waited for the turn.
create or replace function app.lock_flags_for_change() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_company uuid;
begin
    for v_company in
        select distinct n.company_id
          from new_rows n join old_rows o using (payment_method_id)
         where (n.is_cash, n.is_change) is distinct from (o.is_cash, o.is_change)
         order by 1
    loop
        perform app.take_method_flags_turn(v_company, true);
    end loop;
    return null;
end $$;

create trigger t30_flags_turn after update on public."PAYMENT_METHODS"
    referencing old table as old_rows new table as new_rows
    for each statement execute function app.lock_flags_for_change();

create trigger t30_method_lock before insert or update of payment_method_id on public."ORDER_PAYMENT_METHODS"
    for each row execute function app.lock_line_method();

-- What the kept figures of a branch say that its rows do not: each order's share ('share', by
-- order, its creation, kind and key), each day's and month's totals ('day', 'month', by their
-- first moment in UTC, kind and key) and each cash count's system side ('count', by its opening
-- moment, kind income, egress, total or difference, and the count as key; the amounts only),
-- each as kept and as the rows give it now (null where one side has none). Nothing when they
-- agree. For the person who looks after the database, not for requests: it reads a branch's whole
-- history, a year of a busy branch in seconds, and names orders. What it finds,
-- app.rebuild_figures(branch) mends.
create or replace function app.check_figures(p_branch uuid)
returns table (figure text, order_id uuid, moment timestamptz, kind text, key uuid,
               kept_n bigint, kept_amount numeric, kept_qty numeric,
               plain_n bigint, plain_amount numeric, plain_qty numeric)
language sql stable set search_path = public, pg_temp set jit = off set work_mem = '128MB'
    set enable_nestloop = off as $$
    with plain as materialized (
        select * from app.order_figure_rows(array(select o.order_id from "ORDERS" o where o.branch_id = p_branch))),
    plain_days as materialized (
        select date_trunc('day', p.created_at, 'UTC') as bucket, p.kind, p.key,
               sum(p.n) as n, sum(p.amount) as amount, sum(p.qty) as qty
          from plain p
         group by 1, p.kind, p.key),
    plain_totals as (
        select 'd'::"char" as grain, d.bucket, d.kind, d.key, d.n, d.amount, d.qty from plain_days d
        union all
        select 'm', date_trunc('month', d.bucket, 'UTC'), d.kind, d.key, sum(d.n), sum(d.amount), sum(d.qty)
          from plain_days d
         group by 2, d.kind, d.key),
    kept_totals as (
        select b.grain, b.bucket, b.kind, b.key, sum(b.n) as n, sum(b.amount) as amount, sum(b.qty) as qty
          from app.branch_figures b
         where b.branch_id = p_branch
         group by b.grain, b.bucket, b.kind, b.key
        having sum(b.n) <> 0 or sum(b.amount) <> 0 or sum(b.qty) <> 0)
    -- Each order's kept figures against the rows' figure by figure: all the orders of the branch
    -- in one join.
    select 'share', coalesce(k.order_id, p.order_id), coalesce(k.created_at, p.created_at),
           coalesce(k.kind, p.kind), coalesce(k.key, p.key), k.n, k.amount, k.qty, p.n, p.amount, p.qty
      from (select f.order_id, f.created_at, x.kind, x.key, x.n, x.amount, x.qty
              from app.order_figures f cross join unnest(f.figures) x
             where f.branch_id = p_branch) k
      full join plain p
        on p.order_id = k.order_id and p.created_at = k.created_at and p.kind = k.kind and p.key = k.key
     where (k.n, k.amount, k.qty) is distinct from (p.n, p.amount, p.qty)
    union all
    select case coalesce(k.grain, p.grain) when 'd' then 'day' else 'month' end, null,
           coalesce(k.bucket, p.bucket), coalesce(k.kind, p.kind), coalesce(k.key, p.key),
           k.n, k.amount, k.qty, p.n, p.amount, p.qty
      from kept_totals k
      full join plain_totals p on p.grain = k.grain and p.bucket = k.bucket and p.kind = k.kind and p.key = k.key
     where (k.n, k.amount, k.qty) is distinct from (p.n, p.amount, p.qty)
    union all
    select 'count', null, c.created_at, x.kind, c.cash_count_id, null, x.kept, null, null, x.plain, null
      from "CASH_COUNTS" c
      join app.count_lines(array(select cc.cash_count_id from "CASH_COUNTS" cc where cc.branch_id = p_branch)) l
        on l.cash_count_id = c.cash_count_id
     cross join lateral (
        values ('income', c.income_system, l.income),
               ('egress', c.egress_system, l.egress),
               ('total', c.total_system, c.initial_amount + l.income - l.egress),
               ('difference', c.difference,
                case when c.closed_at is not null then c.total_user - (c.initial_amount + l.income - l.egress) end)
        ) x(kind, kept, plain)
     where c.branch_id = p_branch and x.kept is distinct from x.plain
     order by 1, 3, 2, 4, 5;
$$;

revoke all on function app.metrics_of_rows(uuid, timestamptz, timestamptz),
                       app.cash_register_metrics(uuid, timestamptz, timestamptz), app.order_figure_rows(uuid[]),
                       app.refresh_figures(uuid[], boolean), app.rebuild_figures(uuid), app.note_figures(uuid[]),
                       app.settle_counts(), app.add_totals(), app.raise_figures_flag(), app.refresh_noted_figures(boolean),
                       app.check_figures(uuid), app.lock_line_method(), app.lock_flags_for_change()
    from public;

-- The first moment of the UTC day or month at or after a moment.
create or replace function app.utc_ceil(p_unit text, p_at timestamptz) returns timestamptz
language sql stable as $$
    select case when not isfinite(p_at) or date_trunc(p_unit, p_at, 'UTC') = p_at then p_at
                else ((date_trunc(p_unit, p_at, 'UTC') at time zone 'UTC') + ('1 ' || p_unit)::interval) at time zone 'UTC' end;
$$;

create or replace function app.utc_floor(p_unit text, p_at timestamptz) returns timestamptz
language sql stable as $$
    select case when not isfinite(p_at) then p_at else date_trunc(p_unit, p_at, 'UTC') end;
$$;

-- Every figure of the home page from the running totals. The statements are planned for the
-- values of each call (plan_cache_mode): a plan kept for the period of a first call fits badly
-- the periods of the next ones.
create or replace function public.fn_metrics(p_branch_id text, period_filter text, start_date text, end_date text)
returns setof json
language plpgsql stable security definer
set search_path = public, pg_temp set jit = off set plan_cache_mode = force_custom_plan as $$
declare
    v_branch  uuid := app.id_arg(p_branch_id, 'la sucursal');
    v_company uuid;
    p record;
    v_day_lo timestamptz;   -- whole days: [v_day_lo, v_day_hi)
    v_day_hi timestamptz;
    v_month_lo timestamptz; -- whole months within them: [v_month_lo, v_month_hi)
    v_month_hi timestamptz;
    v json;
begin
    if v_branch is null or not app.branch_visible(v_branch) then
        raise exception 'La sucursal no existe.';
    end if;
    perform app.require('read_metrics', v_branch, null, 'ver las estadísticas');
    v_company := app.branch_company(v_branch);
    p := app.period_bounds(period_filter, start_date, end_date);

    v_day_lo := app.utc_ceil('day', p.from_at);
    v_day_hi := app.utc_floor('day', p.to_at);
    if v_day_lo >= v_day_hi then
        -- Less than a whole day: every order of the period on its own.
        v_day_lo := p.to_at;
        v_day_hi := p.to_at;
    end if;
    v_month_lo := app.utc_ceil('month', v_day_lo);
    v_month_hi := app.utc_floor('month', v_day_hi);
    if v_month_lo >= v_month_hi then
        v_month_lo := v_day_hi;
        v_month_hi := v_day_hi;
    end if;

    with figures as materialized (
        select kind, key, sum(n) as n, sum(amount) as amount, sum(qty) as qty
          from (select kind, key, n, amount, qty from app.branch_figures
                 where branch_id = v_branch and grain = 'm' and bucket >= v_month_lo and bucket < v_month_hi
                union all
                select kind, key, n, amount, qty from app.branch_figures
                 where branch_id = v_branch and grain = 'd' and bucket >= v_day_lo and bucket < v_day_hi
                   and (bucket < v_month_lo or bucket >= v_month_hi)
                union all
                select x.kind, x.key, x.n, x.amount, x.qty
                  from app.order_figures f cross join unnest(f.figures) x
                 where f.branch_id = v_branch
                   and ((f.created_at >= p.from_at and f.created_at < v_day_lo)
                        or (f.created_at >= v_day_hi and f.created_at <= p.to_at))) all_figures
         group by kind, key),
    one as (
        select coalesce(sum(n) filter (where kind = 'paid'), 0) as sold,
               coalesce(sum(amount) filter (where kind = 'paid'), 0) as paid,
               coalesce(sum(amount) filter (where kind = 'pending'), 0) as pending,
               coalesce(sum(amount) filter (where kind = 'canceled'), 0) as canceled,
               coalesce(sum(n) filter (where kind = 'client'), 0) as with_client,
               coalesce(sum(n) filter (where kind = 'invoiced'), 0) as invoiced,
               coalesce(sum(amount) filter (where kind = 'invoiced'), 0) as invoiced_amount,
               coalesce(sum(n) filter (where kind = 'outside'), 0) as outside,
               coalesce(sum(amount) filter (where kind = 'outside'), 0) as outside_amount
          from figures)
    select json_build_object(
        'vw_sales_by_user', coalesce((
            select json_agg(json_build_object('created_by', s.key, 'user_name', u.user_name,
                                              'user_surname', u.user_surname, 'orders', s.n, 'total', s.amount)
                            order by s.amount desc, s.key)
              from figures s
              left join "USER_ROLES" ur on ur.user_role_id = s.key
              left join "USERS" u on u.user_id = ur.user_id
             where s.kind = 'user' and s.n > 0), '[]'),
        'vw_top_products_selled', coalesce((
            select json_agg(t order by t.quantity_selled desc, t.total desc, t.product_variant_id) from (
                select v_branch as branch_id, i.key as product_variant_id, pv.product_variant_name,
                       pv.product_variant_number, i.qty as quantity_selled, i.amount as total
                  from (select key, qty, amount from figures where kind = 'product' and n > 0
                         order by qty desc, amount desc, key limit 10) i
                  join "PRODUCT_VARIANTS" pv on pv.product_variant_id = i.key) t), '[]'),
        'vw_type_of_total_sales', (
            select json_build_object('branch_id', v_branch, 'order_amount_paid', one.paid,
                                     'order_amount_pending', one.pending, 'order_amount_canceled', one.canceled)
              from one),
        'vw_cash_registers_metrics', app.cash_register_metrics(v_branch, p.from_at, p.to_at),
        'vw_orders_by_payment_methods', coalesce((
            select json_agg(json_build_object('payment_method_id', x.key,
                                              'payment_method_name', x.payment_method_name, 'orders', x.n,
                                              'percentage', x.percentage, 'total', x.amount)
                            order by x.n desc, x.payment_method_name, x.key)
              from (select f.key, pm.payment_method_name, f.n, f.amount,
                           round(f.n::numeric / nullif(sum(f.n) over (), 0), 4) as percentage
                      from figures f join "PAYMENT_METHODS" pm on pm.payment_method_id = f.key
                     where f.kind = 'method' and f.n > 0) x), '[]'),
        'vw_top_frequent_customers', coalesce((
            select json_agg(t order by t.number_visits desc, t.total_paid desc, t.client_id) from (
                select c.client_id, c.client_name, c.client_surname, v.n as number_visits, v.amount as total_paid
                  from (select key, n, amount from figures where kind = 'client' and n > 0
                         order by n desc, amount desc, key limit 10) v
                  join "CLIENTS" c on c.client_id = v.key) t), '[]'),
        'vw_loyal_customers_per_branch', (
            select json_build_object('loyal_customers', one.with_client, 'without_client', one.sold - one.with_client)
              from one),
        'vw_recurrence_rate', (
            select json_build_object('active_clients', count(r.key), 'inactive_clients', count(*) - count(r.key))
              from "CLIENTS" c
              left join (select key from figures where kind = 'client' and n > 0) r on r.key = c.client_id
             where c.company_id = v_company),
        'vw_orders_billing_comparison', (
            select json_build_object(
                'orders_with_fiscal_validity', one.invoiced, 'orders_without_fiscal_validity', one.sold - one.invoiced,
                'percentage_with_fiscal_validity', coalesce(round(one.invoiced::numeric / nullif(one.sold, 0), 4), 0),
                'percentage_without_fiscal_validity',
                    coalesce(round((one.sold - one.invoiced)::numeric / nullif(one.sold, 0), 4), 0),
                'total_amount_with_fiscal_validity', one.invoiced_amount,
                'total_amount_without_fiscal_validity', one.paid - one.invoiced_amount)
              from one),
        'orders_without_cash_count', (select outside from one),
        'sales_without_cash_count', (select outside_amount from one)
    ) into v;
    return next v;
end $$;
