-- Row triggers: scope of a row, permission guard, numbering, totals, cache stamps.
-- Trigger names sort in the order they must run: t10 fill, t20 guard, t30 rules, t40 number (before);
-- t80 follow-ups, t90 stamps (after).

------------------------------------------------------------------------------------------
-- Scope: the branch and company a row belongs to
------------------------------------------------------------------------------------------

create or replace function app.row_scope(p_table text, r jsonb, out branch_id uuid, out company_id uuid)
language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
    case p_table
    when 'COMPANIES' then
        company_id := (r ->> 'company_id')::uuid;
    when 'ROLES', 'PAYMENT_METHODS', 'CLIENTS', 'BALANCE_HISTORY', 'INVITED_USERS', 'BRANCHES' then
        company_id := (r ->> 'company_id')::uuid;
        if p_table in ('INVITED_USERS', 'BRANCHES') then branch_id := (r ->> 'branch_id')::uuid; end if;
    when 'ROLE_PERMISSIONS' then
        select ro.company_id into company_id from "ROLES" ro where ro.role_id = (r ->> 'role_id')::uuid;
    when 'TABLES' then
        select s.branch_id into branch_id from "SECTORS" s where s.sector_id = (r ->> 'sector_id')::uuid;
    when 'SUBCATEGORIES' then
        select c.branch_id into branch_id from "CATEGORIES" c where c.category_id = (r ->> 'category_id')::uuid;
    when 'PRODUCT_VARIANTS' then
        select p.branch_id into branch_id from "PRODUCTS" p where p.product_id = (r ->> 'product_id')::uuid;
    when 'PRODUCT_VARIANT_HISTORY' then
        select p.branch_id into branch_id from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id)
         where v.product_variant_id = (r ->> 'product_variant_id')::uuid;
    when 'SUB_ORDERS', 'ORDER_PAYMENT_METHODS' then
        select o.branch_id into branch_id from "ORDERS" o where o.order_id = (r ->> 'order_id')::uuid;
    when 'SUB_ORDER_ITEMS' then
        select o.branch_id into branch_id from "SUB_ORDERS" so join "ORDERS" o using (order_id)
         where so.sub_order_id = (r ->> 'sub_order_id')::uuid;
    when 'CASH_COUNT_PAYMENT_METHODS' then
        select c.branch_id into branch_id from "CASH_COUNTS" c where c.cash_count_id = (r ->> 'cash_count_id')::uuid;
    when 'USERS' then
        null;
    else
        branch_id := (r ->> 'branch_id')::uuid;
    end case;
    if company_id is null and branch_id is not null then
        company_id := app.branch_company(branch_id);
    end if;
end $$;

-- Tables whose rows belong to the company as a whole; the acting role may be held in any of
-- its branches. Every other table belongs to one branch, and the role must be held there.
create or replace function app.company_level(p_table text) returns boolean
language sql immutable as $$
    select p_table in ('COMPANIES', 'BRANCHES', 'ROLES', 'ROLE_PERMISSIONS', 'PAYMENT_METHODS',
                       'USER_ROLES', 'INVITED_USERS', 'CLIENTS', 'BALANCE_HISTORY');
$$;

------------------------------------------------------------------------------------------
-- Permission guard
------------------------------------------------------------------------------------------

-- Arguments: insert flag, insert action, update flag, update action, delete flag, delete
-- action. A flag of '-' means the client may not do that at all on this table.
create or replace function app.guard() returns trigger
language plpgsql as $$
declare
    v_flag   text;
    v_action text;
    v_row    jsonb;
    v_scope  record;
    v_role   uuid;
    v_claim  text;
begin
    if app.trusted() then
        return coalesce(new, old);
    end if;
    if tg_op = 'INSERT' then
        v_flag := tg_argv[0]; v_action := tg_argv[1]; v_row := to_jsonb(new);
    elsif tg_op = 'UPDATE' then
        v_flag := tg_argv[2]; v_action := tg_argv[3]; v_row := to_jsonb(new);
    else
        v_flag := tg_argv[4]; v_action := tg_argv[5]; v_row := to_jsonb(old);
    end if;
    if v_flag = '-' then
        raise exception 'Esta acción no está permitida.';
    end if;
    -- Cancelling a whole order is the order-deletion right, any other change the edit right.
    if tg_table_name = 'ORDERS' and tg_op = 'UPDATE' then
        if new.order_is_canceled and not old.order_is_canceled then
            v_flag := 'order_d'; v_action := 'cancelar órdenes';
        end if;
    end if;
    -- The role removal names its acting role in the deleted_by header.
    if tg_table_name = 'USER_ROLES' and tg_op = 'DELETE' then
        v_claim := nullif(app.header('deleted_by'), '');
    end if;

    v_scope := app.row_scope(tg_table_name, v_row);
    if v_scope.company_id is null then
        raise exception 'Los datos indicados no existen o no tienes acceso a ellos.';
    end if;
    if app.company_level(tg_table_name) then
        v_role := app.require(v_flag, null, v_scope.company_id, v_action, v_claim);
    else
        v_role := app.require(v_flag, v_scope.branch_id, null, v_action, v_claim);
    end if;

    -- An update must not move a row into another branch or company either.
    if tg_op = 'UPDATE' then
        if (app.row_scope(tg_table_name, to_jsonb(old))).company_id is distinct from v_scope.company_id
           or (not app.company_level(tg_table_name)
               and (app.row_scope(tg_table_name, to_jsonb(old))).branch_id is distinct from v_scope.branch_id) then
            raise exception 'Los datos no pueden pasar a otra sucursal o empresa.';
        end if;
    end if;

    -- The creator recorded on a row is the verified acting role.
    if tg_op = 'INSERT' and v_row ? 'created_by' then
        if v_row ->> 'created_by' is null then
            new := jsonb_populate_record(new, jsonb_build_object('created_by', v_role));
        elsif (v_row ->> 'created_by')::uuid <> v_role then
            raise exception 'El creador indicado no coincide con el rol con el que actúas.';
        end if;
    end if;
    return coalesce(new, old);
end $$;

create or replace function app.install_guard(p_table text, variadic p_args text[]) returns void
language plpgsql as $$
begin
    execute format('create trigger t20_guard before insert or update or delete on public.%I
                    for each row execute function app.guard(%s)',
                   p_table, (select string_agg(quote_literal(a), ', ') from unnest(p_args) a));
end $$;

