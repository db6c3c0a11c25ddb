-- Checks of the business schema against the demo seed, run as the request roles the way the
-- gateway runs a request. Everything happens in one transaction that is rolled back, so the
-- database is left as it was found. Any failed check ends the script with an error.
\set ON_ERROR_STOP on
\pset pager off
begin;

-- Runs one statement as the signed-in account p_user with the given request headers and
-- answers 'ok' or '<sqlstate> <constraint> <message>'.
create function pg_temp.attempt(p_user uuid, p_headers json, p_sql text) returns text
language plpgsql as $$
declare v_state text; v_constraint text; v_message text;
begin
    perform set_config('request.jwt.claims',
        json_build_object('sub', p_user, 'role', 'authenticated',
                          'email', (select email from auth.users where id = p_user))::text, true);
    perform set_config('request.headers', coalesce(p_headers, '{}'::json)::text, true);
    perform set_config('role', 'authenticated', true);
    execute p_sql;
    perform set_config('role', 'none', true);
    return 'ok';
exception when others then
    get stacked diagnostics v_state = returned_sqlstate, v_constraint = constraint_name, v_message = message_text;
    return v_state || ' ' || coalesce(nullif(v_constraint, ''), '-') || ' ' || v_message;
end $$;

create function pg_temp.stamps(p_branch uuid) returns text[]
language sql as $$
    select array[company_and_company_related_updated_at, branch_and_branches_related_updated_at,
                 sectors_and_tables_updated_at, roles_and_role_permissions_updated_at, menu_management_updated_at]
      from "CACHE_MANAGER_STATUS" where branch_id = p_branch;
$$;

-- Names of the groups whose stamp differs between two snapshots.
create function pg_temp.moved(p_before text[], p_after text[]) returns text
language sql as $$
    select coalesce(string_agg(g, ',' order by i), '')
      from unnest(array['company', 'branch', 'sectors', 'roles', 'menu'], p_before, p_after) with ordinality as t(g, b, a, i)
     where b is distinct from a;
$$;

create temp table failures (check_name text, detail text);


------------------------------------------------------------------------------------------
-- 1. A write to each cache group moves exactly that group's stamp: for company-wide lists
--    in every branch of the company, for a branch's own lists in that branch only, and
--    never in another company's branch.
------------------------------------------------------------------------------------------
create temp table stamp_cases (name text, stmt text, expect_b1 text, expect_b2 text);
insert into stamp_cases values
 ('company row',      $q$update "COMPANIES" set description = 'Nueva' where company_id = 'c0000000-0000-4000-8000-000000000001'$q$, 'company', 'company'),
 ('payment method',   $q$insert into "PAYMENT_METHODS" (company_id, payment_method_name) values ('c0000000-0000-4000-8000-000000000001', 'Vale')$q$, 'company', 'company'),
 ('branch row',       $q$update "BRANCHES" set phone_number = '1100000000' where branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'branch', 'branch'),
 ('shift',            $q$insert into "SHIFTS" (branch_id, shift_name) values ('b0000000-0000-4000-8000-000000000001', 'Tarde')$q$, 'branch', 'branch'),
 ('cash register',    $q$update "CASH_REGISTERS" set description = 'x' where cash_register_name = 'Caja salón'$q$, 'branch', 'branch'),
 ('user role',        $q$insert into "USER_ROLES" (role_id, user_id, branch_id) values ('a0000000-0000-4000-8000-000000000002', '22222222-2222-4222-8222-222222222222', 'b0000000-0000-4000-8000-000000000002')$q$, 'branch', 'branch'),
 ('sector',           $q$update "SECTORS" set description = 'x' where sector_name = 'Terraza'$q$, 'sectors', ''),
 ('table',            $q$insert into "TABLES" (sector_id, x_axis, y_axis) select sector_id, 3, 3 from "SECTORS" where sector_name = 'Terraza'$q$, 'sectors', ''),
 ('role',             $q$select fn_create_or_update_role_and_role_permissions(p_company_id => 'c0000000-0000-4000-8000-000000000001', p_role_name => 'Bachero', p_description => '', p_role_id => 'null', p_order_c => true)$q$, 'roles', 'roles'),
 ('category',         $q$insert into "CATEGORIES" (branch_id, category_name) values ('b0000000-0000-4000-8000-000000000001', 'Entradas')$q$, 'menu', ''),
 ('variant price',    $q$select fn_create_or_update_product_and_product_variant_conditional('Pinta', '', 'null', (select product_variant_id::text from "PRODUCT_VARIANTS" where product_variant_name = 'Pinta'), '', '', null, '', 3500, null, '', '', true)$q$, 'menu', '');

