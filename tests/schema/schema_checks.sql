-- Checks of the business schema against the demo seed, run as the request roles the way the
-- gateway runs a request. Everything happens in one transaction that is rolled back, so the
-- database is left as it was found. Any failed check ends the script with an error. The
-- transaction reads one snapshot, so rows written meanwhile by another connection never look like
-- a change made by a refused statement.
\set ON_ERROR_STOP on
\pset pager off
begin isolation level repeatable read;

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

create function pg_temp.check(p_name text, p_ok boolean, p_detail text) returns void
language sql as $$
    insert into failures select p_name, p_detail where p_ok is not true;
$$;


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
 ('cash register',    $q$update "CASH_REGISTERS" set description = 'x' where cash_register_name = 'Caja salón' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'branch', 'branch'),
 ('user role',        $q$insert into "USER_ROLES" (role_id, user_id, branch_id) values ('a0000000-0000-4000-8000-000000000002', '22222222-2222-4222-8222-222222222222', 'b0000000-0000-4000-8000-000000000002')$q$, 'branch', 'branch'),
 ('sector',           $q$update "SECTORS" set description = 'x' where sector_name = 'Terraza'$q$, 'sectors', ''),
 ('table',            $q$insert into "TABLES" (sector_id, x_axis, y_axis) select sector_id, 3, 3 from "SECTORS" where sector_name = 'Terraza' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'sectors', ''),
 ('role',             $q$select fn_create_or_update_role_and_role_permissions(p_company_id => 'c0000000-0000-4000-8000-000000000001', p_role_name => 'Bachero', p_description => '', p_role_id => 'null', p_order_c => true)$q$, 'roles', 'roles'),
 ('category',         $q$insert into "CATEGORIES" (branch_id, category_name) values ('b0000000-0000-4000-8000-000000000001', 'Entradas')$q$, 'menu', ''),
 ('variant price',    $q$select fn_create_or_update_product_and_product_variant_conditional('Media pinta', '', 'null', (select product_variant_id::text from "PRODUCT_VARIANTS" where product_variant_name = 'Media pinta'), '', '', null, '', 2200, null, '', '', true)$q$, 'menu', '');

do $$
declare
    c record; s1 text[]; s2 text[]; s3 text[]; r text; m1 text; m2 text; m3 text;
begin
    for c in select * from stamp_cases loop
        -- Stamps are written at commit, which these checks never reach: each case writes those it
        -- noted as its commit would.
        perform app.write_noted_stamps();
        s1 := pg_temp.stamps('b0000000-0000-4000-8000-000000000001');
        s2 := pg_temp.stamps('b0000000-0000-4000-8000-000000000002');
        s3 := pg_temp.stamps('b0000000-0000-4000-8000-000000000003');
        r := pg_temp.attempt('11111111-1111-4111-8111-111111111111',
                             '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}', c.stmt);
        perform app.write_noted_stamps();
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
  $q$insert into "ORDERS" (cutlery, sector_id, branch_id) select 1, sector_id, branch_id from "SECTORS" where sector_name = 'Terraza' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'ORDERS', '%rol%'),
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
  $q$insert into "ORDERS" (cutlery, created_by, sector_id, branch_id) select 1, 'e0000000-0000-4000-8000-000000000004', sector_id, branch_id from "SECTORS" where sector_name = 'Terraza' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'ORDERS', '%creador%'),
 ('waiter wipes the company', '22222222-2222-4222-8222-222222222222', '{"user_role_id":"e0000000-0000-4000-8000-000000000003"}',
  $q$select fn_delete_data(4, '', 'c0000000-0000-4000-8000-000000000001')$q$, 'ORDERS', 'No tienes permiso%'),
 ('payment too short', '33333333-3333-4333-8333-333333333333', '{"user_role_id":"e0000000-0000-4000-8000-000000000004"}',
  $q$select fn_pay_order(json_build_array(json_build_object('payment_method_id', (select payment_method_id from "PAYMENT_METHODS" where payment_method_name = 'Efectivo' and company_id = 'c0000000-0000-4000-8000-000000000001'), 'order_payment_method_amount', 1)), (select cash_register_id::text from "CASH_REGISTERS" where cash_register_name = 'Caja salón' and branch_id = 'b0000000-0000-4000-8000-000000000001'), (select order_id::text from "ORDERS" where order_number = 2 and branch_id = 'b0000000-0000-4000-8000-000000000001'))$q$, 'ORDER_PAYMENT_METHODS', 'El pago%'),
 ('redeeming more than the balance', '11111111-1111-4111-8111-111111111111', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$update "ORDERS" set discount_balance = 99999, discount_amount = 0, discount_percentage = 0 where order_number = 2 and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'ORDERS', '%saldo suficiente%'),
 ('second running order on a table', '22222222-2222-4222-8222-222222222222', '{"user_role_id":"e0000000-0000-4000-8000-000000000003"}',
  $q$insert into "ORDERS" (cutlery, created_by, sector_id, table_id, branch_id) select 1, 'e0000000-0000-4000-8000-000000000003', t.sector_id, t.table_id, 'b0000000-0000-4000-8000-000000000001' from "TABLES" t join "SECTORS" s using (sector_id) where s.branch_id = 'b0000000-0000-4000-8000-000000000001' and s.sector_name = 'Salón' and t.table_number = 1$q$, 'ORDERS', '%orden en curso%'),
 ('owner role is not editable', '11111111-1111-4111-8111-111111111111', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$select fn_create_or_update_role_and_role_permissions(p_company_id => 'c0000000-0000-4000-8000-000000000001', p_role_name => 'Dueño', p_description => '', p_role_id => 'a0000000-0000-4000-8000-000000000001')$q$, 'ROLE_PERMISSIONS', '%dueño%'),
 ('owner edits a default sector', '11111111-1111-4111-8111-111111111111', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$update "SECTORS" set sector_name = 'Mostrador 2' where is_counter and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'SECTORS', 'Los sectores predeterminados%'),
 ('owner deletes a default sector', '11111111-1111-4111-8111-111111111111', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$delete from "SECTORS" where is_delivery and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, 'SECTORS', 'Los sectores predeterminados%'),
 ('owner edits a default payment method', '11111111-1111-4111-8111-111111111111', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$update "PAYMENT_METHODS" set description = 'x' where payment_method_name = 'Efectivo' and company_id = 'c0000000-0000-4000-8000-000000000001'$q$, 'PAYMENT_METHODS', 'Los métodos de pagos predeterminados%'),
 ('owner deletes a default payment method', '11111111-1111-4111-8111-111111111111', '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}',
  $q$delete from "PAYMENT_METHODS" where payment_method_name = 'Transferencia' and company_id = 'c0000000-0000-4000-8000-000000000001'$q$, 'PAYMENT_METHODS', 'Los métodos de pagos predeterminados%'),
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
-- A sector of the demo branch with a register and no tables (the default sectors cannot be
-- deleted at all, whatever hangs on them); it goes again once these cases have run.
insert into "SECTORS" (branch_id, sector_name) values ('b0000000-0000-4000-8000-000000000001', 'Barra');
insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name)
select sector_id, branch_id, 'Caja barra' from "SECTORS" where sector_name = 'Barra' and branch_id = 'b0000000-0000-4000-8000-000000000001';

