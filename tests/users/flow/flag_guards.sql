-- What each permission flag guards on the stand-in. For every flag named in :'flags' (the
-- client's flag table, comma-separated) it runs that flag's guarded write twice as a user acting
-- with a role that holds every flag: once with only this flag off, once with it on. Each attempt
-- runs in a subtransaction that is rolled back, so the cases never see one another; the whole
-- script runs in one transaction that is rolled back too, in a company of its own.
--
-- Output, one line each:
--   columns|<the boolean columns of ROLE_PERMISSIONS, comma-separated, in table order>
--   <flag>|<result with the flag off>|<result with the flag on>
-- A result is "ok" or "<sqlstate> <message>"; a flag with no guarded write answers "none|none".
-- The invoice flag's write needs a paid order of a company set up for invoicing; the order here
-- is unpaid, so with the flag on the function gets past the permission check and stops at the
-- next rule ("Solo se facturan órdenes pagadas.").
\set ON_ERROR_STOP on
\pset pager off
\pset tuples_only on
\pset format unaligned
set client_min_messages = warning;
begin;

-- Runs one statement as the account p_user with the given headers, then undoes it.
create function pg_temp.attempt(p_user uuid, p_headers json, p_sql text) returns text
language plpgsql as $$
declare v_state text; v_message text;
begin
    begin
        -- Each attempt is a writer of its own: the lock order is checked from its first step, not
        -- from what the setting up of the cases took in this transaction.
        perform set_config('velmora.lock_step', '', true);
        perform set_config('velmora.lock_keys', '', true);
        perform set_config('velmora.lock_order', '', true);
        perform set_config('request.jwt.claims',
            json_build_object('sub', p_user, 'role', 'authenticated',
                              'email', (select email from auth.users where id = p_user))::text, true);
        perform set_config('request.headers', coalesce(p_headers, '{}'::json)::text, true);
        perform set_config('role', 'authenticated', true);
        execute p_sql;
        raise exception using errcode = 'VQ999', message = 'undo';
    exception when others then
        get stacked diagnostics v_state = returned_sqlstate, v_message = message_text;
        if v_state = 'VQ999' then
            return 'ok';
        end if;
        return v_state || ' ' || v_message;
    end;
end $$;

create temp table fx (
    owner uuid, member uuid, company uuid, branch uuid, acting uuid, spare_role uuid, spare_user_role uuid,
    method uuid, cash_method uuid, sector uuid, empty_sector uuid, register uuid, counted_register uuid, open_count uuid,
    shift uuid, category uuid, ord uuid);
grant all on fx to authenticated;

do $$
declare
    v fx;
    r text;
    v_role uuid;
begin
    -- A company of its own, registered as the product registers one.
    insert into auth.users (email, encrypted_password) values ('banderas@velmora.test', 'x') returning id into v.owner;
    r := pg_temp.attempt(v.owner, null, format($q$select fn_initial_setup('banderas@velmora.test', '1155559901',
        'Bruno', 'Banderas', 'Casa Banderas', %L, '', '55111222')$q$, v.owner));
    -- attempt undoes what it ran; this one is kept, so run it for real.
    perform set_config('request.jwt.claims', json_build_object('sub', v.owner, 'role', 'authenticated',
        'email', 'banderas@velmora.test')::text, true);
    perform set_config('role', 'authenticated', true);
    perform fn_initial_setup('banderas@velmora.test', '1155559901', 'Bruno', 'Banderas', 'Casa Banderas',
                             v.owner::text, '', '55111222');
    perform set_config('role', 'none', true);
    perform set_config('request.jwt.claims', '', true);

    select company_id into v.company from "COMPANIES" where company_name = 'Casa Banderas';
    select branch_id into v.branch from "BRANCHES" where company_id = v.company;

    -- The role under test: every flag on; each case turns one off.
    insert into "ROLES" (company_id, role_name) values (v.company, 'Todo') returning role_id into v_role;
    insert into "ROLE_PERMISSIONS" (role_id) values (v_role);
    insert into "USER_ROLES" (role_id, user_id, branch_id) values (v_role, v.owner, v.branch)
        returning user_role_id into v.acting;

    -- Rows the writes work on.
    insert into auth.users (email, encrypted_password) values ('socio.banderas@velmora.test', 'x') returning id into v.member;
    insert into "USERS" (user_id, user_name, user_surname, email) values (v.member, 'Sara', 'Socia', 'socio.banderas@velmora.test');
    insert into "ROLES" (company_id, role_name) values (v.company, 'De sobra') returning role_id into v.spare_role;
    insert into "ROLE_PERMISSIONS" (role_id) values (v.spare_role);
    insert into "ROLES" (company_id, role_name) values (v.company, 'Asignado') returning role_id into v_role;
    insert into "ROLE_PERMISSIONS" (role_id) values (v_role);
    insert into "USER_ROLES" (role_id, user_id, branch_id) values (v_role, v.member, v.branch)
        returning user_role_id into v.spare_user_role;
    insert into "PAYMENT_METHODS" (company_id, payment_method_name) values (v.company, 'Vale')
        returning payment_method_id into v.method;
    select payment_method_id into v.cash_method from "PAYMENT_METHODS" where company_id = v.company and is_cash and not is_change;
    insert into "SECTORS" (branch_id, sector_name) values (v.branch, 'Patio') returning sector_id into v.sector;
    insert into "SECTORS" (branch_id, sector_name) values (v.branch, 'Vacío') returning sector_id into v.empty_sector;
    insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name) values (v.sector, v.branch, 'Caja patio')
        returning cash_register_id into v.register;
    insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name) values (v.sector, v.branch, 'Caja barra')
        returning cash_register_id into v.counted_register;
    insert into "CASH_COUNTS" (cash_register_id, initial_amount, created_by, branch_id)
        values (v.counted_register, 0, v.acting, v.branch) returning cash_count_id into v.open_count;
    insert into "SHIFTS" (branch_id, shift_name) values (v.branch, 'Siesta') returning shift_id into v.shift;
    insert into "CATEGORIES" (branch_id, category_name) values (v.branch, 'Tapas') returning category_id into v.category;
    insert into "ORDERS" (cutlery, created_by, sector_id, branch_id) values (1, v.acting, v.sector, v.branch)
        returning order_id into v.ord;
    insert into fx select v.*;