do $$
declare
    c record; s1 text[]; s2 text[]; s3 text[]; r text; m1 text; m2 text; m3 text;
begin
    for c in select * from stamp_cases loop
        s1 := pg_temp.stamps('b0000000-0000-4000-8000-000000000001');
        s2 := pg_temp.stamps('b0000000-0000-4000-8000-000000000002');
        s3 := pg_temp.stamps('b0000000-0000-4000-8000-000000000003');
        r := pg_temp.attempt('11111111-1111-4111-8111-111111111111',
                             '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}', c.stmt);
        m1 := pg_temp.moved(s1, pg_temp.stamps('b0000000-0000-4000-8000-000000000001'));
        m2 := pg_temp.moved(s2, pg_temp.stamps('b0000000-0000-4000-8000-000000000002'));
        m3 := pg_temp.moved(s3, pg_temp.stamps('b0000000-0000-4000-8000-000000000003'));
        if r <> 'ok' or m1 <> c.expect_b1 or m2 <> c.expect_b2 or m3 <> '' then
            insert into failures values ('stamp: ' || c.name,
                format('result %s; moved in Casa central [%s] (want [%s]), Norte [%s] (want [%s]), other company [%s]',
                       r, m1, c.expect_b1, m2, c.expect_b2, m3));
        end if;
    end loop;
end $$;

------------------------------------------------------------------------------------------
-- 2. Refusals: a borrowed role, a role of another branch, a role without the flag, a
--    creator that is not the acting role. Each raises P0001 and changes nothing.
------------------------------------------------------------------------------------------
create temp table refusal_cases (name text, acting uuid, headers json, stmt text, watched text, message_like text);
insert into refusal_cases values
 ('another user''s role', '22222222-2222-4222-8222-222222222222', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$update "COMPANIES" set description = 'hackeado' where company_id = 'c0000000-0000-4000-8000-000000000001'$q$, 'COMPANIES', '%no pertenece al usuario%'),
 ('no role header', '22222222-2222-4222-8222-222222222222', '{"user_role_id":""}',
  $q$insert into "ORDERS" (cutlery, sector_id, branch_id) select 1, sector_id, branch_id from "SECTORS" where sector_name = 'Terraza'$q$, 'ORDERS', '%rol%'),
 ('role of another branch', '33333333-3333-4333-8333-333333333333', '{"user_role_id":"e0000000-0000-4000-8000-000000000004"}',
  $q$insert into "SHIFTS" (branch_id, shift_name) values ('b0000000-0000-4000-8000-000000000002', 'Tarde')$q$, 'SHIFTS', '%sucursal%'),
 ('role of another company', '44444444-4444-4444-8444-444444444444', '{"user_role_id":"e0000000-0000-4000-8000-000000000006"}',
  $q$insert into "CATEGORIES" (branch_id, category_name) values ('b0000000-0000-4000-8000-000000000001', 'Intrusa')$q$, 'CATEGORIES', '%sucursal%'),
 ('waiter without menu_c', '22222222-2222-4222-8222-222222222222', '{"user_role_id":"e0000000-0000-4000-8000-000000000003"}',
  $q$insert into "CATEGORIES" (branch_id, category_name) values ('b0000000-0000-4000-8000-000000000001', 'Entradas')$q$, 'CATEGORIES', 'No tienes permiso%'),
 ('waiter cancels an order', '22222222-2222-4222-8222-222222222222', '{"user_role_id":"e0000000-0000-4000-8000-000000000003"}',
  $q$update "ORDERS" set order_is_canceled = true where order_number = 1 and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'ORDERS', 'No tienes permiso%'),
 ('waiter removes a role', '22222222-2222-4222-8222-222222222222', '{"deleted_by":"e0000000-0000-4000-8000-000000000003"}',
  $q$delete from "USER_ROLES" where user_role_id = 'e0000000-0000-4000-8000-000000000004'$q$, 'USER_ROLES', 'No tienes permiso%'),
 ('creator is not the acting role', '22222222-2222-4222-8222-222222222222', '{"user_role_id":"e0000000-0000-4000-8000-000000000003"}',
  $q$insert into "ORDERS" (cutlery, created_by, sector_id, branch_id) select 1, 'e0000000-0000-4000-8000-000000000004', sector_id, branch_id from "SECTORS" where sector_name = 'Terraza'$q$, 'ORDERS', '%creador%'),
 ('waiter wipes the company', '22222222-2222-4222-8222-222222222222', '{"user_role_id":"e0000000-0000-4000-8000-000000000003"}',
  $q$select fn_delete_data(4, '', 'c0000000-0000-4000-8000-000000000001')$q$, 'ORDERS', 'No tienes permiso%'),
 ('payment too short', '33333333-3333-4333-8333-333333333333', '{"user_role_id":"e0000000-0000-4000-8000-000000000004"}',
  $q$select fn_pay_order(json_build_array(json_build_object('payment_method_id', (select payment_method_id from "PAYMENT_METHODS" where payment_method_name = 'Efectivo' and company_id = 'c0000000-0000-4000-8000-000000000001'), 'order_payment_method_amount', 1)), (select cash_register_id::text from "CASH_REGISTERS" where cash_register_name = 'Caja salón'), (select order_id::text from "ORDERS" where order_number = 2 and branch_id = 'b0000000-0000-4000-8000-000000000001'))$q$, 'ORDER_PAYMENT_METHODS', 'El pago%'),
 ('owner role is not editable', '11111111-1111-4111-8111-111111111111', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$select fn_create_or_update_role_and_role_permissions(p_company_id => 'c0000000-0000-4000-8000-000000000001', p_role_name => 'Dueño', p_description => '', p_role_id => 'a0000000-0000-4000-8000-000000000001')$q$, 'ROLE_PERMISSIONS', '%dueño%'),
 ('profile taken twice', '22222222-2222-4222-8222-222222222222', null,
  $q$select fn_initial_setup('mozo@velmora.test', '', 'Lucas', 'Fernández', 'Otra', '22222222-2222-4222-8222-222222222222', '', '1')$q$, 'COMPANIES', '%ya tiene un perfil%');