create temp table constraint_cases (name text, stmt text, expect text);
insert into constraint_cases values
 ('category name',  $q$insert into "CATEGORIES" (branch_id, category_name) values ('b0000000-0000-4000-8000-000000000001', 'Bebidas')$q$, '23505 category_name_uq'),
 ('subcategory name', $q$insert into "SUBCATEGORIES" (category_id, subcategory_name) select category_id, 'Gaseosas' from "CATEGORIES" where category_name = 'Bebidas' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, '23505 subcategories_name_uq'),
 ('product name',   $q$select fn_create_or_update_product_and_product_variant_conditional('Flan casero', '', 'null', '', (select category_id::text from "CATEGORIES" where category_name = 'Postres'), 'null', false, 'b0000000-0000-4000-8000-000000000001', 100, null, '', '', true)$q$, '23505 product_name_uq'),
 ('variant name',   $q$select fn_create_or_update_product_and_product_variant_conditional('Pinta', '', (select product_id::text from "PRODUCTS" where product_name = 'Cerveza rubia'), 'null', '', '', null, '', 100, null, '', '', true)$q$, '23505 product_variant_name_uq'),
 ('branch name',    $q$insert into "BRANCHES" (company_id, branch_name, branch_number) values ('c0000000-0000-4000-8000-000000000001', 'Casa central', 9)$q$, '23505 branch_name_uq'),
 ('branch number',  $q$insert into "BRANCHES" (company_id, branch_name, branch_number) values ('c0000000-0000-4000-8000-000000000001', 'Sucursal Sur', 2)$q$, '23505 branch_number_uq'),
 ('register name',  $q$insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name) select sector_id, branch_id, 'Caja salón' from "SECTORS" where sector_name = 'Terraza' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, '23505 cash_registers_name_uq'),
 ('payment method name', $q$insert into "PAYMENT_METHODS" (company_id, payment_method_name) values ('c0000000-0000-4000-8000-000000000001', 'Efectivo')$q$, '23505 payment_method_name_uq'),
 ('shift name',     $q$insert into "SHIFTS" (branch_id, shift_name) values ('b0000000-0000-4000-8000-000000000001', 'Noche')$q$, '23505 shift_name_uq'),
 ('user role',      $q$insert into "USER_ROLES" (role_id, user_id, branch_id) values ('a0000000-0000-4000-8000-000000000002', '22222222-2222-4222-8222-222222222222', 'b0000000-0000-4000-8000-000000000001')$q$, '23505 user_role_uq'),
 ('invited person', $q$insert into "INVITED_USERS" (branch_id, role_id, company_id, invited_user_email, invited_user_national_identity_number) values ('b0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000002', 'c0000000-0000-4000-8000-000000000001', 'otro@correo.test', '42111222')$q$, '23505 invited_user_national_identity_number_uq'),
 ('role name',      $q$select fn_create_or_update_role_and_role_permissions(p_company_id => 'c0000000-0000-4000-8000-000000000001', p_role_name => 'Mozo', p_description => '', p_role_id => 'null')$q$, '23505 role_name_uq'),
 ('company tax id', $q$update "COMPANIES" set tax_identification = '30712345679' where company_id = 'c0000000-0000-4000-8000-000000000002'$q$, '23505 company_tax_identification'),
 ('sector with tables', $q$delete from "SECTORS" where sector_name = 'Terraza' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, '23503 TABLES__SECTORS_fk'),
 ('sector with a register', $q$delete from "SECTORS" where sector_name = 'Barra' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, '23503 CASH_REGISTERS__SECTORS_fk'),
 ('register with counts', $q$delete from "CASH_REGISTERS" where cash_register_name = 'Caja salón' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$, '23503 CASH_COUNTS__CASH_REGISTERS_fk'),
 ('user role with orders and counts', $q$delete from "USER_ROLES" where user_role_id = 'e0000000-0000-4000-8000-000000000004'$q$, '23503 ORDERS__USER_ROLES_fk');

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

delete from "CASH_REGISTERS" where cash_register_name = 'Caja barra' and branch_id = 'b0000000-0000-4000-8000-000000000001';
delete from "SECTORS" where sector_name = 'Barra' and branch_id = 'b0000000-0000-4000-8000-000000000001';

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
    -- Read as text, the search's columns hold no e-mail, phone or identity number.
    perform set_config('role', 'anon', true);
    select count(*) into n_users from vw_user_search
     where email::text like '%velmora%' or phone_number::text = '1155550001' or national_identity_number::text = '30111222';
    perform set_config('role', 'none', true);
    if n_users <> 0 then
        insert into failures values ('read: user search shows identifiers', n_users::text);
    end if;
end $$;

------------------------------------------------------------------------------------------
-- 4b. A client's change or removal that matches no row is refused, whether the row does not
--     exist or belongs to another company; a cascade that finds nothing does not count. The
--     file store's folder rights.
------------------------------------------------------------------------------------------
do $$
declare
    u_owner   constant uuid := '11111111-1111-4111-8111-111111111111';
    u_waiter  constant uuid := '22222222-2222-4222-8222-222222222222';
    u_cashier constant uuid := '33333333-3333-4333-8333-333333333333';
    u_other   constant uuid := '44444444-4444-4444-8444-444444444444';
    h_owner constant json := '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}';
    h_other constant json := '{"user_role_id":"e0000000-0000-4000-8000-000000000006"}';
    logo    constant text := 'c0000000-0000-4000-8000-000000000001/logo-check.png';
    menu_b1 constant text := 'c0000000-0000-4000-8000-000000000001/b0000000-0000-4000-8000-000000000001/menu/check.png';
    menu_b2 constant text := 'c0000000-0000-4000-8000-000000000001/b0000000-0000-4000-8000-000000000002/menu/check.png';
    v_category uuid;
    v_shift uuid;
    v_table uuid;
    r text;
