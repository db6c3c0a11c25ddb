-- Views the screens read. They run with the caller's rights (security_invoker), so the row
-- visibility of the tables applies to them too; vw_user_search is the one exception.

create view public.vw_users_by_company with (security_invoker = true) as
select u.*, m.company_id
  from "USERS" u
  join (select distinct ur.user_id, b.company_id
          from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id) m
    on m.user_id = u.user_id;

-- Whether an e-mail, phone number or national identity number is taken. Each identifier of
-- a user is its own row with the other two left empty, so a search by one value reveals
-- nothing but that value. Who the row belongs to is told only to a signed-in caller whose
-- role may invite users (the invitation dialog adds that person to the company); anybody
-- else, the registration check included, learns only that the value is in use.
create view public.vw_user_search as
with caller as (
    select exists (select 1 from "USER_ROLES" ur join "ROLE_PERMISSIONS" rp on rp.role_id = ur.role_id
                    where ur.user_id = app.uid() and rp.invite_user) as may_invite
), ids as (
    select user_id, email, null::text as phone_number, null::text as national_identity_number
      from "USERS" where email is not null
    union all
    select user_id, null, phone_number, null from "USERS" where phone_number is not null and phone_number <> ''
    union all
    select user_id, null, null, national_identity_number from "USERS" where national_identity_number is not null
)
select case when c.may_invite then u.user_id end as user_id,
       null::uuid        as gender_id,
       case when c.may_invite then u.user_name end as user_name,
       case when c.may_invite then u.user_surname end as user_surname,
       ids.phone_number,
       null::timestamptz as birth_date,
       null::boolean     as is_active,
       null::timestamptz as last_seen,
       ids.email,
       ids.national_identity_number,
       null::text        as photo_url,
       null::text        as photo_blur_hash,
       null::timestamptz as created_at,
       null::timestamptz as updated_at
  from ids join "USERS" u on u.user_id = ids.user_id cross join caller c;

-- A user's roles, grouped by branch, in the companies the caller can see.
create view public.vw_user_roles_by_branch with (security_invoker = true) as
select ur.user_id,
       b.company_id,
       b.branch_id,
       b.branch_name,
       json_agg(json_build_object('user_role_id', ur.user_role_id, 'role_id', ur.role_id,
                                  'user_id', ur.user_id, 'branch_id', ur.branch_id)
                order by ur.created_at) as user_roles
  from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id
 group by ur.user_id, b.company_id, b.branch_id, b.branch_name;

-- Clients with their newest ledger entry (balance, last movement).
create view public.vw_clients_info_for_company with (security_invoker = true) as
select c.client_id, c.client_name, c.client_surname, c.birth_date, c.national_identity_number,
       c.company_name, c.tax_identification, c.email, c.phone_number, c.created_at, c.updated_at,
       c.company_id,
       bh.balance_history_id, bh.order_id, bh.amount, bh.detail, bh.balance, bh.concept,
       bh.balance_history_number
  from "CLIENTS" c
  left join lateral (select * from "BALANCE_HISTORY" h
                      where h.client_id = c.client_id and h.company_id = c.company_id
                      order by h.balance_history_number desc limit 1) bh on true;

create view public.vw_clients_quantity_by_company with (security_invoker = true) as
select company_id, count(*) as count from "CLIENTS" group by company_id;

-- Items of an order with the columns of their sub-order; created_at is the item's.
create view public.vw_sub_order_items_by_order with (security_invoker = true) as
select i.sub_order_item_id, i.product_variant_id, i.sub_order_id, i.quantity, i.sub_order_item_comment,
       i.sub_order_item_subtotal, i.sub_order_item_is_canceled,
       s.order_id, s.sub_order_subtotal, s.sub_order_is_canceled, s.sub_order_comment, s.sub_order_number,
       i.created_at, i.updated_at
  from "SUB_ORDER_ITEMS" i join "SUB_ORDERS" s on s.sub_order_id = i.sub_order_id;

-- Money lines of a cash count: payments of its orders ("Venta") and manual movements.
create view public.vw_cash_count_details with (security_invoker = true) as
select 'Venta'::text as movement_type, opm.order_payment_methods_id, opm.order_id, opm.payment_method_id,
       pm.payment_method_name, opm.order_payment_method_amount as amount, o.cash_count_id
  from "ORDER_PAYMENT_METHODS" opm
  join "ORDERS" o on o.order_id = opm.order_id
  join "PAYMENT_METHODS" pm on pm.payment_method_id = opm.payment_method_id
 where o.cash_count_id is not null and not o.order_is_canceled
union all
select case when m.cash_register_movement_amount > 0 then 'Ingreso' else 'Egreso' end,
       null::uuid, null::uuid, m.payment_method_id, pm.payment_method_name,
       m.cash_register_movement_amount, m.cash_count_id
  from "CASH_REGISTER_MOVEMENTS" m
  join "PAYMENT_METHODS" pm on pm.payment_method_id = m.payment_method_id
 where m.cash_count_id is not null and not m.is_canceled;

grant select on public.vw_users_by_company, public.vw_user_roles_by_branch, public.vw_clients_info_for_company,
                public.vw_clients_quantity_by_company, public.vw_sub_order_items_by_order,
                public.vw_cash_count_details to authenticated;
grant select on public.vw_user_search to anon, authenticated;