do $$
declare c record; before text; after text; r text;
begin
    for c in select * from refusal_cases loop
        execute format('select md5(coalesce(string_agg(t::text, '','' order by t::text), '''')) from %I t', c.watched) into before;
        r := pg_temp.attempt(c.acting, c.headers, c.stmt);
        execute format('select md5(coalesce(string_agg(t::text, '','' order by t::text), '''')) from %I t', c.watched) into after;
        if r not like 'P0001 %' or r not like 'P0001 - ' || c.message_like or before <> after then
            insert into failures values ('refusal: ' || c.name,
                format('result %s; %s changed: %s', r, c.watched, before <> after));
        end if;
    end loop;
end $$;

------------------------------------------------------------------------------------------
-- 3. Duplicates and rows still in use answer with the constraint names the client turns
--    into its Spanish messages.
------------------------------------------------------------------------------------------
create temp table constraint_cases (name text, stmt text, expect text);
insert into constraint_cases values
 ('category name',  $q$insert into "CATEGORIES" (branch_id, category_name) values ('b0000000-0000-4000-8000-000000000001', 'Bebidas')$q$, '23505 category_name_uq'),
 ('subcategory name', $q$insert into "SUBCATEGORIES" (category_id, subcategory_name) select category_id, 'Gaseosas' from "CATEGORIES" where category_name = 'Bebidas'$q$, '23505 subcategories_name_uq'),
 ('product name',   $q$select fn_create_or_update_product_and_product_variant_conditional('Flan casero', '', 'null', '', (select category_id::text from "CATEGORIES" where category_name = 'Postres'), 'null', false, 'b0000000-0000-4000-8000-000000000001', 100, null, '', '', true)$q$, '23505 product_name_uq'),
 ('variant name',   $q$select fn_create_or_update_product_and_product_variant_conditional('Pinta', '', (select product_id::text from "PRODUCTS" where product_name = 'Cerveza rubia'), 'null', '', '', null, '', 100, null, '', '', true)$q$, '23505 product_variant_name_uq'),
 ('branch name',    $q$insert into "BRANCHES" (company_id, branch_name, branch_number) values ('c0000000-0000-4000-8000-000000000001', 'Casa central', 9)$q$, '23505 branch_name_uq'),
 ('branch number',  $q$insert into "BRANCHES" (company_id, branch_name, branch_number) values ('c0000000-0000-4000-8000-000000000001', 'Sucursal Sur', 2)$q$, '23505 branch_number_uq'),
 ('register name',  $q$insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name) select sector_id, branch_id, 'Caja salón' from "SECTORS" where sector_name = 'Terraza'$q$, '23505 cash_registers_name_uq'),
 ('payment method name', $q$insert into "PAYMENT_METHODS" (company_id, payment_method_name) values ('c0000000-0000-4000-8000-000000000001', 'Efectivo')$q$, '23505 payment_method_name_uq'),
 ('shift name',     $q$insert into "SHIFTS" (branch_id, shift_name) values ('b0000000-0000-4000-8000-000000000001', 'Noche')$q$, '23505 shift_name_uq'),
 ('user role',      $q$insert into "USER_ROLES" (role_id, user_id, branch_id) values ('a0000000-0000-4000-8000-000000000002', '22222222-2222-4222-8222-222222222222', 'b0000000-0000-4000-8000-000000000001')$q$, '23505 user_role_uq'),
 ('invited person', $q$insert into "INVITED_USERS" (branch_id, role_id, company_id, invited_user_email, invited_user_national_identity_number) values ('b0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000002', 'c0000000-0000-4000-8000-000000000001', 'otro@correo.test', '42111222')$q$, '23505 invited_user_national_identity_number_uq'),
 ('role name',      $q$select fn_create_or_update_role_and_role_permissions(p_company_id => 'c0000000-0000-4000-8000-000000000001', p_role_name => 'Mozo', p_description => '', p_role_id => 'null')$q$, '23505 role_name_uq'),
 ('company tax id', $q$update "COMPANIES" set tax_identification = '30712345679' where company_id = 'c0000000-0000-4000-8000-000000000002'$q$, '23505 company_tax_identification'),
 ('sector with tables', $q$delete from "SECTORS" where sector_name = 'Terraza'$q$, '23503 TABLES__SECTORS_fk'),
 ('sector with a register', $q$delete from "SECTORS" where is_simple and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, '23503 CASH_REGISTERS__SECTORS_fk'),
 ('register with counts', $q$delete from "CASH_REGISTERS" where cash_register_name = 'Caja salón'$q$, '23503 CASH_COUNTS__CASH_REGISTERS_fk'),
 ('user role with orders', $q$delete from "USER_ROLES" where user_role_id = 'e0000000-0000-4000-8000-000000000003'$q$, '23503 ORDERS__USER_ROLES_fk');