begin
    select category_id into v_category from "CATEGORIES" where branch_id = 'b0000000-0000-4000-8000-000000000001' limit 1;
    select shift_id into v_shift from "SHIFTS" where branch_id = 'b0000000-0000-4000-8000-000000000001' limit 1;

    -- As the gateway runs PATCH /rest/v1/CATEGORIES.
    perform set_config('request.path', '/rest/v1/CATEGORIES', true);
    perform set_config('request.method', 'PATCH', true);
    r := pg_temp.attempt(u_other, h_other, format($q$update "CATEGORIES" set description = 'x' where category_id = %L$q$, v_category));
    perform pg_temp.check('unmatched: change of another company''s row', r like 'P0001 - Los datos indicados no existen%', r);
    r := pg_temp.attempt(u_owner, h_owner, $q$update "CATEGORIES" set description = 'x' where category_id = gen_random_uuid()$q$);
    perform pg_temp.check('unmatched: change of no row', r like 'P0001 - Los datos indicados no existen%', r);
    r := pg_temp.attempt(u_owner, h_owner, format($q$update "CATEGORIES" set description = 'Revisada' where category_id = %L$q$, v_category));
    perform pg_temp.check('unmatched: a matching change passes', r = 'ok', r);

    perform set_config('request.path', '/rest/v1/SHIFTS', true);
    perform set_config('request.method', 'DELETE', true);
    r := pg_temp.attempt(u_other, h_other, format($q$delete from "SHIFTS" where shift_id = %L$q$, v_shift));
    perform pg_temp.check('unmatched: removal of another company''s row',
        r like 'P0001 - Los datos indicados no existen%' and exists (select 1 from "SHIFTS" where shift_id = v_shift), r);

    -- Removing a table sets its orders' table to none: a cascade that here finds no order.
    r := pg_temp.attempt(u_owner, h_owner, $q$insert into "TABLES" (sector_id, x_axis, y_axis) select sector_id, 0, 3 from "SECTORS" where sector_name = 'Terraza' and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$);
    select t.table_id into v_table from "TABLES" t join "SECTORS" s using (sector_id)
     where s.sector_name = 'Terraza' and s.branch_id = 'b0000000-0000-4000-8000-000000000001' and t.x_axis = 0 and t.y_axis = 3;
    perform set_config('request.path', '/rest/v1/TABLES', true);
    r := pg_temp.attempt(u_owner, h_owner, format($q$delete from "TABLES" where table_id = %L$q$, v_table));
    perform pg_temp.check('unmatched: an empty cascade does not count', r = 'ok', r);
    perform set_config('request.path', '', true);
    perform set_config('request.method', '', true);

    -- The file store: logo with the company right, menu pictures with the branch's menu rights.
    r := pg_temp.attempt(u_owner, null, format($q$insert into storage.objects (bucket_id, name, owner) values ('AppData', %L, %L), ('AppData', %L, %L)$q$, logo, u_owner, menu_b1, u_owner));
    perform pg_temp.check('files: the owner stores a logo and a menu picture', r = 'ok', r);
    r := pg_temp.attempt(u_cashier, null, format($q$insert into storage.objects (bucket_id, name, owner) values ('AppData', %L, %L)$q$, menu_b2, u_cashier));
    perform pg_temp.check('files: a manager stores in her branch''s menu', r = 'ok', r);
    r := pg_temp.attempt(u_cashier, null, format($q$insert into storage.objects (bucket_id, name, owner) values ('AppData', %L || '2', %L)$q$, menu_b1, u_cashier));
    perform pg_temp.check('files: not in the menu of the branch where she is cashier', r like '42501 %', r);
    r := pg_temp.attempt(u_cashier, null, format($q$insert into storage.objects (bucket_id, name, owner) values ('AppData', %L || '2', %L)$q$, logo, u_cashier));
    perform pg_temp.check('files: a logo needs the company right', r like '42501 %', r);
    r := pg_temp.attempt(u_waiter, null, format($q$insert into storage.objects (bucket_id, name, owner) values ('AppData', %L || '3', %L)$q$, menu_b1, u_waiter));
    perform pg_temp.check('files: a waiter stores nothing', r like '42501 %', r);
    r := pg_temp.attempt(u_other, null, format($q$update storage.objects set size = 1 where name = %L$q$, menu_b1));
    r := r || ' ' || pg_temp.attempt(u_other, null, format($q$delete from storage.objects where name = %L$q$, logo));
    r := r || ' ' || pg_temp.attempt(u_other, null, format($q$insert into storage.objects (bucket_id, name, owner) values ('AppData', %L, %L) on conflict (bucket_id, name) do update set owner = excluded.owner$q$, menu_b1, u_other));
    perform pg_temp.check('files: another company changes and removes nothing',
        r like 'ok ok 42501 %' and (select count(*) from storage.objects where name in (logo, menu_b1) and owner = u_owner and size = 0) = 2, r);
    r := pg_temp.attempt(u_owner, null, format($q$insert into storage.objects (bucket_id, name, owner) values ('AppData', %L, %L)$q$, 'c1/b1/menu/x.png', u_owner));
    perform pg_temp.check('files: no folder outside the layout', r like '42501 %', r);
end $$;

------------------------------------------------------------------------------------------
-- 5. Server functions and defaults: registration, an order from first item to payment, closing
--    a count, metrics, a product without variants, null numbers, a populated branch, deletions.
------------------------------------------------------------------------------------------


