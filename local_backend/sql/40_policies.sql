-- Row visibility and privileges.
--
-- A signed-in caller sees the rows of the companies in which they hold a role, and nothing
-- else. Writes are not filtered here: the t20_guard triggers check them and raise, so that
-- a refused write is an error and never a silent success that changed nothing. Column
-- privileges keep the values the backend computes (numbers, totals, payment state) out of
-- the client's reach.

create or replace function app.sector_branch(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select branch_id from "SECTORS" where sector_id = p;
$$;
create or replace function app.category_branch(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select branch_id from "CATEGORIES" where category_id = p;
$$;
create or replace function app.product_branch(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select branch_id from "PRODUCTS" where product_id = p;
$$;
create or replace function app.variant_branch(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select pr.branch_id from "PRODUCT_VARIANTS" v join "PRODUCTS" pr using (product_id) where v.product_variant_id = p;
$$;
create or replace function app.order_branch(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select branch_id from "ORDERS" where order_id = p;
$$;
create or replace function app.sub_order_branch(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select o.branch_id from "SUB_ORDERS" s join "ORDERS" o using (order_id) where s.sub_order_id = p;
$$;
create or replace function app.cash_count_branch(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select branch_id from "CASH_COUNTS" where cash_count_id = p;
$$;
create or replace function app.role_company(p uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select company_id from "ROLES" where role_id = p;
$$;

-- The caller's companies and branches are worked out once per statement (a hashed set), not once
-- per row: a row of a company's or branch's table is visible when its company or branch is in the
-- set, a row of a part (a sub-order, an item, a payment line, a variant) when its parent row is
-- (the parent's own visibility applies inside too, and says the same).
do $$
declare
    t record;
begin
    for t in select * from (values
        ('COMPANIES',                  'company_id in (select app.my_company_ids())'),
        ('BRANCHES',                   'company_id in (select app.my_company_ids())'),
        ('CACHE_MANAGER_STATUS',       'branch_id in (select app.my_branch_ids())'),
        ('USERS',                      'app.user_visible(user_id)'),
        ('ROLES',                      'company_id in (select app.my_company_ids())'),
        ('ROLE_PERMISSIONS',           'exists (select 1 from "ROLES" r where r.role_id = "ROLE_PERMISSIONS".role_id and r.company_id in (select app.my_company_ids()))'),
        ('USER_ROLES',                 'branch_id in (select app.my_branch_ids())'),
        ('INVITED_USERS',              'company_id in (select app.my_company_ids())'),
        ('SECTORS',                    'branch_id in (select app.my_branch_ids())'),
        ('TABLES',                     'exists (select 1 from "SECTORS" s where s.sector_id = "TABLES".sector_id and s.branch_id in (select app.my_branch_ids()))'),
        ('SHIFTS',                     'branch_id in (select app.my_branch_ids())'),
        ('PAYMENT_METHODS',            'company_id in (select app.my_company_ids())'),
        ('CASH_REGISTERS',             'branch_id in (select app.my_branch_ids())'),
        ('CATEGORIES',                 'branch_id in (select app.my_branch_ids())'),
        ('SUBCATEGORIES',              'exists (select 1 from "CATEGORIES" c where c.category_id = "SUBCATEGORIES".category_id and c.branch_id in (select app.my_branch_ids()))'),
        ('PRODUCTS',                   'branch_id in (select app.my_branch_ids())'),
        ('PRODUCT_VARIANTS',           'exists (select 1 from "PRODUCTS" p where p.product_id = "PRODUCT_VARIANTS".product_id and p.branch_id in (select app.my_branch_ids()))'),
        ('PRODUCT_VARIANT_HISTORY',    'exists (select 1 from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id) where v.product_variant_id = "PRODUCT_VARIANT_HISTORY".product_variant_id and p.branch_id in (select app.my_branch_ids()))'),
        ('CLIENTS',                    'company_id in (select app.my_company_ids())'),
        ('BALANCE_HISTORY',            'company_id in (select app.my_company_ids())'),
        ('CASH_COUNTS',                'branch_id in (select app.my_branch_ids())'),
        ('CASH_COUNT_PAYMENT_METHODS', 'exists (select 1 from "CASH_COUNTS" c where c.cash_count_id = "CASH_COUNT_PAYMENT_METHODS".cash_count_id and c.branch_id in (select app.my_branch_ids()))'),
        ('CASH_REGISTER_MOVEMENTS',    'branch_id in (select app.my_branch_ids())'),
        ('ARG_INVOICES',               'branch_id in (select app.my_branch_ids())'),
        ('ORDER_INVOICES',             'branch_id in (select app.my_branch_ids())'),
        ('ORDERS',                     'branch_id in (select app.my_branch_ids())'),
        ('SUB_ORDERS',                 'exists (select 1 from "ORDERS" o where o.order_id = "SUB_ORDERS".order_id and o.branch_id in (select app.my_branch_ids()))'),
        ('SUB_ORDER_ITEMS',            'exists (select 1 from "SUB_ORDERS" s join "ORDERS" o using (order_id) where s.sub_order_id = "SUB_ORDER_ITEMS".sub_order_id and o.branch_id in (select app.my_branch_ids()))'),
        ('ORDER_PAYMENT_METHODS',      'exists (select 1 from "ORDERS" o where o.order_id = "ORDER_PAYMENT_METHODS".order_id and o.branch_id in (select app.my_branch_ids()))')) as v(tbl, expr)
    loop
        execute format('alter table public.%I enable row level security', t.tbl);
        execute format('create policy member_rows on public.%I for all to authenticated using (%s) with check (true)',
                       t.tbl, t.expr);
        execute format('grant select on public.%I to authenticated', t.tbl);
    end loop;
end $$;

grant usage on schema app to anon, authenticated;
revoke all on all functions in schema app from public;
grant execute on function
    app.trusted(), app.claims(), app.uid(), app.claim_email(), app.header(text), app.to_uuid(text),
    app.id_arg(text, text), app.branch_company(uuid), app.my_company_ids(), app.my_branch_ids(),
    app.company_visible(uuid),
    app.branch_visible(uuid), app.user_visible(uuid), app.require(text, uuid, uuid, text, text),
    app.require_any(text, uuid, text), app.role_is_owner(uuid), app.row_scope(text, jsonb),
    app.company_level(text), app.same_company(uuid, uuid, text), app.same_branch(uuid, uuid, text),
    app.sector_branch(uuid), app.category_branch(uuid), app.product_branch(uuid), app.variant_branch(uuid),
    app.order_branch(uuid), app.sub_order_branch(uuid), app.cash_count_branch(uuid), app.role_company(uuid),
    app.new_stamp(), app.lookup(text, uuid, text), app.open_count_exists(uuid),
    app.table_busy(uuid, uuid), app.lock_table_turn(uuid), app.take_table_number_turn(uuid),
    app.listed_keys(text, text, text, text), app.lock_step(integer, text),
    app.keep_key_order(integer, text, text, boolean), app.key_before(text, text), app.last_key(text, text),
    app.waits_bounded(),
    app.advisory_turn(text, uuid, boolean, boolean),
    app.lock_order(uuid), app.lock_sub_order(uuid),
    app.tax_number_key(text), app.check_money_bound(numeric, text, text)
to anon, authenticated;

grant usage on schema public to anon, authenticated;

-- What the client may write, column by column.
grant insert (cutlery, created_by, sector_id, order_comment, table_id, client_id, branch_id),
      update (order_is_canceled, closing_at, order_comment, cutlery, client_id,
              discount_balance, discount_amount, discount_percentage)
   on public."ORDERS" to authenticated;
grant update (sub_order_is_canceled) on public."SUB_ORDERS" to authenticated;
grant update (sub_order_item_is_canceled) on public."SUB_ORDER_ITEMS" to authenticated;

grant update (company_name, legal_name, start_of_activities, address, description, tax_identification,
              tax_situation, gross_income_number, photo_url, photo_blur_hash, first_time_bonus,
              first_time_bonus_amount, cashback_per_order, cashback_percentage,
              redemption_limit_per_day, time_to_redeem)
   on public."COMPANIES" to authenticated;
grant insert (company_id, branch_name, address, phone_number, branch_number),
      update (branch_name, address, phone_number, branch_number)
   on public."BRANCHES" to authenticated;
grant insert (company_id, payment_method_name, description),
      update (payment_method_name, description), delete
   on public."PAYMENT_METHODS" to authenticated;
grant delete on public."ROLES" to authenticated;
grant insert (role_id, user_id, branch_id), delete on public."USER_ROLES" to authenticated;
grant insert (branch_id, role_id, invited_user_name, invited_user_surname,
              invited_user_national_identity_number, invited_user_phone_number,
              invited_user_email, created_by, company_id), delete
   on public."INVITED_USERS" to authenticated;

grant insert (branch_id, sector_name, description), update (sector_name, description), delete
   on public."SECTORS" to authenticated;
grant insert (sector_id, x_axis, y_axis, table_number), update (table_number, x_axis, y_axis), delete
   on public."TABLES" to authenticated;
grant insert (branch_id, shift_name, description, start_time, end_time),
      update (shift_name, description, start_time, end_time), delete
   on public."SHIFTS" to authenticated;
grant insert (sector_id, cash_register_name, description, branch_id),
      update (cash_register_name, description), delete
   on public."CASH_REGISTERS" to authenticated;

grant insert (category_name, description, branch_id, photo_url, photo_blur_hash, is_active),
      update (category_name, description, photo_url, photo_blur_hash, is_active), delete
   on public."CATEGORIES" to authenticated;
grant insert (category_id, subcategory_name, description, photo_url, photo_blur_hash, is_active),
      update (category_id, subcategory_name, description, photo_url, photo_blur_hash, is_active), delete
   on public."SUBCATEGORIES" to authenticated;
grant delete on public."PRODUCTS", public."PRODUCT_VARIANTS" to authenticated;

grant insert (cash_register_id, initial_amount, initial_comment, created_by), delete
   on public."CASH_COUNTS" to authenticated;
grant insert (cash_register_id, payment_method_id, cash_register_movement_amount,
              cash_register_movement_comment, created_by, branch_id)
   on public."CASH_REGISTER_MOVEMENTS" to authenticated;

------------------------------------------------------------------------------------------
-- The file store: who may store and remove which pictures
------------------------------------------------------------------------------------------

-- The client keeps a company's logo at "<company_id>/<file>" and the menu pictures of a branch
-- at "<company_id>/<branch_id>/menu/<file>" in the bucket "AppData". Storing or replacing a
-- picture there needs a role of the caller with the right to change what the picture belongs
-- to: the company's data (company_u, in any branch of the company) or the branch's menu (menu_c
-- or menu_u, in that branch). Removing one needs the same, or for the menu the right to delete
-- its elements (menu_d), as pictures go with the category or product they show. Every other
-- path is refused. There is no acting-role header on file-store requests, so any role of the
-- caller that fits will do.
create or replace function app.storage_may_change(p_bucket text, p_name text, p_action text)
returns boolean
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    v_parts   text[] := string_to_array(p_name, '/');
    v_company uuid;
    v_branch  uuid;
    v_flags   text[];
begin
    if app.uid() is null or p_bucket is distinct from 'AppData' then
        return false;
    end if;
    -- Only pictures (and the short videos the logo picker takes) are stored, named by their
    -- type; a name without one could also take the place of a branch's folder.
    if lower(v_parts[array_length(v_parts, 1)]) !~ '^[^.].*[.](png|jpe?g|gif|mp4)$' then
        return false;
    end if;
    v_company := app.to_uuid(v_parts[1]);
    if v_company is null or v_parts[1] <> v_company::text then
        return false;
    end if;
    if array_length(v_parts, 1) = 2 then
        return exists (select 1 from "USER_ROLES" ur
                         join "BRANCHES" b on b.branch_id = ur.branch_id
                         join "ROLE_PERMISSIONS" rp on rp.role_id = ur.role_id
                        where ur.user_id = app.uid() and b.company_id = v_company and rp.company_u);
    end if;
    if array_length(v_parts, 1) = 4 and v_parts[3] = 'menu' then
        v_branch := app.to_uuid(v_parts[2]);
        if v_branch is null or v_parts[2] <> v_branch::text or app.branch_company(v_branch) is distinct from v_company then
            return false;
        end if;
        v_flags := case when p_action = 'delete' then array['menu_c', 'menu_u', 'menu_d'] else array['menu_c', 'menu_u'] end;
        return exists (select 1 from "USER_ROLES" ur join "ROLE_PERMISSIONS" rp on rp.role_id = ur.role_id
                        where ur.user_id = app.uid() and ur.branch_id = v_branch
                          and exists (select 1 from unnest(v_flags) f where (to_jsonb(rp) ->> f)::boolean));
    end if;
    return false;
end $$;

-- Files are served with the type they were stored with: only the types of the names above, or
-- plain bytes (the column's default), which a browser downloads rather than shows.
alter table storage.objects add constraint objects_media_type
    check (content_type in ('image/png', 'image/jpeg', 'image/gif', 'video/mp4', 'application/octet-stream'));

-- The gateway's file store writes the metadata as the caller's role, so these policies decide
-- as they would on the hosted store. Reading is open: the bucket is public.
grant usage on schema storage to authenticated;
grant select, insert, update, delete on storage.objects to authenticated;
alter table storage.objects enable row level security;
create policy objects_read on storage.objects for select to authenticated, authenticator using (true);
create policy objects_store on storage.objects for insert to authenticated
    with check (app.storage_may_change(bucket_id, name, 'write'));
create policy objects_replace on storage.objects for update to authenticated
    using (app.storage_may_change(bucket_id, name, 'write'))
    with check (app.storage_may_change(bucket_id, name, 'write'));
create policy objects_remove on storage.objects for delete to authenticated
    using (app.storage_may_change(bucket_id, name, 'delete'));