do $$ begin
    perform app.install_guard('COMPANIES', '-', '', 'company_u', 'modificar los datos de la empresa', '-', '');
    perform app.install_guard('BRANCHES', 'branch_c', 'crear sucursales', 'branch_u', 'modificar sucursales', '-', '');
    perform app.install_guard('ROLES', '-', '', '-', '', 'role_and_role_permissions_d', 'eliminar roles');
    perform app.install_guard('USER_ROLES', 'user_role_c', 'asignar roles a usuarios', '-', '', 'user_role_d', 'quitar roles a usuarios');
    perform app.install_guard('INVITED_USERS', 'invite_user', 'invitar usuarios', '-', '', 'invite_user', 'eliminar invitaciones');
    perform app.install_guard('PAYMENT_METHODS', 'payment_method_c', 'crear métodos de pago', 'payment_method_u', 'modificar métodos de pago', 'payment_method_d', 'eliminar métodos de pago');
    perform app.install_guard('SHIFTS', 'shift_c', 'crear turnos', 'shift_u', 'modificar turnos', 'shift_d', 'eliminar turnos');
    perform app.install_guard('SECTORS', 'sectors_and_tables_c', 'crear sectores y mesas', 'sectors_and_tables_u', 'modificar sectores y mesas', 'sectors_and_tables_d', 'eliminar sectores y mesas');
    perform app.install_guard('TABLES', 'sectors_and_tables_c', 'crear sectores y mesas', 'sectors_and_tables_u', 'modificar sectores y mesas', 'sectors_and_tables_d', 'eliminar sectores y mesas');
    perform app.install_guard('CASH_REGISTERS', 'cash_register_c', 'crear cajas', 'cash_register_u', 'modificar cajas', 'cash_register_d', 'eliminar cajas');
    perform app.install_guard('CATEGORIES', 'menu_c', 'crear elementos del menú', 'menu_u', 'modificar el menú', 'menu_d', 'eliminar elementos del menú');
    perform app.install_guard('SUBCATEGORIES', 'menu_c', 'crear elementos del menú', 'menu_u', 'modificar el menú', 'menu_d', 'eliminar elementos del menú');
    perform app.install_guard('PRODUCTS', 'menu_c', 'crear elementos del menú', 'menu_u', 'modificar el menú', 'menu_d', 'eliminar elementos del menú');
    perform app.install_guard('PRODUCT_VARIANTS', 'menu_c', 'crear elementos del menú', 'menu_u', 'modificar el menú', 'menu_d', 'eliminar elementos del menú');
    perform app.install_guard('ORDERS', 'order_c', 'crear órdenes', 'order_u', 'modificar órdenes', 'order_d', 'eliminar órdenes');
    perform app.install_guard('SUB_ORDERS', '-', '', 'order_u', 'modificar órdenes', '-', '');
    perform app.install_guard('SUB_ORDER_ITEMS', '-', '', 'order_u', 'modificar órdenes', '-', '');
    perform app.install_guard('CASH_COUNTS', 'cash_count_c', 'abrir arqueos de caja', '-', '', 'cash_count_d', 'eliminar arqueos de caja');
    perform app.install_guard('CASH_REGISTER_MOVEMENTS', 'create_cash_register_movement', 'registrar movimientos de caja', '-', '', '-', '');
end $$;

-- A change or removal sent by a client that matched no row did nothing: the row does not
-- exist, or it belongs to a company the caller cannot see. The client must not take that for a
-- done write, so it is refused like any other. Rows of other companies stay invisible: the
-- answer is the same whether such a row exists or not, so a filter learns nothing about them.
-- Only the statement the request itself made counts (the table its path names, the kind of
-- change its method asks for): a cascade that finds nothing to do fires this trigger at the end
-- of the request's statement too, as the caller.
create or replace function app.refuse_unmatched() returns trigger
language plpgsql as $$
begin
    if app.trusted()
       or regexp_replace(coalesce(current_setting('request.path', true), ''), '^.*/', '') <> tg_table_name
       or coalesce(current_setting('request.method', true), '') <> (case tg_op when 'UPDATE' then 'PATCH' else 'DELETE' end) then
        return null;
    end if;
    if not exists (select 1 from touched) then
        raise exception 'Los datos indicados no existen o no tienes acceso a ellos.';
    end if;
    return null;
end $$;
-- It is put on every table a client may change or remove rows of, once every grant is made
-- (98_unmatched_writes.sql).

------------------------------------------------------------------------------------------
-- Filling and numbering
------------------------------------------------------------------------------------------