do $$
declare
    owner   constant uuid := '11111111-1111-4111-8111-111111111111';
    waiter  constant uuid := '22222222-2222-4222-8222-222222222222';
    cashier constant uuid := '33333333-3333-4333-8333-333333333333';
    other   constant uuid := '44444444-4444-4444-8444-444444444444';
    h_owner   constant json := '{"user_role_id":"e0000000-0000-4000-8000-000000000001"}';
    h_waiter  constant json := '{"user_role_id":"e0000000-0000-4000-8000-000000000003"}';
    h_cashier constant json := '{"user_role_id":"e0000000-0000-4000-8000-000000000004"}';
    h_other   constant json := '{"user_role_id":"e0000000-0000-4000-8000-000000000006"}';
    b1 constant uuid := 'b0000000-0000-4000-8000-000000000001';
    newcomer uuid; invitee uuid; intruder uuid;
    r text; n bigint; v_company uuid; v_order "ORDERS"; v_count "CASH_COUNTS"; v_json json; v_invite text;
    v_cash uuid; v_change uuid; v_hall_reg uuid;
begin
    -- Registration of a new owner, with the new account's session.
    insert into auth.users (email, encrypted_password) values ('nueva@velmora.test', 'x') returning id into newcomer;
    r := pg_temp.attempt(newcomer, null, format($q$select fn_initial_setup('nueva@velmora.test', '1155550009', 'Nora', 'Núñez', 'Nueva Cocina', %L, '1990-01-01 03:00:00.000Z', '50111222')$q$, newcomer));
    select company_id into v_company from "COMPANIES" where company_name = 'Nueva Cocina';
    perform pg_temp.check('setup: runs', r = 'ok', r);
    perform pg_temp.check('setup: company with one branch and its status row',
        (select count(*) from "BRANCHES" b join "CACHE_MANAGER_STATUS" s using (branch_id) where b.company_id = v_company) = 1, v_company::text);
    perform pg_temp.check('setup: counter, simple and delivery sectors',
        (select count(*) filter (where is_counter) = 1 and count(*) filter (where is_simple) = 1 and count(*) filter (where is_delivery) = 1
           from "SECTORS" s join "BRANCHES" b using (branch_id) where b.company_id = v_company), '');
    perform pg_temp.check('setup: a register in the simple sector',
        exists (select 1 from "CASH_REGISTERS" r join "SECTORS" s using (sector_id) join "BRANCHES" b on b.branch_id = r.branch_id
                 where b.company_id = v_company and s.is_simple), '');
    perform pg_temp.check('setup: every selling sector has a register of its own',
        not exists (select 1 from "SECTORS" s join "BRANCHES" b using (branch_id)
                     where b.company_id = v_company
                       and not exists (select 1 from "CASH_REGISTERS" r where r.sector_id = s.sector_id)), '');
    perform pg_temp.check('setup: a dining room with tables, a menu and sample roles, as the welcome says',
        exists (select 1 from "TABLES" t join "SECTORS" s using (sector_id) join "BRANCHES" b using (branch_id)
                 where b.company_id = v_company and not (s.is_counter or s.is_simple or s.is_delivery))
        and exists (select 1 from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id) join "BRANCHES" b using (branch_id)
                     where b.company_id = v_company and v.price > 0)
        and (select count(*) from "ROLES" where company_id = v_company and not is_owner) >= 2, '');
    perform pg_temp.check('setup: a cash method and a change method',
        exists (select 1 from "PAYMENT_METHODS" where company_id = v_company and is_cash and not is_change)
        and exists (select 1 from "PAYMENT_METHODS" where company_id = v_company and is_change), '');
    perform pg_temp.check('setup: the owner holds the owner role',
        exists (select 1 from "USER_ROLES" ur join "ROLES" ro using (role_id) where ur.user_id = newcomer and ro.is_owner and ro.company_id = v_company), '');
    r := pg_temp.attempt(newcomer, null, format($q$select fn_initial_setup('nueva@velmora.test', '', 'Nora', 'Núñez', 'Otra más', %L, '', '')$q$, newcomer));
    perform pg_temp.check('setup: a second profile is refused', r like 'P0001 - %perfil%', r);
    perform set_config('request.jwt.claims', '', true);
    perform set_config('role', 'anon', true);
    begin
        perform fn_initial_setup('x@velmora.test', '', 'X', 'X', 'Anónima', newcomer::text, '', '');
        r := 'ok';
    exception when others then
        r := sqlstate || ' ' || sqlerrm;
    end;
    perform set_config('role', 'none', true);
    perform pg_temp.check('setup: refused without a session', r like 'P0001 %iniciar sesión%', r);
    insert into auth.users (email, encrypted_password) values ('intruso@velmora.test', 'x') returning id into intruder;
    r := pg_temp.attempt(intruder, null, format($q$select fn_initial_setup('intruso@velmora.test', '', 'I', 'I', 'Intrusa', %L, '', '')$q$, newcomer));
    perform pg_temp.check('setup: another account''s id is refused', r like 'P0001 - %no coincide%', r);

    -- Registration through an invitation.
    perform set_config('role', 'anon', true);
    select json_agg(t) into v_json from fn_invited_user_information('INVITADO@velmora.test') t;
    perform set_config('role', 'none', true);
    perform pg_temp.check('invitation: anonymous lookup', json_array_length(v_json) = 1
        and v_json -> 0 ->> 'company_name' = 'La Esquina Bodegón' and v_json -> 0 ->> 'role_name' = 'Mozo', v_json::text);
    v_invite := v_json -> 0 ->> 'invited_user_id';
    r := pg_temp.attempt(intruder, null, format($q$select fn_add_user_from_invited_user(%L, %L, '', 'I', 'I', '', '')$q$, v_invite, intruder));
    perform pg_temp.check('invitation: another e-mail is refused', r like 'P0001 - %otro correo%', r);
    insert into auth.users (email, encrypted_password) values ('invitado@velmora.test', 'x') returning id into invitee;
    r := pg_temp.attempt(invitee, null, format($q$select fn_add_user_from_invited_user(%L, %L, '1155550005', 'Tomás', 'Herrera', '2001-05-04 03:00:00.000Z', '42111222')$q$, v_invite, invitee));
    perform pg_temp.check('invitation: accepted', r = 'ok'
        and exists (select 1 from "USER_ROLES" where user_id = invitee and role_id = 'a0000000-0000-4000-8000-000000000002' and branch_id = b1)
        and not exists (select 1 from "INVITED_USERS" where invited_user_email = 'invitado@velmora.test'), r);

    -- An order on the terrace: numbered, items priced, an item cancelled, a discount, closed, paid with change.
    select max(order_number) into n from "ORDERS" where branch_id = b1;
    r := pg_temp.attempt(waiter, h_waiter, $q$insert into "ORDERS" (cutlery, created_by, sector_id, order_comment, table_id, branch_id)
        select 2, 'e0000000-0000-4000-8000-000000000003', t.sector_id, '', t.table_id, s.branch_id
          from "TABLES" t join "SECTORS" s using (sector_id) where s.sector_name = 'Terraza' and t.table_number = 11$q$);
    select * into v_order from "ORDERS" where branch_id = b1 order by order_number desc limit 1;
    perform pg_temp.check('order: created with the next number', r = 'ok' and v_order.order_number = n + 1, r);
    r := pg_temp.attempt(waiter, h_waiter, format($q$select fn_create_sub_order_and_sub_order_items(%L, 'Ronda', json_build_array(
        json_build_object('product_variant_id', (select product_variant_id from "PRODUCT_VARIANTS" where product_variant_name = 'Pinta'), 'quantity', 2),
        json_build_object('product_variant_id', (select product_variant_id from "PRODUCT_VARIANTS" where product_variant_name = 'Flan casero'), 'quantity', 1, 'sub_order_item_comment', 'Con crema')))$q$, v_order.order_id));
    select * into v_order from "ORDERS" where order_id = v_order.order_id;
    perform pg_temp.check('order: items priced from the menu', r = 'ok' and v_order.order_subtotal = 10600 and v_order.sub_order_count = 1,
        r || ' ' || v_order.order_subtotal);
    r := pg_temp.attempt(waiter, h_waiter, format($q$update "SUB_ORDER_ITEMS" set sub_order_item_is_canceled = true
        where sub_order_item_comment = 'Con crema' and sub_order_id in (select sub_order_id from "SUB_ORDERS" where order_id = %L)$q$, v_order.order_id));
    r := r || ' ' || pg_temp.attempt(waiter, h_waiter, format($q$update "ORDERS" set discount_balance = 0, discount_amount = 0, discount_percentage = 10 where order_id = %L$q$, v_order.order_id));
    select * into v_order from "ORDERS" where order_id = v_order.order_id;
    perform pg_temp.check('order: cancelled item and percentage discount', r = 'ok ok' and v_order.order_subtotal = 6400
        and v_order.discount_percentage_amount = 640 and v_order.total = 5760, r || ' ' || v_order.total);
    r := pg_temp.attempt(waiter, h_waiter, format($q$update "ORDERS" set closing_at = '2024-05-01 13:45:10.000Z' where order_id = %L$q$, v_order.order_id));
    r := pg_temp.attempt(waiter, h_waiter, format($q$select fn_create_sub_order_and_sub_order_items(%L, '', json_build_array(json_build_object('product_variant_id', (select product_variant_id from "PRODUCT_VARIANTS" where product_variant_name = 'Pinta'), 'quantity', 1)))$q$, v_order.order_id));
    perform pg_temp.check('order: no items on a closed order', r like 'P0001 - %cerrada%', r);
    select payment_method_id into v_cash from "PAYMENT_METHODS" where company_id = 'c0000000-0000-4000-8000-000000000001' and payment_method_name = 'Efectivo';
    select payment_method_id into v_change from "PAYMENT_METHODS" where company_id = 'c0000000-0000-4000-8000-000000000001' and is_change;
    select cash_register_id into v_hall_reg from "CASH_REGISTERS" where cash_register_name = 'Caja salón' and branch_id = 'b0000000-0000-4000-8000-000000000001';
    select * into v_count from "CASH_COUNTS" where cash_register_id = v_hall_reg and closed_at is null;
    r := pg_temp.attempt(cashier, '{"user_role_id":""}', format($q$select fn_pay_order(json_build_array(
        json_build_object('order_id', %1$L, 'payment_method_id', %2$L, 'order_payment_method_amount', 6000),
        json_build_object('order_id', %1$L, 'payment_method_id', %3$L, 'order_payment_method_amount', -240)), %4$L, %1$L)$q$,
        v_order.order_id, v_cash, v_change, v_hall_reg));
    -- A count is recounted at the commit of the transaction that wrote its lines; these checks are
    -- one transaction, so its writes so far are worked in first.
    set constraints app.t99_figures immediate;
    set constraints app.t99_figures deferred;
    select * into v_order from "ORDERS" where order_id = v_order.order_id;
    perform pg_temp.check('payment: paid into the open count', r = 'ok' and v_order.paid_at is not null
        and v_order.cash_count_id = v_count.cash_count_id
        and (select income_system - v_count.income_system = 6000 and egress_system - v_count.egress_system = 240
               from "CASH_COUNTS" where cash_count_id = v_count.cash_count_id), r);
    r := pg_temp.attempt(cashier, h_cashier, format($q$select fn_pay_order(json_build_array(json_build_object('payment_method_id', %L, 'order_payment_method_amount', 5760)), %L, %L)$q$,
        v_cash, v_hall_reg, v_order.order_id));
    perform pg_temp.check('payment: only once', r like 'P0001 - %ya fue pagada%', r);
    r := pg_temp.attempt(waiter, h_waiter, format($q$update "ORDERS" set order_comment = 'tarde' where order_id = %L$q$, v_order.order_id));
    perform pg_temp.check('payment: a paid order stays as it is', r like 'P0001 - %pagada%', r);

    -- Closing the count: the difference is what was counted against what the system expects.
    select * into v_count from "CASH_COUNTS" where cash_count_id = v_count.cash_count_id;
    r := pg_temp.attempt(cashier, h_cashier, format($q$select fn_close_cash_count(json_build_array(json_build_object('cash_count_id', %1$L, 'payment_method_id', %2$L, 'payment_method_amount', %3$s)), 'e0000000-0000-4000-8000-000000000004', 'Fin', %1$L, %4$s)$q$,
        v_count.cash_count_id, v_cash, v_count.total_system - 100, v_count.total_system));
    select * into v_count from "CASH_COUNTS" where cash_count_id = v_count.cash_count_id;
    perform pg_temp.check('cash count: closed with its difference', r = 'ok' and v_count.closed_at is not null
        and v_count.difference = -100 and v_count.closed_by = 'e0000000-0000-4000-8000-000000000004', r || ' ' || coalesce(v_count.difference::text, 'null'));

    -- Metrics: one object with the nine figures and the two of the sales outside any count, for a
    -- role that may read them. The running totals take a transaction's orders at its commit; these
    -- checks are one transaction, so its writes so far are worked in first.
    set constraints app.t99_figures immediate;
    set constraints app.t99_figures deferred;
    begin
        perform set_config('request.jwt.claims', json_build_object('sub', owner)::text, true);
        perform set_config('request.headers', h_owner::text, true);
        perform set_config('role', 'authenticated', true);
        select fn_metrics('b0000000-0000-4000-8000-000000000001', 'lifetime', '04/04/1998', '04/04/1998') into v_json;
        perform set_config('role', 'none', true);
        r := 'ok';
    exception when others then
        r := sqlerrm;
    end;
    perform pg_temp.check('metrics: eleven members', r = 'ok' and (select count(*) from json_object_keys(v_json)) = 11
        and json_typeof(v_json -> 'vw_sales_by_user') = 'array' and json_typeof(v_json -> 'vw_recurrence_rate') = 'object'
        and json_typeof(v_json -> 'orders_without_cash_count') = 'number' and json_typeof(v_json -> 'sales_without_cash_count') = 'number'
        and (v_json #>> '{vw_type_of_total_sales,order_amount_paid}')::numeric
            = (select sum(total) from "ORDERS" where branch_id = b1 and paid_at is not null and not order_is_canceled), r);
    r := pg_temp.attempt(waiter, h_waiter, $q$select fn_metrics('b0000000-0000-4000-8000-000000000001', '7d', '', '')$q$);
    perform pg_temp.check('metrics: refused without the flag', r like 'P0001 - No tienes permiso%', r);
    r := pg_temp.attempt(owner, h_owner, $q$select fn_metrics('b0000000-0000-4000-8000-000000000001', '2w', '', '')$q$);
    perform pg_temp.check('metrics: unknown period', r like 'P0001 - %período%', r);

    -- Deleting a company's only branch leaves a new empty one with the owner in it.
    r := pg_temp.attempt(other, h_other, $q$select fn_delete_data(3, 'b0000000-0000-4000-8000-000000000003', '')$q$);
    perform pg_temp.check('delete: replacement branch', r = 'ok'
        and (select count(*) from "BRANCHES" where company_id = 'c0000000-0000-4000-8000-000000000002' and branch_id <> 'b0000000-0000-4000-8000-000000000003') = 1
        and exists (select 1 from "USER_ROLES" ur join "BRANCHES" b using (branch_id) where ur.user_id = other and b.company_id = 'c0000000-0000-4000-8000-000000000002'), r);

    -- A product without variants sells as one variant carrying its price.
    r := pg_temp.attempt(owner, h_owner, $q$select fn_create_or_update_product_and_product_variant_conditional('Budín de pan', 'Casero', 'null', '', (select category_id::text from "CATEGORIES" where category_name = 'Postres'), 'null', false, 'b0000000-0000-4000-8000-000000000001', 3900, null, '', '', true)$q$);
    perform pg_temp.check('product: single variant with price and history', r = 'ok'
        and (select count(*) = 1 and min(v.price) = 3900 from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id) where p.product_name = 'Budín de pan')
        and exists (select 1 from "PRODUCT_VARIANT_HISTORY" where product_variant_name = 'Budín de pan'), r);

    -- Numbers and flags the client leaves out arrive as null and take their neutral value.
    r := pg_temp.attempt(owner, h_owner, $q$update "COMPANIES" set first_time_bonus = false, first_time_bonus_amount = null,
        cashback_per_order = null, cashback_percentage = null, redemption_limit_per_day = null, time_to_redeem = null
        where company_id = 'c0000000-0000-4000-8000-000000000001'$q$)
      || ' ' || pg_temp.attempt(owner, h_owner, $q$update "ORDERS" set discount_balance = null, discount_amount = 500, discount_percentage = null
        where order_number = 1 and branch_id = 'b0000000-0000-4000-8000-000000000001'$q$)
      || ' ' || pg_temp.attempt(owner, h_owner, $q$insert into "CATEGORIES" (category_name, description, branch_id, photo_url, photo_blur_hash, is_active)
        values ('Cafetería', '', 'b0000000-0000-4000-8000-000000000001', '', '', null)$q$);
    perform pg_temp.check('nulls: loyalty, discounts and a category saved', r = 'ok ok ok'
        and (select total = order_subtotal - 500 from "ORDERS" where order_number = 1 and branch_id = 'b0000000-0000-4000-8000-000000000001'), r);
    r := pg_temp.attempt(owner, h_owner, $q$update "COMPANIES" set cashback_percentage = 5 where company_id = 'c0000000-0000-4000-8000-000000000001'$q$);
    perform pg_temp.check('loyalty: cashback is a fraction', r like 'P0001 - %cashback%', r);

    -- A new branch asked to be filled with sample data.
    r := pg_temp.attempt(owner, '{"user_role_id":"e0000000-0000-4000-8000-000000000001","populate":"true"}',
        $q$insert into "BRANCHES" (company_id, branch_name, address, phone_number, branch_number) values ('c0000000-0000-4000-8000-000000000001', 'Sucursal Sur', '', '', 3)$q$);
    perform pg_temp.check('branch: populated with status row, sectors, tables, registers, menu and owner', r = 'ok'
        and (select count(*) from "BRANCHES" b join "CACHE_MANAGER_STATUS" using (branch_id) join "SECTORS" s using (branch_id)
              where b.branch_name = 'Sucursal Sur') = 4
        and exists (select 1 from "TABLES" t join "SECTORS" s using (sector_id) join "BRANCHES" b using (branch_id) where b.branch_name = 'Sucursal Sur')
        and (select count(*) from "CASH_REGISTERS" r join "BRANCHES" b using (branch_id) where b.branch_name = 'Sucursal Sur') = 4
        and not exists (select 1 from "SECTORS" s join "BRANCHES" b using (branch_id) where b.branch_name = 'Sucursal Sur'
                         and not exists (select 1 from "CASH_REGISTERS" r where r.sector_id = s.sector_id))
        and exists (select 1 from "PRODUCTS" p join "BRANCHES" b using (branch_id) where b.branch_name = 'Sucursal Sur')
        and exists (select 1 from "USER_ROLES" ur join "BRANCHES" b using (branch_id) where b.branch_name = 'Sucursal Sur' and ur.user_id = owner), r);

    -- Resetting a company: one new empty branch, the owner role and default payment methods remain.
    r := pg_temp.attempt(owner, h_owner, $q$select fn_delete_data(4, '', 'c0000000-0000-4000-8000-000000000001')$q$);
    perform pg_temp.check('reset: company back to a new start', r = 'ok'
        and (select count(*) from "BRANCHES" where company_id = 'c0000000-0000-4000-8000-000000000001') = 1
        and (select array_agg(role_name) from "ROLES" where company_id = 'c0000000-0000-4000-8000-000000000001') = array['Dueño']
        and not exists (select 1 from "CLIENTS" where company_id = 'c0000000-0000-4000-8000-000000000001')
        and exists (select 1 from "PAYMENT_METHODS" where company_id = 'c0000000-0000-4000-8000-000000000001' and is_change)
        and exists (select 1 from "USER_ROLES" ur join "BRANCHES" b using (branch_id) where b.company_id = 'c0000000-0000-4000-8000-000000000001' and ur.user_id = owner)
        and not exists (select 1 from "USER_ROLES" ur join "BRANCHES" b using (branch_id) where b.company_id = 'c0000000-0000-4000-8000-000000000001' and ur.user_id = waiter), r);