end $$;

-- The write each flag guards, in SQL the way the request roles send it. The read flags guard no
-- write: the backend limits reads by company, not by these flags.
create temp table guards (flag text primary key, stmt text);
insert into guards values
 ('company_u', $q$update "COMPANIES" set description = 'x' where company_id = (select company from fx)$q$),
 ('branch_c', $q$insert into "BRANCHES" (company_id, branch_name, branch_number) select company, 'Otra', 7 from fx$q$),
 ('branch_u', $q$update "BRANCHES" set address = 'x' where branch_id = (select branch from fx)$q$),
 ('role_and_role_permissions_c', $q$select fn_create_or_update_role_and_role_permissions(p_company_id => (select company::text from fx), p_role_name => 'Nuevo', p_description => '', p_role_id => 'null')$q$),
 ('role_and_role_permissions_u', $q$select fn_create_or_update_role_and_role_permissions(p_company_id => (select company::text from fx), p_role_name => 'Cambiado', p_description => '', p_role_id => (select spare_role::text from fx))$q$),
 ('role_and_role_permissions_d', $q$delete from "ROLES" where role_id = (select spare_role from fx)$q$),
 ('invite_user', $q$insert into "INVITED_USERS" (branch_id, role_id, company_id, invited_user_name, invited_user_surname, invited_user_email) select branch, spare_role, company, 'Ana', 'Nueva', 'ana.nueva@velmora.test' from fx$q$),
 ('user_role_c', $q$insert into "USER_ROLES" (role_id, user_id, branch_id) select spare_role, member, branch from fx$q$),
 ('user_role_d', $q$delete from "USER_ROLES" where user_role_id = (select spare_user_role from fx)$q$),
 ('payment_method_c', $q$insert into "PAYMENT_METHODS" (company_id, payment_method_name) select company, 'Cheque' from fx$q$),
 ('payment_method_u', $q$update "PAYMENT_METHODS" set description = 'x' where payment_method_id = (select method from fx)$q$),
 ('payment_method_d', $q$delete from "PAYMENT_METHODS" where payment_method_id = (select method from fx)$q$),
 ('delete_sales', $q$select fn_delete_data(1, (select branch::text from fx), '')$q$),
 ('delete_menu_management', $q$select fn_delete_data(2, (select branch::text from fx), '')$q$),
 ('delete_branch', $q$select fn_delete_data(3, (select branch::text from fx), '')$q$),
 ('reset_company_data', $q$select fn_delete_data(4, '', (select company::text from fx))$q$),
 ('menu_c', $q$insert into "CATEGORIES" (branch_id, category_name) select branch, 'Postres' from fx$q$),
 ('menu_u', $q$update "CATEGORIES" set description = 'x' where category_id = (select category from fx)$q$),
 ('menu_d', $q$delete from "CATEGORIES" where category_id = (select category from fx)$q$),
 ('sectors_and_tables_c', $q$insert into "SECTORS" (branch_id, sector_name) select branch, 'Jardín' from fx$q$),
 ('sectors_and_tables_u', $q$update "SECTORS" set description = 'x' where sector_id = (select sector from fx)$q$),
 ('sectors_and_tables_d', $q$delete from "SECTORS" where sector_id = (select empty_sector from fx)$q$),
 ('cash_register_c', $q$insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name) select sector, branch, 'Caja nueva' from fx$q$),
 ('cash_register_u', $q$update "CASH_REGISTERS" set description = 'x' where cash_register_id = (select register from fx)$q$),
 ('cash_register_d', $q$delete from "CASH_REGISTERS" where cash_register_id = (select register from fx)$q$),
 ('shift_c', $q$insert into "SHIFTS" (branch_id, shift_name) select branch, 'Trasnoche' from fx$q$),
 ('shift_u', $q$update "SHIFTS" set description = 'x' where shift_id = (select shift from fx)$q$),
 ('shift_d', $q$delete from "SHIFTS" where shift_id = (select shift from fx)$q$),
 ('read_metrics', $q$select fn_metrics((select branch::text from fx), 'lifetime', '04/04/1998', '04/04/1998')$q$),
 ('read_all_orders', null),
 ('read_my_orders', null),
 ('order_c', $q$insert into "ORDERS" (cutlery, sector_id, branch_id) select 2, sector, branch from fx$q$),
 ('order_u', $q$update "ORDERS" set order_comment = 'x' where order_id = (select ord from fx)$q$),
 ('order_d', $q$update "ORDERS" set order_is_canceled = true where order_id = (select ord from fx)$q$),
 ('read_all_cash_register_movements', null),
 ('read_my_cash_register_movements', null),
 ('create_cash_register_movement', $q$insert into "CASH_REGISTER_MOVEMENTS" (cash_register_id, payment_method_id, cash_register_movement_amount, branch_id) select counted_register, cash_method, 100, branch from fx$q$),
 ('cash_count_r', null),
 ('cash_count_c', $q$insert into "CASH_COUNTS" (cash_register_id, initial_amount) select register, 0 from fx$q$),
 ('close_cash_count', $q$select fn_close_cash_count('[]'::json, '', '', (select open_count::text from fx), (select total_system from "CASH_COUNTS" where cash_count_id = (select open_count from fx)))$q$),
 ('cash_count_d', $q$delete from "CASH_COUNTS" where cash_count_id = (select open_count from fx)$q$),
 ('manage_invoices', $q$select fn_create_arg_invoice(11, 1, 99, 0, (select ord::text from fx))$q$);