do $$
declare c record; r text; v_user uuid; v_headers json;
begin
    for c in select * from constraint_cases loop
        if c.name = 'company tax id' then
            v_user := '44444444-4444-4444-8444-444444444444';
            v_headers := '{"user_role_id":"e0000000-0000-4000-8000-000000000006"}';
        else
            v_user := '11111111-1111-4111-8111-111111111111';
            v_headers := '{"user_role_id":"e0000000-0000-4000-8000-000000000001","deleted_by":"e0000000-0000-4000-8000-000000000001"}';
        end if;
        r := pg_temp.attempt(v_user, v_headers, c.stmt);
        if r not like c.expect || ' %' then
            insert into failures values ('constraint: ' || c.name, format('result %s (want %s)', r, c.expect));
        end if;
    end loop;
end $$;

------------------------------------------------------------------------------------------
-- 4. Reads: a caller sees only the companies in which they hold a role; an anonymous
--    caller learns from the user search only that a value is taken.
------------------------------------------------------------------------------------------
do $$
declare n_orders bigint; n_companies bigint; n_users bigint; v record; v_found boolean;
begin
    perform set_config('request.jwt.claims', '{"sub":"44444444-4444-4444-8444-444444444444","role":"authenticated"}', true);
    perform set_config('role', 'authenticated', true);
    select count(*) into n_orders from "ORDERS";
    select count(*) into n_companies from "COMPANIES";
    select count(*) into n_users from "USERS";
    perform set_config('request.jwt.claims', '', true);
    perform set_config('role', 'anon', true);
    select * into v from vw_user_search where email = 'dueno@velmora.test' or phone_number = 'dueno@velmora.test'
                                            or national_identity_number = 'dueno@velmora.test';
    v_found := found;
    perform set_config('role', 'none', true);

    if n_orders <> 0 or n_companies <> 1 or n_users <> 1 then
        insert into failures values ('read: another company''s rows',
            format('orders %s, companies %s, users %s', n_orders, n_companies, n_users));
    end if;
    if not v_found or v.user_id is not null or v.user_name is not null or v.phone_number is not null then
        insert into failures values ('read: anonymous user search', coalesce(row_to_json(v)::text, 'no row'));
    end if;
end $$;

select check_name, detail from failures;
do $$
begin
    if exists (select 1 from failures) then
        raise exception '% schema check(s) failed', (select count(*) from failures);
    end if;
end $$;
rollback;