end $$;

------------------------------------------------------------------------------------------
-- 6. The rows of one request into a numbered table are bounded (83_request_rows.sql): with
--    nothing saying how many rows the request holds (no gateway sets request.rows here), the row
--    past the bound is refused before it takes its number; told the number, the request's own
--    statement is refused before its first row; the owner's own statements are not bounded.
--    In the branch the other company was left with above.
------------------------------------------------------------------------------------------
do $$
declare
    other   constant uuid := '44444444-4444-4444-8444-444444444444';
    v_bound integer := app.request_rows_bound('ORDERS');
    v_branch uuid;
    v_role uuid;
    v_counter uuid;
    v_last bigint;
    h json;
    r text;
    list text;
begin
    select ur.branch_id, ur.user_role_id into v_branch, v_role
      from "USER_ROLES" ur join "BRANCHES" b using (branch_id)
     where ur.user_id = other and b.company_id = 'c0000000-0000-4000-8000-000000000002';
    h := json_build_object('user_role_id', v_role);
    select sector_id into v_counter from "SECTORS" where branch_id = v_branch and is_counter;
    select coalesce(max(last), 0) into v_last from app.counters where scope_id = v_branch and kind = 'order';
    list := $q$insert into "ORDERS" (cutlery, sector_id, branch_id) select 1, %L, %L from generate_series(1, %s)$q$;
    r := pg_temp.attempt(other, h, format(list, v_counter, v_branch, v_bound + 1));
    perform pg_temp.check('rows: the row past the bound is refused and nothing is numbered',
        r = format('P0001 - Una solicitud puede crear hasta %s órdenes a la vez.', v_bound)
        and (select coalesce(max(last), 0) from app.counters where scope_id = v_branch and kind = 'order') = v_last, r);
    r := pg_temp.attempt(other, h, format(list, v_counter, v_branch, v_bound));
    perform pg_temp.check('rows: as many as the bound are numbered one after another',
        r = 'ok' and (select last from app.counters where scope_id = v_branch and kind = 'order') = v_last + v_bound, r);

    perform set_config('request.method', 'POST', true);
    perform set_config('request.path', '/rest/v1/ORDERS', true);
    perform set_config('request.rows', (v_bound + 1)::text, true);
    r := pg_temp.attempt(other, h, format(list, v_counter, v_branch, 1));
    perform pg_temp.check('rows: a request said to hold more than the bound is refused before its first row',
        r = format('P0001 - Una solicitud puede crear hasta %s órdenes a la vez.', v_bound), r);
    perform set_config('request.rows', '', true);

    insert into "ORDERS" (cutlery, sector_id, branch_id, created_by)
    select 1, v_counter, v_branch, v_role from generate_series(1, v_bound + 1);
    perform pg_temp.check('rows: the owner''s own statement is not bounded',
        (select last from app.counters where scope_id = v_branch and kind = 'order') = v_last + 2 * v_bound + 1, null);