-- The turn of a sector's table numbers, held to the end of the transaction: whoever writes a
-- table's number in the sector (a new table, numbered or not, or a table given another number or
-- moved into the sector) takes it after the table's row and before its number meets the unique
-- key. Two tables given each other's numbers at once each held their own row and waited in the
-- unique key for the other's, crosswise; now the second waits for the first's turn, and then
-- finds the number taken and is refused in words (table_number_uq).
-- The turns of one transaction are taken in key order (app.turn_in_key_order): a list of new
-- tables takes those of the sectors the interface says it names before its first row
-- (app.list_sector_turns), and a turn of a sector before one the transaction holds (a list whose
-- sectors nothing named, as through an interface that does not say, or a statement that renumbers
-- tables of several sectors) is taken only when it can be at once, refused in words otherwise: two
-- lists of tables of sectors [A, B] and [B, A] each held its first sector's turn and waited for
-- the other's.
create or replace function app.take_table_number_turn(p_sector uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if not app.turn_in_key_order(6, 'number:table:' || p_sector, 'TABLE_NUMBERS', p_sector) then
        raise exception 'Otra persona está creando o numerando mesas en uno de los sectores; vuelve a intentar guardar las mesas en unos segundos.';
    end if;
end $$;

create or replace function app.table_number_turn() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.take_table_number_turn(new.sector_id);
    return new;
end $$;

create or replace function app.fill() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare v_branch uuid;
begin
    case tg_table_name
    when 'ORDERS' then
        -- The client sends null for a number it does not have.
        new.discount_balance := coalesce(new.discount_balance, 0);
        new.discount_amount := coalesce(new.discount_amount, 0);
        new.discount_percentage := coalesce(new.discount_percentage, 0);
        if tg_op = 'INSERT' then
            new.cutlery := coalesce(new.cutlery, 1);
        else
            new.cutlery := coalesce(new.cutlery, old.cutlery);
        end if;
    when 'CATEGORIES', 'SUBCATEGORIES' then
        new.is_active := coalesce(new.is_active, true);
    when 'SUB_ORDERS' then
        new.sub_order_number := app.next_number(new.order_id, 'sub_order');
    when 'CASH_COUNTS' then
        select branch_id into v_branch from "CASH_REGISTERS" where cash_register_id = new.cash_register_id;
        if v_branch is null then
            raise exception 'La caja indicada no existe.';
        end if;
        new.branch_id := v_branch;
        if new.initial_amount < 0 then
            raise exception 'El importe inicial no puede ser negativo.';
        end if;
        new.cash_count_number := app.next_number(v_branch, 'cash_count');
    when 'CASH_REGISTER_MOVEMENTS' then
        if new.cash_register_movement_amount is null then
            raise exception 'El importe del movimiento es obligatorio.';
        end if;
        if new.cash_register_movement_amount = 0 then
            raise exception 'El importe del movimiento debe ser distinto de cero.';
        end if;
        -- The count's turn held, so that a count being closed takes no movement meanwhile; taken
        -- before the branch's next number, as a sale takes its count's turn before its order's
        -- number, so that a movement that waits for its register's count (being closed, or a
        -- sale's commit writing it) holds up no other register's movements. A row after the
        -- first of a list holds a number already, and does not wait for a turn.
        new.cash_count_id := app.lock_open_count(
            new.cash_register_id, coalesce(current_setting('velmora.movement_numbered', true), '') <> 'on');
        new.cash_register_movement_number := app.next_number(new.branch_id, 'movement');
        perform set_config('velmora.movement_numbered', 'on', true);
    when 'BALANCE_HISTORY' then
        new.balance_history_number := app.next_number(new.company_id, 'balance');
    when 'TABLES' then
        -- The sector's turn for its tables' numbers (a number of the lock order's step 6), also
        -- for a number sent (app.take_table_number_turn).
        perform app.take_table_number_turn(new.sector_id);
        if new.table_number is null then
            select coalesce(max(table_number), 0) + 1 into new.table_number
              from "TABLES" where sector_id = new.sector_id;
        end if;
    when 'COMPANIES' then
        -- Kept by its digits, as it is unique and numbers the invoices (app.tax_number_key).
        new.tax_identification := app.tax_number_key(new.tax_identification);
        new.first_time_bonus := coalesce(new.first_time_bonus, false);
        new.first_time_bonus_amount := coalesce(new.first_time_bonus_amount, 0);
        new.cashback_per_order := coalesce(new.cashback_per_order, false);
        new.cashback_percentage := coalesce(new.cashback_percentage, 0);
        new.time_to_redeem := coalesce(new.time_to_redeem, 60);
        new.redemption_limit_per_day := coalesce(new.redemption_limit_per_day, 1);
        if new.cashback_percentage not between 0 and 1 then
            raise exception 'El porcentaje de cashback debe estar entre 0 %% y 100 %%.';
        end if;
        if new.first_time_bonus_amount < 0 or new.time_to_redeem < 0 or new.redemption_limit_per_day < 0 then
            raise exception 'Los valores del programa de fidelización no pueden ser negativos.';
        end if;
    when 'INVITED_USERS' then
        new.invited_user_email := auth.email_key(new.invited_user_email);
        new.invited_user_national_identity_number := nullif(btrim(new.invited_user_national_identity_number), '');
    when 'USERS' then
        new.national_identity_number := nullif(btrim(new.national_identity_number), '');
    else
        null;
    end case;
    return new;
end $$;

create trigger t10_fill before insert or update on public."ORDERS" for each row execute function app.fill();

-- A new order's number: the branch's next, held until this transaction ends, every other new
-- order of the branch waiting for it meanwhile. So it is taken last, once the row has passed its
-- guard and rules (which only read), and a row that is refused takes none; a simple sale takes it
-- itself as its own last step (fn_create_order_simple), so that the rest of the sale holds nobody
-- up.
-- From then on the transaction holds a number of the lock order's step 6, after which it takes a
-- table's turn (step 2) only when it can at once (app.lock_table_turn).
create or replace function app.number_order() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if coalesce(current_setting('app.order_numbered_last', true), '') <> 'on' then
        new.order_number := app.next_number(new.branch_id, 'order');
        perform set_config('velmora.order_numbered', 'on', true);
    end if;
    return new;
end $$;

create trigger t40_number before insert on public."ORDERS" for each row execute function app.number_order();
create trigger t10_fill before insert or update on public."CATEGORIES" for each row execute function app.fill();
create trigger t10_fill before insert or update on public."SUBCATEGORIES" for each row execute function app.fill();
create trigger t10_fill before insert on public."SUB_ORDERS" for each row execute function app.fill();
create trigger t10_fill before insert on public."CASH_COUNTS" for each row execute function app.fill();
create trigger t10_fill before insert on public."CASH_REGISTER_MOVEMENTS" for each row execute function app.fill();
create trigger t10_fill before insert on public."BALANCE_HISTORY" for each row execute function app.fill();
create trigger t10_fill before insert on public."TABLES" for each row execute function app.fill();
create trigger t11_number_turn before update on public."TABLES" for each row
    when (new.table_number is distinct from old.table_number or new.sector_id is distinct from old.sector_id)
    execute function app.table_number_turn();
create trigger t10_fill before insert or update on public."COMPANIES" for each row execute function app.fill();
create trigger t10_fill before insert or update on public."INVITED_USERS" for each row execute function app.fill();
create trigger t10_fill before insert or update on public."USERS" for each row execute function app.fill();

------------------------------------------------------------------------------------------
-- Consistency: identifiers a row points to must belong to the same branch or company
------------------------------------------------------------------------------------------

create or replace function app.same_company(p_company uuid, p_other uuid, p_what text) returns void
language plpgsql as $$
begin
    if p_other is not null and p_other is distinct from p_company then
        raise exception '% no pertenece a esta empresa.', p_what;
    end if;
end $$;

create or replace function app.same_branch(p_branch uuid, p_other uuid, p_what text) returns void
language plpgsql as $$
begin
    if p_other is not null and p_other is distinct from p_branch then
        raise exception '% no pertenece a esta sucursal.', p_what;
    end if;
end $$;

-- Lookups for the rules below, which run with the caller's rights and must see past the
-- caller's row visibility to compare identifiers.
create or replace function app.lookup(p_table text, p_key uuid, p_column text) returns text
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare v text;
begin
    execute format('select %I::text from public.%I where %I = $1', p_column, p_table,
                   case p_table when 'SECTORS' then 'sector_id' when 'TABLES' then 'table_id'
                                when 'CLIENTS' then 'client_id' when 'USER_ROLES' then 'user_role_id'
                                when 'CASH_REGISTERS' then 'cash_register_id'
                                when 'PAYMENT_METHODS' then 'payment_method_id'
                                when 'CATEGORIES' then 'category_id' when 'SUBCATEGORIES' then 'subcategory_id'
                                when 'ROLES' then 'role_id'
                                when 'PRODUCT_VARIANTS' then 'product_variant_id'
                                when 'ORDERS' then 'order_id' when 'SUB_ORDERS' then 'sub_order_id' end)
      into v using p_key;
    return v;
end $$;

-- Row locks taken by the rules of client writes (which run with the caller's rights), held to
-- the end of the transaction. No key update: rows pointing at the locked one keep their
-- key-share locks.
create or replace function app.lock_order(p_order uuid) returns "ORDERS"
language sql security definer set search_path = public, pg_temp as $$
    select app.lock_step(1, 'order:' || p_order);
    select * from "ORDERS" where order_id = p_order for no key update;
$$;

-- Locks a sub-order and answers its order.
create or replace function app.lock_sub_order(p_sub_order uuid) returns uuid
language sql security definer set search_path = public, pg_temp as $$
    select app.lock_step(1, 'sub_order:' || p_sub_order);
    select order_id from "SUB_ORDERS" where sub_order_id = p_sub_order for no key update;
$$;

create or replace function app.table_busy(p_table uuid, p_except uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from "ORDERS" where table_id = p_table and order_id <> p_except
                      and paid_at is null and not order_is_canceled);
$$;

-- The turn of a table for its running order, held to the end of the transaction. Whoever makes an
-- order running on a table (opens it there, moves it there, or makes a paid or cancelled order
-- running again) takes it before looking for the table's running order, so that of two such
-- writers the second waits until the first has ended and then sees what it committed. An advisory
-- lock rather than the table's row: a table's deletion takes its row and then clears its orders'
-- table, which a writer holding one of those orders would meet crosswise.
-- A writer that holds a new order's number already (a row of a list of new orders after its first,
-- when nothing took the list's tables' turns before its rows: app.list_table_turns) must not wait
-- for a table's turn, which a waiter opening an order there may hold while she waits for that
-- number: it takes the turn only when it can at once (as when it holds it already), and is
-- refused in words otherwise.
create or replace function app.lock_table_turn(p_table uuid) returns void
language plpgsql as $$
begin
    if coalesce(current_setting('velmora.order_numbered', true), '') = 'on' then
        if not app.advisory_turn('TABLES', p_table, true, false) then
            raise exception 'Otra persona está abriendo una orden en una de las mesas; vuelve a intentar crear las órdenes en unos segundos.';
        end if;
        return;
    end if;
    perform app.lock_step(2, 'table:' || p_table);
    perform app.advisory_turn('TABLES', p_table, true);
end $$;

-- The keys of a kind that the interface says the rows of a list name: a setting it sets for a POST
-- whose body is a list of two rows or more (this stand-in's gateway sets `request.table_ids` and
-- `request.sector_ids`, a JSON array of the rows' values), those of p_table's rows the caller can
-- see, in key order. None for a statement that is not the request's own (the table its path names,
-- p_statement_table, a POST), nor where the interface does not say (a hosted one) or the list is
-- the owner's own statement. A trigger of the statement cannot see its rows, so a list takes the
-- turns its rows stand for by these before its first row.
create or replace function app.listed_keys(p_setting text, p_statement_table text, p_table text, p_column text)
returns setof uuid
language plpgsql stable as $$
declare
    v_named text := nullif(current_setting(p_setting, true), '');
begin
    if v_named is null or app.trusted()
       or coalesce(current_setting('request.method', true), '') <> 'POST'
       or regexp_replace(coalesce(current_setting('request.path', true), ''), '^.*/', '') <> p_statement_table then
        return;
    end if;
    return query execute format(
        'select t.%1$I from public.%2$I t where t.%1$I in (select app.to_uuid(v) from json_array_elements_text($1::json) v) order by t.%1$I',
        p_column, p_table) using v_named;
end $$;

-- A list of new orders in one request (up to ten, 83_request_rows.sql) takes the turns of all the
-- tables its rows name, in key order, before its first row is written: each row takes the branch's
-- order number as it is written (t40_number, step 6 of the lock order), and a later row's table
-- turn (step 2) would come after it. Where nothing names the tables (app.listed_keys), each row
-- takes its table's turn as it comes, and a row after the first that finds it taken is refused in
-- words (app.lock_table_turn): the list never waits holding a number.
create or replace function app.list_table_turns() returns trigger
language plpgsql as $$
declare
    v_table uuid;
begin
    for v_table in select app.listed_keys('request.table_ids', tg_table_name, 'TABLES', 'table_id') loop
        perform app.lock_table_turn(v_table);
    end loop;
    return null;
end $$;

-- A list of new tables in one request (up to ten, 83_request_rows.sql) takes the table-number turns
-- of all the sectors its rows name, in key order, before its first row takes one (t10_fill): a row
-- takes its sector's turn as it is written, and two lists of sectors [A, B] and [B, A] met
-- crosswise. Where nothing names the sectors (app.listed_keys), a row takes a sector's turn before
-- one it holds only when it can at once (app.take_table_number_turn).
create or replace function app.list_sector_turns() returns trigger
language plpgsql as $$
declare
    v_sector uuid;
begin
    for v_sector in select app.listed_keys('request.sector_ids', tg_table_name, 'SECTORS', 'sector_id') loop
        perform app.take_table_number_turn(v_sector);
    end loop;
    return null;
end $$;

create or replace function app.open_count_exists(p_register uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from "CASH_COUNTS" where cash_register_id = p_register and closed_at is null);
$$;

-- Business rules of client writes. Runs with the caller's rights so that app.trusted()
-- tells a client request from the inner writes of a server function.
create or replace function app.rules() returns trigger
language plpgsql as $$
declare
    v_order    uuid;
    v_any      uuid;
    v_locked   "ORDERS";
    v_subtotal numeric;
begin
    case tg_table_name
    when 'ORDERS' then
        if tg_op = 'UPDATE' and not app.trusted() then
            if old.paid_at is not null then
                raise exception 'La orden ya fue pagada y no puede modificarse.';
            end if;
            if old.order_is_canceled then
                raise exception 'La orden está cancelada y no puede modificarse.';
            end if;
        end if;
        if tg_op = 'INSERT' or new.sector_id is distinct from old.sector_id then
            perform app.same_branch(new.branch_id, app.lookup('SECTORS', new.sector_id, 'branch_id')::uuid, 'El sector');
        end if;
        if new.table_id is not null and (tg_op = 'INSERT' or new.table_id is distinct from old.table_id) then
            if app.lookup('TABLES', new.table_id, 'sector_id')::uuid is distinct from new.sector_id then
                raise exception 'La mesa no pertenece al sector de la orden.';
            end if;
        end if;
        -- The table map shows one running order per table: an order that becomes running on a
        -- table (new there, moved there, or no longer paid or cancelled) takes the table's turn,
        -- and then reads the table's running orders afresh (this statement's snapshot is taken
        -- once the turn is granted), so that a writer that had the turn first and committed is
        -- seen. The unique index orders_running_table_uq keeps the rule where a snapshot is older.
        if new.table_id is not null and new.paid_at is null and not new.order_is_canceled
           and (tg_op = 'INSERT' or new.table_id is distinct from old.table_id
                or old.paid_at is not null or old.order_is_canceled) then
            perform app.lock_table_turn(new.table_id);
            if app.table_busy(new.table_id, new.order_id) then
                raise exception 'La mesa ya tiene una orden en curso.';
            end if;
        end if;
        if new.discount_amount < 0 or new.discount_balance < 0 then
            raise exception 'Los descuentos no pueden ser negativos.';
        end if;
        if new.discount_percentage not between 0 and 100 then
            raise exception 'El porcentaje de descuento debe estar entre 0 y 100.';
        end if;
        if new.client_id is not null and (tg_op = 'INSERT' or new.client_id is distinct from old.client_id) then
            perform app.same_company(app.branch_company(new.branch_id),
                                     app.lookup('CLIENTS', new.client_id, 'company_id')::uuid, 'El cliente');
        end if;
        if not app.trusted() and new.created_by is not null then
            perform app.same_branch(new.branch_id, app.lookup('USER_ROLES', new.created_by, 'branch_id')::uuid, 'El rol creador');
        end if;
        -- Redeeming balance needs a client who has it; it leaves the ledger when the order is paid.
        if not app.trusted() and new.discount_balance > 0
           and (tg_op = 'INSERT' or new.discount_balance is distinct from old.discount_balance
                or new.client_id is distinct from old.client_id) then
            if new.client_id is null then
                raise exception 'Para canjear saldo hay que elegir un cliente.';
            end if;
            if app.client_balance(new.client_id, app.branch_company(new.branch_id)) < new.discount_balance then
                raise exception 'El cliente no tiene saldo suficiente para el canje.';
            end if;
        end if;
        -- Totals follow the subtotal and the three discounts.
        new.discount_percentage_amount := round(new.order_subtotal * new.discount_percentage / 100, 2);
        new.total := greatest(0, new.order_subtotal - new.discount_amount - new.discount_balance
                                  - new.discount_percentage_amount);
        -- Redeemed balance leaves the ledger when the order is paid, so it may discount no more
        -- than what the other discounts leave of the subtotal; also when items are cancelled.
        if new.discount_balance > greatest(0, new.order_subtotal - new.discount_amount
                                              - new.discount_percentage_amount) then
            raise exception 'El saldo a canjear supera el importe de la orden.';
        end if;
    when 'SUB_ORDERS', 'SUB_ORDER_ITEMS' then
        if not app.trusted() then
            -- The order is locked before its state is read, so that a cancellation and the
            -- payment of the order take turns. Locks go item, sub-order, order, the order in
            -- which the recount of the totals takes them too.
            if tg_table_name = 'SUB_ORDERS' then
                v_order := new.order_id;
            else
                v_order := app.lock_sub_order(new.sub_order_id);
            end if;
            v_locked := app.lock_order(v_order);
            if v_locked.paid_at is not null then
                raise exception 'La orden ya fue pagada y no puede modificarse.';
            end if;
            if v_locked.order_is_canceled then
                raise exception 'La orden está cancelada y no puede modificarse.';
            end if;
        end if;
        if tg_table_name = 'SUB_ORDER_ITEMS' and tg_op = 'INSERT' then
            v_subtotal := round(app.lookup('PRODUCT_VARIANTS', new.product_variant_id, 'price')::numeric
                                * new.quantity, 2);
            perform app.check_money_bound(v_subtotal,
                                          format('El subtotal de %s × «%s»', new.quantity,
                                                 app.lookup('PRODUCT_VARIANTS', new.product_variant_id,
                                                            'product_variant_name')));
            new.sub_order_item_subtotal := v_subtotal;
        end if;
    when 'CASH_REGISTERS' then
        perform app.same_branch(new.branch_id, app.lookup('SECTORS', new.sector_id, 'branch_id')::uuid, 'El sector');
    when 'CASH_REGISTER_MOVEMENTS' then
        perform app.same_branch(new.branch_id, app.lookup('CASH_REGISTERS', new.cash_register_id, 'branch_id')::uuid, 'La caja');
        perform app.same_company(app.branch_company(new.branch_id),
                                 app.lookup('PAYMENT_METHODS', new.payment_method_id, 'company_id')::uuid, 'El método de pago');
    when 'CASH_COUNTS' then
        if app.open_count_exists(new.cash_register_id) then
            raise exception 'La caja ya tiene un arqueo abierto.';
        end if;
    when 'PRODUCTS' then
        perform app.same_branch(new.branch_id, app.lookup('CATEGORIES', new.category_id, 'branch_id')::uuid, 'La categoría');
        perform app.same_branch(new.branch_id, app.category_branch(app.lookup('SUBCATEGORIES', new.subcategory_id, 'category_id')::uuid),
                                'La subcategoría');
    when 'USER_ROLES' then
        perform app.same_company(app.branch_company(new.branch_id),
                                 app.lookup('ROLES', new.role_id, 'company_id')::uuid, 'El rol');
        if not app.trusted() and app.lookup('ROLES', new.role_id, 'is_owner')::boolean
           and not app.role_is_owner(app.to_uuid(app.header('user_role_id'))) then
            raise exception 'Solo un dueño puede asignar el rol de dueño.';
        end if;
    when 'INVITED_USERS' then
        perform app.same_company(new.company_id, app.branch_company(new.branch_id), 'La sucursal');
        perform app.same_company(new.company_id, app.lookup('ROLES', new.role_id, 'company_id')::uuid, 'El rol');
        if not app.trusted() and app.lookup('ROLES', new.role_id, 'is_owner')::boolean
           and not app.role_is_owner(app.to_uuid(app.header('user_role_id'))) then
            raise exception 'Solo un dueño puede invitar con el rol de dueño.';
        end if;
    when 'ROLES' then
        if not app.trusted() and old.is_owner then
            raise exception 'El rol de dueño no puede ser editado ni eliminado.';
        end if;
    else
        null;
    end case;
    return coalesce(new, old);
end $$;

create trigger t30_rules before insert or update on public."ORDERS" for each row execute function app.rules();
-- After the bound on the request's rows (t01_request_rows, 83_request_rows.sql).
create trigger t02_list_table_turns before insert on public."ORDERS"
    for each statement execute function app.list_table_turns();
create trigger t02_list_sector_turns before insert on public."TABLES"
    for each statement execute function app.list_sector_turns();
create trigger t30_rules before update on public."SUB_ORDERS" for each row execute function app.rules();
create trigger t30_rules before insert or update on public."SUB_ORDER_ITEMS" for each row execute function app.rules();
create trigger t30_rules before insert or update on public."CASH_REGISTERS" for each row execute function app.rules();
create trigger t30_rules before insert on public."CASH_REGISTER_MOVEMENTS" for each row execute function app.rules();
create trigger t30_rules before insert on public."CASH_COUNTS" for each row execute function app.rules();
create trigger t30_rules before insert or update on public."PRODUCTS" for each row execute function app.rules();
create trigger t30_rules before insert on public."USER_ROLES" for each row execute function app.rules();
create trigger t30_rules before insert or update on public."INVITED_USERS" for each row execute function app.rules();
create trigger t30_rules before update or delete on public."ROLES" for each row execute function app.rules();

------------------------------------------------------------------------------------------
-- Totals of sub-orders, orders and cash counts
------------------------------------------------------------------------------------------

create or replace function app.recompute_order(p_order uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.check_money_bound((select sum(sub_order_subtotal) from "SUB_ORDERS"
                                    where order_id = p_order and not sub_order_is_canceled),
                                  'El total de la orden');
    update "ORDERS" o set
        order_subtotal = coalesce((select sum(sub_order_subtotal) from "SUB_ORDERS"
                                    where order_id = p_order and not sub_order_is_canceled), 0),
        sub_order_count = (select count(*) from "SUB_ORDERS" where order_id = p_order)
     where o.order_id = p_order;
end $$;

create or replace function app.recompute_sub_order(p_sub_order uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.check_money_bound((select sum(sub_order_item_subtotal) from "SUB_ORDER_ITEMS"
                                    where sub_order_id = p_sub_order and not sub_order_item_is_canceled),
                                  'El total de la suborden');
    update "SUB_ORDERS" s set
        sub_order_subtotal = coalesce((select sum(sub_order_item_subtotal) from "SUB_ORDER_ITEMS"
                                        where sub_order_id = p_sub_order and not sub_order_item_is_canceled), 0)
     where s.sub_order_id = p_sub_order;
end $$;

create or replace function app.follow_up() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    case tg_table_name
    when 'SUB_ORDER_ITEMS' then
        perform app.recompute_sub_order(coalesce(new.sub_order_id, old.sub_order_id));
    when 'SUB_ORDERS' then
        perform app.recompute_order(coalesce(new.order_id, old.order_id));
    else
        null;
    end case;
    return null;
end $$;

create trigger t80_follow_up after insert or update or delete on public."SUB_ORDER_ITEMS" for each row execute function app.follow_up();
create trigger t80_follow_up after insert or update or delete on public."SUB_ORDERS" for each row execute function app.follow_up();

------------------------------------------------------------------------------------------
-- The system side of cash counts
------------------------------------------------------------------------------------------

-- A count's money lines are what vw_cash_count_details lists: the payment lines of its orders
-- that are not cancelled (whatever their branch or moment of payment) and its movements that are
-- not cancelled. Its system side is worked out from them: income the positive lines, expenses the
-- negative ones (the change among them), total the opening amount plus income minus expenses, and
-- once closed, the difference between what was counted and that total.
--
-- Every write of what the lines are made of changes the counts it took lines from and the counts
-- it gave lines to in the same transaction, as the last step of its commit (app.figures_commit,
-- 63_metrics.sql), by what it added and took away: an order's count or cancellation, its insertion
-- or deletion; a payment line's order, method or amount, its insertion or deletion; a movement's
-- count, method, amount or cancellation, its insertion or deletion. An order's lines count as its
-- share of its count, kept with its share of the dashboard's figures (app.order_figures) and worked
-- out again at commit from the rows as they are then, under the lock of that kept share, so that of
-- two writers of one order the second works it out with what the first wrote; what the order
-- gives its counts is the share as it is now less the share as it was. A movement gives what its
-- own row says (the end of each statement that writes movements notes it, app.counts_changed).
-- The counts are locked only for that last step, in key order, and written in one statement, so a
-- register's other sales wait for a count no longer than one sale's commit takes, not while a sale
-- writes its lines, takes its number or works its figures in. A closing and a rebuild work a count
-- out from all its lines (app.recount_cash_counts).
--
-- Locks go the order's rows (the writer of a line takes a share lock on the line's order first,
-- t29_line_order), the methods' turn, the client, the count's turn (app.lock_open_count), the
-- numbers, and at commit the stamps, the kept shares, the totals, then the counts (in key order),
-- as in 63_metrics.sql and SCHEMA.md ("The lock order").

-- Each count's lines summed: income and expenses.
create or replace function app.count_lines(p_counts uuid[])
returns table (cash_count_id uuid, income numeric, egress numeric)
language sql stable security definer set search_path = public, pg_temp as $$
    select c.id, coalesce(sum(l.amount) filter (where l.amount > 0), 0),
           coalesce(-sum(l.amount) filter (where l.amount < 0), 0)
      from unnest(p_counts) c(id)
      left join (select o.cash_count_id, opm.order_payment_method_amount as amount
                   from "ORDERS" o join "ORDER_PAYMENT_METHODS" opm on opm.order_id = o.order_id
                  where o.cash_count_id = any(p_counts) and not o.order_is_canceled
                 union all
                 select m.cash_count_id, m.cash_register_movement_amount
                   from "CASH_REGISTER_MOVEMENTS" m
                  where m.cash_count_id = any(p_counts) and not m.is_canceled) l on l.cash_count_id = c.id
     group by c.id;
$$;

-- Works the system side of some counts out again from their lines: each count locked first, in
-- key order (no key update: the orders and movements that point at a count hold key-share locks
-- on it through their foreign keys), then one statement that reads the lines as they are once the
-- locks are held. A count whose figures did not change is not written.
create or replace function app.recount_cash_counts(p_counts uuid[]) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare v uuid[];
begin
    select array_agg(distinct x order by x) into v from unnest(p_counts) x where x is not null;
    if v is null then
        return;
    end if;
    perform app.lock_step(11);
    perform 1 from "CASH_COUNTS" where cash_count_id = any(v) order by cash_count_id for no key update;
    update "CASH_COUNTS" c
       set income_system = l.income, egress_system = l.egress,
           total_system = c.initial_amount + l.income - l.egress,
           difference = case when c.closed_at is null then null
                             else c.total_user - (c.initial_amount + l.income - l.egress) end
      from app.count_lines(v) l
     where c.cash_count_id = l.cash_count_id
       and (c.income_system, c.egress_system, c.total_system, c.difference)
           is distinct from (l.income, l.egress, c.initial_amount + l.income - l.egress,
                             case when c.closed_at is null then null
                                  else c.total_user - (c.initial_amount + l.income - l.egress) end);
end $$;

create or replace function app.recompute_cash_count(p_count uuid) returns void
language sql security definer set search_path = public, pg_temp as $$
    select app.recount_cash_counts(array[p_count]);
$$;

-- A count's own figures that its total and difference are made of (the opening amount, what was
-- counted, whether it is closed), whoever changes them. A new count has no lines yet.
create or replace function app.count_system_side() returns trigger
language plpgsql as $$
begin
    if tg_op = 'INSERT' then
        new.income_system := 0;
        new.egress_system := 0;
    end if;
    new.total_system := new.initial_amount + new.income_system - new.egress_system;
    new.difference := case when new.closed_at is null then null else new.total_user - new.total_system end;
    return new;
end $$;

create trigger t40_system_side before insert or update on public."CASH_COUNTS"
    for each row execute function app.count_system_side();

-- What the movements a statement wrote took from their counts and gave them, noted to be written
-- into the counts at commit: a movement that is not cancelled gives its count its amount, as income
-- above zero and as an expense below.
create or replace function app.counts_changed() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare v jsonb;
begin
    -- (count, income, expense) of each movement the statement left, and the same taken off for
    -- each it found.
    if tg_op in ('INSERT', 'UPDATE') then
        select jsonb_agg(jsonb_build_array(cash_count_id, greatest(cash_register_movement_amount, 0),
                                           greatest(-cash_register_movement_amount, 0))) into v
          from new_rows where cash_count_id is not null and not is_canceled;
    end if;
    if tg_op in ('DELETE', 'UPDATE') then
        select coalesce(v, '[]') || coalesce(jsonb_agg(jsonb_build_array(cash_count_id, -greatest(cash_register_movement_amount, 0),
                                                                         -greatest(-cash_register_movement_amount, 0))), '[]')
          into v
          from old_rows where cash_count_id is not null and not is_canceled;
    end if;
    insert into app.counts_due (cash_count_id, income, egress)
    select (x ->> 0)::uuid, sum((x ->> 1)::numeric), sum((x ->> 2)::numeric)
      from jsonb_array_elements(coalesce(v, '[]')) x
     group by 1
    having sum((x ->> 1)::numeric) <> 0 or sum((x ->> 2)::numeric) <> 0;
    if found then
        perform app.raise_figures_flag();
    end if;
    return null;
end $$;

create trigger t96_counts_insert after insert on public."CASH_REGISTER_MOVEMENTS" referencing new table as new_rows
    for each statement execute function app.counts_changed();
create trigger t96_counts_update after update on public."CASH_REGISTER_MOVEMENTS" referencing old table as old_rows
    new table as new_rows for each statement execute function app.counts_changed();
create trigger t96_counts_delete after delete on public."CASH_REGISTER_MOVEMENTS" referencing old table as old_rows
    for each statement execute function app.counts_changed();

-- The orders of the lines a statement writes, share-locked before the line is written (and before
-- the line's method, t30_method_lock): whoever changes an order's count or state takes turns with
-- the writers of its lines.
create or replace function app.lock_line_order() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    -- Step 1 of the lock order, but for an order this transaction has written already (made or
    -- changed), which it holds.
    if coalesce(current_setting('app.check_lock_order', true), '') = 'on' then
        perform app.lock_step(1, 'order:' || o.order_id)
           from "ORDERS" o
          where o.order_id in (case when tg_op = 'UPDATE' then old.order_id end, new.order_id)
            and o.xmin <> pg_current_xact_id()::xid
          order by o.order_id;
    end if;
    perform 1 from "ORDERS"
     where order_id in (case when tg_op = 'UPDATE' then old.order_id end, new.order_id)
     order by order_id
       for share;
    return new;
end $$;

create trigger t29_line_order before insert or update on public."ORDER_PAYMENT_METHODS"
    for each row execute function app.lock_line_order();

------------------------------------------------------------------------------------------
-- Deletions that meet requests under way
------------------------------------------------------------------------------------------

-- A request that changes an order's part takes the part before the order (an item, its sub-order,
-- then the order: t30_rules), and a payment takes the order before its client; deleting an order
-- takes the order before its parts, deleting a client the client before its orders. Waiting for
-- each other would be a deadlock, which ends one of them with an error. So a deletion, having
-- its own row, takes at once every row its cascades will change, without waiting: when a
-- request holds one, the deletion steps back in words, the request goes on, and the deletion can
-- be made again a moment later. A row that nobody holds is the deletion's from then on, and a
-- request that comes for it waits until the deletion has committed.
create or replace function app.take_deleted_rows() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    begin
        if tg_table_name = 'ORDERS' then
            -- The danger zone's deletion of a branch's sales took them all at once already.
            if old.branch_id::text = current_setting('velmora.rows_taken', true) then
                return old;
            end if;
            perform 1 from "SUB_ORDERS" where order_id = old.order_id for update nowait;
            perform 1 from "SUB_ORDER_ITEMS" i join "SUB_ORDERS" s on s.sub_order_id = i.sub_order_id
             where s.order_id = old.order_id for update of i nowait;
            perform 1 from "ORDER_PAYMENT_METHODS" where order_id = old.order_id for update nowait;
        else
            perform 1 from "ORDERS" where client_id = old.client_id for no key update nowait;
            perform 1 from "BALANCE_HISTORY" where client_id = old.client_id for update nowait;
            perform app.lock_held('ORDERS.client_id:' || old.client_id);
        end if;
    exception when lock_not_available then
        if app.in_danger_zone() then
            raise;
        end if;
        if tg_table_name = 'ORDERS' then
            raise exception 'La orden #% se está modificando en este momento; vuelve a intentar eliminarla.',
                            old.order_number;
        end if;
        raise exception 'Una orden del cliente se está modificando en este momento; vuelve a intentar eliminarlo.';
    end;
    return old;
end $$;

create trigger t35_take_rows before delete on public."ORDERS" for each row execute function app.take_deleted_rows();
create trigger t35_take_rows before delete on public."CLIENTS" for each row execute function app.take_deleted_rows();

------------------------------------------------------------------------------------------
-- Cache stamps
------------------------------------------------------------------------------------------

create or replace function app.new_stamp() returns text
language sql volatile as $$
    select to_char(clock_timestamp() at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"');
$$;

-- A write to a cached group notes the stamp it moves (one group's, of one branch or of every
-- branch of a company), and the stamps noted are written once, as the first step of the commit
-- (app.write_noted_stamps, called by app.figures_commit, 63_metrics.sql): every status row the
-- transaction moves is locked in one statement, in key order, and then written with one new
-- stamp. Writing them as each row was written took every branch's row of a company in the
-- order a scan met them, which another company-wide write (or one of a branch's own lists) met
-- crosswise, and held them from the write to the commit; a transaction of several statements
-- took them again between its rows. The notes are the transaction's own setting: a part of the
-- transaction that is rolled back takes its notes with it.
create or replace function app.note_stamp(p_group text, p_branch uuid, p_company uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_note  text := p_group || '|' || coalesce(p_branch::text, '') || '|' || coalesce(p_company::text, '') || ';';
    v_noted text := coalesce(current_setting('velmora.stamps_due', true), '');
begin
    if position(v_note in v_noted) = 0 then
        perform set_config('velmora.stamps_due', v_noted || v_note, true);
        perform app.raise_figures_flag();
    end if;
end $$;

-- The stamps noted so far, written: the rows locked in key order, then each group's column.
create or replace function app.write_noted_stamps() returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_noted    text := coalesce(current_setting('velmora.stamps_due', true), '');
    v_stamp    text := app.new_stamp();
    v_moved    jsonb;
    v_group    text;
    v_branches jsonb;
begin
    if v_noted = '' then
        return;
    end if;
    perform set_config('velmora.stamps_due', '', true);
    -- Each group with the branches whose stamp of it moves.
    with noted as (
        select split_part(e, '|', 1) as grp, nullif(split_part(e, '|', 2), '')::uuid as branch_id,
               nullif(split_part(e, '|', 3), '')::uuid as company_id
          from unnest(string_to_array(v_noted, ';')) e
         where e <> ''),
    moved as (
        select n.branch_id, n.grp from noted n where n.branch_id is not null
        union
        select b.branch_id, n.grp from noted n join "BRANCHES" b on b.company_id = n.company_id)
    select jsonb_object_agg(grp, branches) into v_moved
      from (select grp, jsonb_agg(distinct branch_id) as branches from moved group by grp) g;
    if v_moved is null then
        return;
    end if;
    perform app.lock_step(8);
    perform 1 from "CACHE_MANAGER_STATUS"
     where branch_id in (select b::uuid from jsonb_each(v_moved) e, jsonb_array_elements_text(e.value) b)
     order by branch_id for no key update;
    for v_group, v_branches in select key, value from jsonb_each(v_moved) loop
        execute format('update "CACHE_MANAGER_STATUS" set %I = $1
                         where branch_id in (select b::uuid from jsonb_array_elements_text($2) b)',
                       v_group || '_updated_at')
          using v_stamp, v_branches;
    end loop;
end $$;

-- Argument: the group (company_and_company_related, branch_and_branches_related,
-- sectors_and_tables, roles_and_role_permissions, menu_management). The company-wide lists
-- (companies, payment methods, branches, users, roles) are noted for every branch of the
-- company; the branch's own lists (sectors, tables, menu) for that branch only.
create or replace function app.stamp() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_group text := tg_argv[0];
    v_row   jsonb;
    v_scope record;
    v_company uuid;
begin
    foreach v_row in array array_remove(array[to_jsonb(new), to_jsonb(old)], null) loop
        if tg_table_name = 'USERS' then
            for v_company in select distinct b.company_id from "USER_ROLES" ur join "BRANCHES" b using (branch_id)
                              where ur.user_id = (v_row ->> 'user_id')::uuid loop
                perform app.note_stamp(v_group, null, v_company);
            end loop;
            continue;
        end if;
        v_scope := app.row_scope(tg_table_name, v_row);
        if v_group in ('sectors_and_tables', 'menu_management') then
            perform app.note_stamp(v_group, v_scope.branch_id, null);
        else
            perform app.note_stamp(v_group, v_scope.branch_id, v_scope.company_id);
        end if;
    end loop;
    return null;
end $$;

do $$
declare
    g record;
begin
    for g in select * from (values
        ('COMPANIES', 'company_and_company_related'),
        ('PAYMENT_METHODS', 'company_and_company_related'),
        ('BRANCHES', 'branch_and_branches_related'),
        ('SHIFTS', 'branch_and_branches_related'),
        ('CASH_REGISTERS', 'branch_and_branches_related'),
        ('USER_ROLES', 'branch_and_branches_related'),
        ('USERS', 'branch_and_branches_related'),
        ('SECTORS', 'sectors_and_tables'),
        ('TABLES', 'sectors_and_tables'),
        ('ROLES', 'roles_and_role_permissions'),
        ('ROLE_PERMISSIONS', 'roles_and_role_permissions'),
        ('CATEGORIES', 'menu_management'),
        ('SUBCATEGORIES', 'menu_management'),
        ('PRODUCTS', 'menu_management'),
        ('PRODUCT_VARIANTS', 'menu_management')) as t(tbl, grp)
    loop
        execute format('create trigger t90_stamp after insert or update or delete on public.%I
                        for each row execute function app.stamp(%L)', g.tbl, g.grp);
    end loop;
end $$;

-- Every branch has its status row from the moment it exists.
create or replace function app.branch_status_row() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare v text := app.new_stamp();
begin
    insert into "CACHE_MANAGER_STATUS" (branch_id, company_and_company_related_updated_at,
        branch_and_branches_related_updated_at, menu_management_updated_at,
        roles_and_role_permissions_updated_at, sectors_and_tables_updated_at)
    values (new.branch_id, v, v, v, v, v);
    return null;
end $$;

create trigger t85_status_row after insert on public."BRANCHES" for each row execute function app.branch_status_row();
