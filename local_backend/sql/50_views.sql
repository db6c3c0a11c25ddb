-- Views the screens read. They run with the caller's rights (security_invoker), so the row
-- visibility of the tables applies to them too; vw_user_search is the one exception, and shows
-- no user's data.

create view public.vw_users_by_company with (security_invoker = true) as
select u.*, m.company_id
  from "USERS" u
  join (select distinct ur.user_id, b.company_id
          from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id) m
    on m.user_id = u.user_id;

-- Whether an e-mail, phone number or national identity number is taken, and nothing else:
-- anyone with the API key may ask (the registration page asks before the account exists), and
-- everybody, signed in or not, gets the same answer.
--
-- The client asks with one or-filter of three equality tests, each against the typed value. The
-- three columns do not hold the identifiers themselves but a keyed digest of each
-- (HMAC-SHA-256 with a secret of this database), of type app.search_key, whose "=" digests the
-- typed value before comparing. So an equality test finds the rows of that value, while a read
-- without a filter, or with any other operator, sees only digests that cannot be turned back
-- without the secret. Each identifier is its own row, the other two columns empty, in the order
-- of the digests, so rows say nothing about who holds what; every other column is empty.
create table app.search_secret (
    only_row boolean primary key default true check (only_row),
    secret   bytea not null
);
insert into app.search_secret (secret) values (extensions.gen_random_bytes(32));

create domain app.search_key as text;

create function app.search_digest(p_value text) returns text
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
    select encode(extensions.hmac(convert_to(p_value, 'UTF8'), s.secret, 'sha256'), 'hex')
      from app.search_secret s;
$$;

-- Look-ups of people are bounded, so that nobody can try identity numbers, phones or e-mails by
-- the thousand: each request asks about one value, and each caller may ask a limited number of
-- times a minute (app.lookup_limit; 60 unless changed). The caller is the signed-in account, or
-- for an anonymous request the client's address, the last entry of the X-Forwarded-For header
-- that the gateway (or the hosted platform's proxy) sets: only that entry, which the client
-- cannot write, since every entry before it is the client's own text. A request whose address the
-- gateway could not learn reaches the database without the header, and all such requests share
-- one caller, "address:unknown". Over the limit a look-up is refused with P0001 until the next
-- minute; the refused request counts nothing.
create table app.lookup_limit (
    only_row   boolean primary key default true check (only_row),
    per_minute integer not null check (per_minute > 0)
);
insert into app.lookup_limit (per_minute) values (60);

create table app.lookup_counts (
    caller  text not null,
    minute  timestamptz not null,
    lookups integer not null,
    primary key (caller, minute)
);

create function app.lookup_caller() returns text
language sql stable as $$
    select coalesce('user:' || app.uid()::text,
                    'address:' || nullif(btrim(regexp_replace(coalesce(app.header('x-forwarded-for'), ''),
                                                              '^.*,', '')), ''),
                    'address:unknown');
$$;

-- Counts one look-up of the caller and refuses it when the minute's limit is used up.
create function app.count_lookup() returns void
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
    v_minute timestamptz := date_trunc('minute', now());
    v_count  integer;
begin
    insert into app.lookup_counts as c (caller, minute, lookups)
    values (app.lookup_caller(), v_minute, 1)
    on conflict (caller, minute) do update set lookups = c.lookups + 1
    returning c.lookups into v_count;
    if v_count = 1 then
        delete from app.lookup_counts where minute < v_minute - interval '1 minute';
    end if;
    if v_count > (select per_minute from app.lookup_limit) then
        raise exception 'Demasiadas búsquedas de usuarios. Espera un minuto y vuelve a intentarlo.';
    end if;
end $$;

-- stored: a digest of the view; typed: the value of the filter. The first value a request
-- compares is counted and its digest kept for the rest of the request (one transaction); a second,
-- different value (an in.(...) list, an or-group of several values) refuses the request. The
-- client's three equality tests against the same value are one look-up. The typed value matches
-- as it is typed, and also as accounts keep an e-mail (auth.email_key), so that an address is
-- taken in whatever form it is typed.
create function app.search_key_matches(p_stored app.search_key, p_typed app.search_key) returns boolean
language plpgsql volatile set search_path = pg_catalog, pg_temp as $$
declare
    v_seen text := current_setting('app.user_search_value', true);
begin
    if p_typed is null then
        return null;
    end if;
    if v_seen is null or v_seen = '' then
        perform app.count_lookup();
        perform set_config('app.user_search_value', 'v:' || p_typed::text, true);
        perform set_config('app.user_search_digest', app.search_digest(p_typed::text), true);
        perform set_config('app.user_search_address_digest',
                           coalesce(app.search_digest(auth.email_key(p_typed::text)), ''), true);
    elsif v_seen <> 'v:' || p_typed::text then
        raise exception 'La búsqueda de usuarios admite un solo valor por consulta.';
    end if;
    return p_stored::text in (current_setting('app.user_search_digest'),
                              current_setting('app.user_search_address_digest'));
end $$;

-- In public, so that a filter's "=" finds it wherever the request's search path leads.
create operator public.= (leftarg = app.search_key, rightarg = app.search_key,
                          function = app.search_key_matches);

create view public.vw_user_search as
with ids as (
    select app.search_digest(email) as digest, 1 as kind from "USERS" where email is not null and email <> ''
    union all
    select app.search_digest(phone_number), 2 from "USERS" where phone_number is not null and phone_number <> ''
    union all
    select app.search_digest(national_identity_number), 3 from "USERS" where national_identity_number is not null
)
select null::uuid        as user_id,
       null::uuid        as gender_id,
       null::text        as user_name,
       null::text        as user_surname,
       (case when kind = 2 then digest end)::app.search_key as phone_number,
       null::timestamptz as birth_date,
       null::boolean     as is_active,
       null::timestamptz as last_seen,
       (case when kind = 1 then digest end)::app.search_key as email,
       (case when kind = 3 then digest end)::app.search_key as national_identity_number,
       null::text        as photo_url,
       null::text        as photo_blur_hash,
       null::timestamptz as created_at,
       null::timestamptz as updated_at
  from ids
 order by digest;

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