end $$;

------------------------------------------------------------------------------------------
-- 7. Names unique among siblings stay apart from the rows' keys (10_schema.sql, branch_name_uq):
--    on a table that the busy writers' rows (a sale's, a payment's, a movement's, a count's)
--    point at through their foreign keys, no unique rule but the primary key is one a foreign
--    key could point at (a unique constraint, or a unique index on plain columns without a
--    WHERE): PostgreSQL counts its columns as the row's key, and changing them waits for every
--    writer whose foreign key holds the row. The tables pointed at are read from the catalogue.
--    An index made without its WHERE is refused by name, and so is a unique constraint; an
--    "on conflict" on such columns finds its rule only with the WHERE (42P10 without).
------------------------------------------------------------------------------------------
create function pg_temp.keyed_unique_rules() returns text
language sql as $$
    with busy(rel) as (
        values ('public."ORDERS"'::regclass), ('public."SUB_ORDERS"'), ('public."SUB_ORDER_ITEMS"'),
               ('public."ORDER_PAYMENT_METHODS"'), ('public."CASH_REGISTER_MOVEMENTS"'),
               ('public."CASH_COUNTS"'), ('public."BALANCE_HISTORY"')),
    pointed as (
        select distinct f.confrelid as rel
          from pg_constraint f join busy b on b.rel = f.conrelid
         where f.contype = 'f')
    select coalesce(string_agg(format('%s on %s', i.indexrelid::regclass, i.indrelid::regclass), ', '
                               order by i.indexrelid::regclass::text), '')
      from pg_index i join pointed p on p.rel = i.indrelid
     where i.indisunique and not i.indisprimary and i.indpred is null and i.indexprs is null;
