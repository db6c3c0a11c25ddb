-- Danger zone and dashboard metrics.

------------------------------------------------------------------------------------------
-- Bulk deletions
------------------------------------------------------------------------------------------

-- Sales of a branch: orders with their sub-orders, items and payments, invoices, cash
-- counts and movements, and the clients whose every order was in this branch.
create function app.delete_sales(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare v_company uuid := app.branch_company(p_branch);
begin
    delete from "ORDERS" where branch_id = p_branch;
    delete from "ORDER_INVOICES" where branch_id = p_branch;
    delete from "ARG_INVOICES" where branch_id = p_branch;
    delete from "CASH_REGISTER_MOVEMENTS" where branch_id = p_branch;
    delete from "CASH_COUNTS" where branch_id = p_branch;
    delete from "CLIENTS" c
     where c.company_id = v_company
       and not exists (select 1 from "ORDERS" o where o.client_id = c.client_id and o.branch_id <> p_branch);
end $$;

create function app.delete_menu(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    delete from "PRODUCTS" where branch_id = p_branch;
    delete from "SUBCATEGORIES" where category_id in (select category_id from "CATEGORIES" where branch_id = p_branch);
    delete from "CATEGORIES" where branch_id = p_branch;
end $$;

-- Everything of a branch, the branch included.
create function app.delete_branch(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.delete_sales(p_branch);
    perform app.delete_menu(p_branch);
    delete from "CASH_REGISTERS" where branch_id = p_branch;
    delete from "TABLES" where sector_id in (select sector_id from "SECTORS" where branch_id = p_branch);
    delete from "SECTORS" where branch_id = p_branch;
    delete from "SHIFTS" where branch_id = p_branch;
    delete from "INVITED_USERS" where branch_id = p_branch;
    -- Roles held here may still be named as creators of invitations elsewhere.
    update "INVITED_USERS" set created_by = null
     where created_by in (select user_role_id from "USER_ROLES" where branch_id = p_branch);
    delete from "USER_ROLES" where branch_id = p_branch;
    delete from "BRANCHES" where branch_id = p_branch;
end $$;

-- A fresh empty branch for a company that lost its last one, with its owners in it.
create function app.replacement_branch(p_company uuid, p_owners uuid[]) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare v_branch uuid; v_owner_role uuid;
begin
    insert into "BRANCHES" (company_id, branch_name, branch_number)
    values (p_company, 'Casa central', 1) returning branch_id into v_branch;
    select role_id into v_owner_role from "ROLES" where company_id = p_company and is_owner order by created_at limit 1;
    insert into "USER_ROLES" (role_id, user_id, branch_id)
    select v_owner_role, u, v_branch from unnest(p_owners) u
    on conflict do nothing;
end $$;

create function app.company_owners(p_company uuid) returns uuid[]
language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce(array_agg(distinct ur.user_id), '{}')
      from "USER_ROLES" ur join "ROLES" r on r.role_id = ur.role_id
     where r.company_id = p_company and r.is_owner;
$$;

create function public.fn_delete_data(p_type_delete bigint, p_branch_id text, p_company_id text)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_branch  uuid := app.id_arg(p_branch_id, 'la sucursal');
    v_company uuid := app.id_arg(p_company_id, 'la empresa');
    v_owners  uuid[];
    b uuid;
begin
    if p_type_delete is null or p_type_delete not between 1 and 4 then
        raise exception 'El tipo de borrado no es válido.';
    end if;
    if p_type_delete < 4 then
        if v_branch is null or not app.branch_visible(v_branch) then
            raise exception 'La sucursal no existe.';
        end if;
        v_company := app.branch_company(v_branch);
    elsif v_company is null or not app.company_visible(v_company) then
        raise exception 'La empresa no existe.';
    end if;

    case p_type_delete
    when 1 then
        perform app.require('delete_sales', v_branch, null, 'eliminar las ventas');
        perform app.delete_sales(v_branch);
    when 2 then
        perform app.require('delete_menu_management', v_branch, null, 'eliminar el menú');
        perform app.delete_sales(v_branch);
        perform app.delete_menu(v_branch);
    when 3 then
        perform app.require('delete_branch', v_branch, null, 'eliminar la sucursal');
        v_owners := app.company_owners(v_company);
        perform app.delete_branch(v_branch);
        if not exists (select 1 from "BRANCHES" where company_id = v_company) then
            perform app.replacement_branch(v_company, v_owners);
        end if;
    when 4 then
        perform app.require('reset_company_data', null, v_company, 'restablecer los datos de la empresa');
        v_owners := app.company_owners(v_company);
        for b in select branch_id from "BRANCHES" where company_id = v_company loop
            perform app.delete_branch(b);
        end loop;
        delete from "CLIENTS" where company_id = v_company;
        delete from "INVITED_USERS" where company_id = v_company;
        delete from "ROLES" where company_id = v_company and not is_owner;
        delete from "PAYMENT_METHODS" where company_id = v_company;
        update "COMPANIES" set legal_name = null, start_of_activities = null, address = null, description = null,
               photo_url = null, photo_blur_hash = null, tax_identification = null, tax_situation = null,
               gross_income_number = null, first_time_bonus = false, first_time_bonus_amount = 0,
               cashback_per_order = false, cashback_percentage = 0, time_to_redeem = 60,
               redemption_limit_per_day = 1, tip_percentage = 0
         where company_id = v_company;
        perform app.default_payment_methods(v_company);
        perform app.replacement_branch(v_company, v_owners);
    end case;
end $$;

------------------------------------------------------------------------------------------
-- Metrics
------------------------------------------------------------------------------------------

create function app.period_bounds(p_period text, p_start text, p_end text, out from_at timestamptz, out to_at timestamptz)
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
-- Sales count the paid, not cancelled orders created in the period; percentages are
-- fractions of one.
create function public.fn_metrics(p_branch_id text, period_filter text, start_date text, end_date text)
returns setof json
language plpgsql security definer set search_path = public, pg_temp as $$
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

    with period_orders as (
        select * from "ORDERS" where branch_id = v_branch and created_at >= p.from_at and created_at <= p.to_at)
    select json_build_object(
        'vw_sales_by_user', coalesce((
            select json_agg(json_build_object('created_by', s.created_by, 'user_name', u.user_name,
                                              'user_surname', u.user_surname, 'orders', s.orders, 'total', s.total)
                            order by s.total desc)
              from (select created_by, count(*) as orders, sum(total) as total from period_orders
                     where paid_at is not null and not order_is_canceled group by created_by) s
              left join "USER_ROLES" ur on ur.user_role_id = s.created_by
              left join "USERS" u on u.user_id = ur.user_id), '[]'),
        'vw_top_products_selled', coalesce((
            select json_agg(t order by t.quantity_selled desc, t.total desc) from (
                select v_branch as branch_id, i.product_variant_id, pv.product_variant_name, pv.product_variant_number,
                       sum(i.quantity) as quantity_selled, sum(i.sub_order_item_subtotal) as total
                  from period_orders o
                  join "SUB_ORDERS" so on so.order_id = o.order_id and not so.sub_order_is_canceled
                  join "SUB_ORDER_ITEMS" i on i.sub_order_id = so.sub_order_id and not i.sub_order_item_is_canceled
                  join "PRODUCT_VARIANTS" pv on pv.product_variant_id = i.product_variant_id
                 where o.paid_at is not null and not o.order_is_canceled
                 group by i.product_variant_id, pv.product_variant_name, pv.product_variant_number
                 order by quantity_selled desc, total desc limit 10) t), '[]'),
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
                                              'cash_register_income', m.income) order by r.cash_register_name)
              from "CASH_REGISTERS" r
              join (select cash_register_id, sum(income_system) as income, sum(egress_system) as egress
                      from "CASH_COUNTS" where branch_id = v_branch and closed_at is not null
                       and closed_at >= p.from_at and closed_at <= p.to_at
                     group by cash_register_id) m on m.cash_register_id = r.cash_register_id), '[]'),
        'vw_orders_by_payment_methods', coalesce((
            select json_agg(json_build_object('payment_method_id', x.payment_method_id,
                                              'payment_method_name', x.payment_method_name, 'orders', x.orders,
                                              'percentage', x.percentage, 'total', x.total) order by x.orders desc)
              from (select pm.payment_method_id, pm.payment_method_name, count(distinct o.order_id) as orders,
                           round(count(distinct o.order_id)::numeric / nullif(sum(count(distinct o.order_id)) over (), 0), 4) as percentage,
                           sum(opm.order_payment_method_amount) as total
                      from period_orders o
                      join "ORDER_PAYMENT_METHODS" opm on opm.order_id = o.order_id
                      join "PAYMENT_METHODS" pm on pm.payment_method_id = opm.payment_method_id
                     where o.paid_at is not null and not o.order_is_canceled and not pm.is_change
                     group by pm.payment_method_id, pm.payment_method_name) x), '[]'),
        'vw_top_frequent_customers', coalesce((
            select json_agg(t order by t.number_visits desc, t.total_paid desc) from (
                select c.client_id, c.client_name, c.client_surname, count(*) as number_visits, sum(o.total) as total_paid
                  from period_orders o join "CLIENTS" c on c.client_id = o.client_id
                 where o.paid_at is not null and not o.order_is_canceled
                 group by c.client_id, c.client_name, c.client_surname
                 order by number_visits desc, total_paid desc limit 10) t), '[]'),
        'vw_loyal_customers_per_branch', (
            select json_build_object('loyal_customers', count(*) filter (where client_id is not null),
                                     'without_client', count(*) filter (where client_id is null))
              from period_orders where paid_at is not null and not order_is_canceled),
        'vw_recurrence_rate', (
            select json_build_object('active_clients', count(*) filter (where a.active),
                                     'inactive_clients', count(*) filter (where not a.active))
              from (select exists (select 1 from period_orders o where o.client_id = c.client_id
                                     and o.paid_at is not null and not o.order_is_canceled) as active
                      from "CLIENTS" c where c.company_id = v_company) a),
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
                      from period_orders where paid_at is not null and not order_is_canceled) w)
    ) into v;
    return next v;
end $$;