select 'columns|' || string_agg(column_name, ',' order by ordinal_position)
  from information_schema.columns
 where table_schema = 'public' and table_name = 'ROLE_PERMISSIONS' and data_type = 'boolean';

create function pg_temp.run_flag(p_flag text) returns text
language plpgsql as $$
declare
    g guards;
    f fx;
    v_off text;
    v_on text;
    v_role uuid;
begin
    select * into f from fx;
    select * into g from guards where flag = p_flag;
    if not found then
        return p_flag || '|unknown|unknown';
    end if;
    if g.stmt is null then
        return p_flag || '|none|none';
    end if;
    select role_id into v_role from "USER_ROLES" where user_role_id = f.acting;
    execute format('update "ROLE_PERMISSIONS" set %s where role_id = %L',
                   (select string_agg(format('%I = true', column_name), ', ')
                      from information_schema.columns
                     where table_schema = 'public' and table_name = 'ROLE_PERMISSIONS' and data_type = 'boolean'),
                   v_role);
    execute format('update "ROLE_PERMISSIONS" set %I = false where role_id = %L', p_flag, v_role);
    v_off := pg_temp.attempt(f.owner, json_build_object('user_role_id', f.acting, 'deleted_by', f.acting), g.stmt);
    execute format('update "ROLE_PERMISSIONS" set %I = true where role_id = %L', p_flag, v_role);
    v_on := pg_temp.attempt(f.owner, json_build_object('user_role_id', f.acting, 'deleted_by', f.acting), g.stmt);
    return p_flag || '|' || v_off || '|' || v_on;
end $$;

select pg_temp.run_flag(trim(f)) from unnest(string_to_array(:'flags', ',')) with ordinality as t(f, i) order by i;

rollback;