$$;

do $$
declare
    demo constant uuid := 'c0000000-0000-4000-8000-000000000001';
    r text;
begin
    r := pg_temp.keyed_unique_rules();
    perform pg_temp.check('unique names: none on a table the busy writers point at is part of its rows'' key',
        r = '', r);
    create unique index branch_name_probe_uq on "BRANCHES" (company_id, branch_name);
    alter table "CASH_REGISTERS" add constraint cash_registers_name_probe_uq unique (branch_id, cash_register_name);
    r := pg_temp.keyed_unique_rules();
    perform pg_temp.check('unique names: an index without its WHERE and a unique constraint are named',
        r = 'branch_name_probe_uq on "BRANCHES", cash_registers_name_probe_uq on "CASH_REGISTERS"', r);
    drop index branch_name_probe_uq;
    alter table "CASH_REGISTERS" drop constraint cash_registers_name_probe_uq;

    begin
        insert into "BRANCHES" (company_id, branch_name) values (demo, 'Casa central')
        on conflict (company_id, branch_name) do nothing;
        r := 'ok';
    exception when others then
        r := sqlstate;
    end;
    perform pg_temp.check('unique names: an on conflict without the WHERE finds no rule', r = '42P10', r);
    insert into "BRANCHES" (company_id, branch_name) values (demo, 'Casa central')
    on conflict (company_id, branch_name) where branch_name is not null do nothing;
    perform pg_temp.check('unique names: an on conflict with the WHERE finds the rule and adds no branch',
        (select count(*) from "BRANCHES" where company_id = demo and branch_name = 'Casa central') = 1, null);
end $$;

------------------------------------------------------------------------------------------
-- 8. Every table of the business schema says its step of the lock order as its rows are changed
--    or removed (97_row_steps.sql: a row trigger and a statement trigger), or is listed with its
--    reason (app.tables_without_row_step). Read from the catalogue, over every schema but the
--    system's and those of the stand-in's base (the hosted services' own, 00_base.sql): a table
--    with neither is named, a table listed that no longer exists, and a listed table that says a
--    step all the same. The file runs again to the same triggers, and puts them on a new table.
------------------------------------------------------------------------------------------
create function pg_temp.row_step_gaps() returns text
language sql as $$
    with tables as (
        select c.oid, format('%I.%I', n.nspname, c.relname) as name, n.nspname || '.' || c.relname as plain,
               (select count(*) from pg_trigger g
                 where g.tgrelid = c.oid and g.tgname in ('t00_lock_step', 't00_lock_unit')) as triggers
          from pg_class c join pg_namespace n on n.oid = c.relnamespace
         where c.relkind in ('r', 'p') and not c.relispartition
           and n.nspname not in ('pg_catalog', 'information_schema', 'auth', 'storage', 'stand_in', 'extensions')
           and n.nspname not like 'pg\_%'),
    listed as (select relation from app.tables_without_row_step())
    select coalesce(string_agg(gap, '; ' order by gap), '') from (
        select format('%s says no step and is not listed', t.name) as gap
          from tables t
         where t.triggers < 2 and not exists (select 1 from listed l where l.relation in (t.name, t.plain))
        union all
        select format('%s is listed but says a step', t.name)
          from tables t
         where t.triggers > 0 and exists (select 1 from listed l where l.relation in (t.name, t.plain))
        union all
        select format('%s is listed but no longer exists', l.relation)
          from listed l
         where not exists (select 1 from tables t where l.relation in (t.name, t.plain))) g;
$$;

create function pg_temp.row_step_triggers() returns text
language sql as $$
    select string_agg(pg_get_triggerdef(t.oid), E'\n' order by t.tgrelid::regclass::text, t.tgname)
      from pg_trigger t
     where t.tgname in ('t00_lock_step', 't00_lock_unit') and t.tgrelid::regclass::text not like 'app.probe%';
$$;

create temp table row_step_before as select pg_temp.row_step_triggers() as triggers;

do $$
declare
    r text := pg_temp.row_step_gaps();
begin
    perform pg_temp.check('row steps: every table says its step or is listed with its reason', r = '', r);
    perform pg_temp.check('row steps: the tables with a step of their own and those listed, as written',
        (select count(*) from pg_trigger where tgname = 't00_lock_step') > 30
        and not exists (select 1 from pg_trigger where tgname = 't00_lock_step' and tgrelid = 'app.counters'::regclass)
        and (select tgargs from pg_trigger where tgname = 't00_lock_step' and tgrelid = 'public."BRANCHES"'::regclass)
            = E'1\\000BRANCHES\\000branch_id\\000'::bytea
        and (select tgargs from pg_trigger where tgname = 't00_lock_step' and tgrelid = 'public."CLIENTS"'::regclass)
            = E'4\\000client\\000client_id\\000'::bytea, null);
    -- A new table of running totals, a table without a key, a listed table renamed away.
    create table app.probe_running_totals (branch_id uuid primary key, total numeric not null);
    create table app.probe_notes (note text);
    alter table app.figures_flag rename to probe_flag;
    r := pg_temp.row_step_gaps();
    perform pg_temp.check('row steps: a new table, one without a key and a listed table gone are named',
        r = 'app.figures_flag is listed but no longer exists; app.probe_flag says no step and is not listed; '
            'app.probe_notes says no step and is not listed; app.probe_running_totals says no step and is not listed', r);
end $$;

\ir ../../local_backend/sql/97_row_steps.sql

do $$
declare
    r text := pg_temp.row_step_gaps();
begin
    perform pg_temp.check('row steps: run again, the file puts its triggers on a new table with a key',
        r = 'app.figures_flag is listed but no longer exists; app.probe_flag says no step and is not listed; '
            'app.probe_notes says no step and is not listed', r);
    perform pg_temp.check('row steps: run again, the file leaves every other table''s triggers as they were',
        pg_temp.row_step_triggers() = (select triggers from row_step_before), null);
    perform pg_temp.check('row steps: the new table is step 1 under its key',
        (select tgargs from pg_trigger where tgname = 't00_lock_step' and tgrelid = 'app.probe_running_totals'::regclass)
            = E'1\\000app.probe_running_totals\\000branch_id\\000'::bytea, null);
    alter table app.probe_flag rename to figures_flag;
    drop table app.probe_running_totals, app.probe_notes;
end $$;

select check_name, detail from failures;
do $$
begin
    if exists (select 1 from failures) then
        raise exception '% schema check(s) failed', (select count(*) from failures);
    end if;
end $$;
rollback;
