-- Server functions the client calls at /rpc/<name>, with the argument names it sends.
-- Identifiers arrive as text: "" and "null" both mean "none". Each function checks the
-- acting role itself and raises P0001 with a Spanish message on bad input; a raise rolls
-- the whole call back, so a refused call changes nothing.

------------------------------------------------------------------------------------------
-- Version
------------------------------------------------------------------------------------------

-- The message shown to every user on the home page ('' shows nothing) and the client
-- version this database serves. Change the row to announce maintenance or force an update.
create table app.database_status (
    only_row        boolean primary key default true check (only_row),
    message         text not null default '',
    current_version text not null
);
insert into app.database_status (current_version) values ('1.3.0');

create function public.fn_database_status()
returns table (message text, current_version text)
language sql stable security definer set search_path = public, pg_temp as $$
    select message, current_version from app.database_status;
$$;

------------------------------------------------------------------------------------------
-- Helpers shared by the functions
------------------------------------------------------------------------------------------

create function app.parse_moment(p text, p_what text) returns timestamptz
language plpgsql stable as $$
begin
    if p is null or btrim(p) = '' or lower(btrim(p)) = 'null' then
        return null;
    end if;
    return btrim(p)::timestamptz;
exception when others then
    raise exception 'La fecha de % no es válida.', p_what;
end $$;

create function app.require_text(p text, p_message text) returns text
language plpgsql immutable as $$
begin
    if p is null or btrim(p) = '' or lower(btrim(p)) = 'null' then
        raise exception '%', p_message;
    end if;
    return btrim(p);
end $$;

create function app.json_array(p json, p_what text) returns json
language plpgsql immutable as $$
begin
    if p is null then
        return '[]'::json;
    end if;
    if json_typeof(p) <> 'array' then
        raise exception 'La lista de % no es válida.', p_what;
    end if;
    return p;
end $$;

-- An amount of money as the columns keep it: rounded to cents, a finite number and within the
-- columns' range (numeric(14,2): below a trillion either way). NaN would pass every comparison
-- (it sorts above every number) and then poison the totals it is added to, so it is refused
-- here with the other values no column can hold, in the words the client shows.
-- p_what names the amount as the message begins ("El precio").
create function app.money_arg(p numeric, p_what text) returns numeric
language plpgsql immutable as $$
begin
    if p is null then
        return null;
    end if;
    if p = 'NaN'::numeric or p in ('Infinity'::numeric, '-Infinity'::numeric) or abs(round(p, 2)) >= 1e12 then
        raise exception '% no es un número válido.', p_what;
    end if;
    return round(p, 2);
end $$;

create function app.json_amount(p json, p_key text, p_what text) returns numeric
language plpgsql immutable as $$
declare v json := p -> p_key;
begin
    if v is null or json_typeof(v) = 'null' then
        return null;
    end if;
    if json_typeof(v) <> 'number' then
        raise exception 'El importe de % no es válido.', p_what;
    end if;
    return app.money_arg((v #>> '{}')::numeric, 'El importe de ' || p_what);
end $$;

-- Current loyalty balance of a client in a company.
create function app.client_balance(p_client uuid, p_company uuid) returns numeric
language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((select balance from "BALANCE_HISTORY"
                      where client_id = p_client and company_id = p_company
                      order by balance_history_number desc limit 1), 0);
$$;

create function app.add_balance(p_client uuid, p_company uuid, p_order uuid, p_amount numeric,
                                p_concept text, p_detail text) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_balance numeric;
begin
    if p_amount = 0 then
        return;
    end if;
    -- The client's ledger, then the company's ledger number: step 7 of the lock order.
    perform app.lock_step(7, 'ledger:' || p_client);
    perform app.advisory_turn('BALANCE_HISTORY', p_client, true);
    v_balance := app.client_balance(p_client, p_company) + p_amount;
    -- Said in words rather than left to the column's overflow, which names no amount.
    if abs(v_balance) > app.column_max('BALANCE_HISTORY', 'balance') then
        raise exception 'El saldo del cliente superaría el máximo que se puede guardar ($ %).',
                        app.spanish_amount(app.column_max('BALANCE_HISTORY', 'balance'));
    end if;
    insert into "BALANCE_HISTORY" (client_id, order_id, company_id, amount, detail, balance, concept)
    values (p_client, p_order, p_company, p_amount, p_detail, v_balance, p_concept);
end $$;

-- The client of a sale (step 4 of the lock order), locked before its balance, its day's
-- redemptions or an earlier bonus are read; only a client of the company given, when one is.
create function app.lock_client(p_client uuid, p_company uuid default null) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    if p_client is null then
        return;
    end if;
    perform app.lock_step(4, 'client:' || p_client);
    perform 1 from "CLIENTS" where client_id = p_client and (p_company is null or company_id = p_company)
       for no key update;
end $$;

-- Loyalty effects of a paid order with a client: the redeemed balance leaves the ledger,
-- the welcome bonus (first paid order) and the cashback enter it.
-- The client's row is locked before the balance, the day's redemptions or an earlier bonus are
-- read, so that two payments for one client at the same moment take turns: the second sees
-- what the first wrote. The ledger's numbers are the company's, held to the end of the
-- transaction: every sale with a client of the company takes them, so they come last of what a
-- sale takes before its commit, after the order's own number, and the commit's writes (the kept
-- figures, the day's totals, the counts) after them (SCHEMA.md, "The lock order").
create function app.apply_loyalty(p_order uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    o "ORDERS";
    c "COMPANIES";
    v_today bigint;
begin
    select * into o from "ORDERS" where order_id = p_order;
    if o.client_id is null then
        return;
    end if;
    perform app.lock_client(o.client_id);
    select * into c from "COMPANIES" where company_id = app.branch_company(o.branch_id);
    if o.discount_balance > 0 then
        -- What the redemption discounts is what is left once the other discounts are taken off;
        -- anything beyond it would leave the ledger for nothing.
        if o.discount_balance > greatest(0, o.order_subtotal - o.discount_amount - o.discount_percentage_amount) then
            raise exception 'El saldo a canjear supera el importe de la orden.';
        end if;
        if app.client_balance(o.client_id, c.company_id) < o.discount_balance then
            raise exception 'El cliente no tiene saldo suficiente para el canje.';
        end if;
        select count(*) into v_today from "BALANCE_HISTORY"
         where client_id = o.client_id and company_id = c.company_id and concept = 'Canje'
           and created_at >= date_trunc('day', now());
        if v_today >= c.redemption_limit_per_day then
            raise exception 'El cliente alcanzó el límite de canjes por día.';
        end if;
        perform app.add_balance(o.client_id, c.company_id, o.order_id, -o.discount_balance, 'Canje',
                                'Canje en la orden #' || o.order_number);
    end if;
    if c.first_time_bonus and c.first_time_bonus_amount > 0
       and not exists (select 1 from "BALANCE_HISTORY" where client_id = o.client_id
                                                       and company_id = c.company_id and concept = 'Bono de bienvenida') then
        perform app.add_balance(o.client_id, c.company_id, o.order_id, c.first_time_bonus_amount,
                                'Bono de bienvenida', 'Primera compra');
    end if;
    if c.cashback_per_order and c.cashback_percentage > 0 then
        perform app.add_balance(o.client_id, c.company_id, o.order_id, round(o.total * c.cashback_percentage, 2),
                                'Cashback', 'Cashback de la orden #' || o.order_number);
    end if;
end $$;

-- The payment lines of an order as a person enters them in the payment dialog: one line per
-- payment method of the company (the dialog offers each method once and adds the change as one
-- more line), so never more lines than the company has methods; a line above zero, but for the
-- change, which is the negative excess given back (a line of the change method below zero); a line
-- of 0 only on an order whose total is 0 (the simple sale whose whole amount was redeemed sends
-- one), and no line at all only there too (the dialog finishes such an order without lines).
-- Together the lines add up to the order's total: the client adds the change line for an excess,
-- so a sum that differs means the order changed since the cashier saw it.
-- What does not depend on the methods' flags is checked here, before the sale takes any lock or
-- number, so that what no person enters (thousands of lines of 0, a method twice, another
-- company's method) is refused at once and holds nobody up; and again by record_payment once the
-- order is locked and its total final. The methods are read without a lock: the company of one is
-- checked before it is ever locked. Which method is the change is read under the methods' turn
-- only (record_payment), as the flag is once a change of it under way has committed.
create function app.check_payment_lines(p_lines json, p_company uuid, p_order uuid, p_total numeric)
returns void
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    v_line    json;
    v_method  "PAYMENT_METHODS";
    v_seen    uuid[] := '{}';
    v_amount  numeric;
    v_sum     numeric := 0;
    v_methods bigint;
begin
    select count(*) into v_methods from "PAYMENT_METHODS" where company_id = p_company;
    if json_array_length(p_lines) > v_methods then
        raise exception 'Un pago lleva una línea por método de pago como máximo, y la empresa tiene %.', v_methods;
    end if;
    if json_array_length(p_lines) = 0 and p_total <> 0 then
        raise exception 'El pago no tiene métodos de pago.';
    end if;
    for v_line in select * from json_array_elements(p_lines) loop
        if json_typeof(v_line) <> 'object' then
            raise exception 'La lista de métodos de pago no es válida.';
        end if;
        select * into v_method from "PAYMENT_METHODS"
         where payment_method_id = app.id_arg(v_line ->> 'payment_method_id', 'el método de pago');
        if not found then
            raise exception 'Elegí un método de pago para cada línea del pago.';
        end if;
        if v_method.company_id <> p_company then
            raise exception 'El método de pago no pertenece a esta empresa.';
        end if;
        if v_method.payment_method_id = any(v_seen) then
            raise exception 'El método de pago "%" aparece en más de una línea del pago.', v_method.payment_method_name;
        end if;
        v_seen := v_seen || v_method.payment_method_id;
        if app.id_arg(v_line ->> 'order_id', 'la orden') is distinct from null
           and app.id_arg(v_line ->> 'order_id', 'la orden') is distinct from p_order then
            raise exception 'Una línea del pago pertenece a otra orden.';
        end if;
        v_amount := app.json_amount(v_line, 'order_payment_method_amount', 'un método de pago');
        if v_amount is null then
            raise exception 'Falta el importe de una línea del pago.';
        end if;
        if v_amount = 0 and p_total <> 0 then
            raise exception 'Cada línea del pago debe tener un importe distinto de cero.';
        end if;
        perform app.check_profile_text(v_line ->> 'description', 'text', 1000, 'La descripción de una línea del pago');
        v_sum := v_sum + v_amount;
    end loop;
    if v_sum < p_total then
        raise exception 'El pago (%) no cubre el total de la orden (%).', v_sum, p_total;
    end if;
    if v_sum > p_total then
        raise exception 'El pago (%) supera el total de la orden (%); el excedente va como vuelto.', v_sum, p_total;
    end if;
end $$;

-- The company's turn on its payment methods' flags, held to the end of the transaction: shared by
-- the writers of payment lines, taken alone by a change of a method's cash or change flag
-- (63_metrics.sql). The flags decide both the change rule of a payment and a sale's share of the
-- dashboard's figures, worked out at commit: a change waits for the sales under way, and a sale
-- that comes meanwhile waits for the change and reads the flags as it committed. An advisory lock,
-- because its waiters queue in order: a sale that comes while a change waits for the sales under
-- way waits behind it, where a share lock on the method's row let every new sale pass a waiting
-- update, so that a change beside sellers who never stop did not commit at all. The company's
-- rather than each method's, so that a change of several methods' flags takes one turn.
-- p_wait false: shared, only when it can be had at once (whether it was), which is no step of the
-- lock order, as it never waits.
create function app.take_method_flags_turn(p_company uuid, p_alone boolean, p_wait boolean default true)
returns boolean
language plpgsql as $$
begin
    if p_company is null then
        return true;
    end if;
    if not p_wait then
        return app.advisory_turn('PAYMENT_METHOD_FLAGS', p_company, false, false);
    end if;
    perform app.lock_step(3, 'flags:' || p_company);
    return app.advisory_turn('PAYMENT_METHOD_FLAGS', p_company, p_alone);
end $$;

-- The methods of a payment: the company's turn on its methods' flags, shared. Another company's
-- methods are never waited for: its owner's changes go on.
create function app.lock_payment_methods(p_lines json, p_company uuid) returns void
language sql security definer set search_path = public, pg_temp as $$
    select app.take_method_flags_turn(p_company, false);
$$;

-- Records the payment lines of an order, the order locked by the caller: checked again with its
-- total as it is now, and each line's sign against its method's flag, read under the methods'
-- turn: only the change method's line is negative, and it is. An order the caller no longer found
-- once it had it locked is refused as gone, never measured against the methods of no company.
create function app.record_payment(p_order "ORDERS", p_lines json) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_line    json;
    v_method  "PAYMENT_METHODS";
    v_amount  numeric;
    v_company uuid := app.branch_company(p_order.branch_id);
begin
    if p_order.order_id is null then
        raise exception 'La orden no existe.';
    end if;
    perform app.lock_payment_methods(p_lines, v_company);
    perform app.check_payment_lines(p_lines, v_company, p_order.order_id, p_order.total);
    for v_line in select * from json_array_elements(p_lines) loop
        select * into v_method from "PAYMENT_METHODS" where payment_method_id = app.to_uuid(v_line ->> 'payment_method_id');
        v_amount := app.json_amount(v_line, 'order_payment_method_amount', 'un método de pago');
        if v_method.is_change and v_amount >= 0 then
            raise exception 'El vuelto va como un importe negativo: lo que se devuelve.';
        end if;
        if v_amount < 0 and not v_method.is_change then
            raise exception 'Solo el método de vuelto puede tener un importe negativo.';
        end if;
        insert into "ORDER_PAYMENT_METHODS" (order_id, payment_method_id, order_payment_method_amount, description)
        values (p_order.order_id, v_method.payment_method_id, v_amount, v_line ->> 'description');
    end loop;
end $$;

-- The register a payment goes into, checked against the order's branch.
create function app.payment_register(p_register text, p_branch uuid) returns uuid
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    v_register uuid := app.id_arg(p_register, 'la caja');
    v_branch   uuid;
begin
    if v_register is null then
        raise exception 'No hay una caja elegida para registrar el pago.';
    end if;
    select r.branch_id into v_branch from "CASH_REGISTERS" r where r.cash_register_id = v_register;
    if v_branch is distinct from p_branch then
        raise exception 'La caja no pertenece a la sucursal de la orden.';
    end if;
    return v_register;
end $$;

-- A turn on a count, held to the end of the transaction: shared by the payments and movements
-- going into it, which take turns on the count's row only to write it at commit; the closing
-- takes it alone, so that it waits for the payments and movements under way into the count, and
-- those that come meanwhile wait for it. (An advisory lock: waiters queue in order, so a closing
-- is not put off by a register that never stops selling.)
create function app.take_count_turn(p_count uuid, p_closing boolean) returns void
language plpgsql as $$
begin
    perform app.lock_step(5, 'count:' || p_count);
    perform app.advisory_turn('CASH_COUNTS', p_count, p_closing);
end $$;

-- The open count of a register (none when no count is open), with the count's turn held until the
-- end of the transaction: a count being closed cannot take a payment or movement meanwhile, and one
-- that was closed while this waited is not open any more once the turn is granted. The count's row
-- is not kept locked: it is locked once, to be written at commit (30_triggers.sql). Whoever holds
-- the row meanwhile (the owner's statement, a sale's commit) is waited for here, before the sale
-- takes its order's number, without keeping the lock: it is taken in a block that then ends in an
-- error of its own, which undoes the block and lets the lock go. The count is answered with a
-- key-share lock on its row, kept to the end, as the row that will point at it would take: a
-- deletion of the count that comes later waits for this sale, and one under way is waited for
-- here, after which the count is gone and the sale goes without one (64_cash_counts.sql), never
-- pointing at a count that no longer exists.
-- p_wait false: a writer that holds a number already (a list of movements past its first row)
-- must not wait for a count's turn, which a closing may be waiting for while a sale that holds the
-- turn waits for that number: it takes the turn only when it can at once (as when it holds it
-- already), and is refused in words otherwise. The count's row, whose holders wait for nothing,
-- is waited for all the same.
-- A count closed while its turn was waited for leaves the writer holding that turn: the register's
-- next count's turn, a second of the same step in no order of their keys, is taken only when it
-- can be at once, and the writer is refused in words while that count is being closed too.
create function app.lock_open_count(p_register uuid, p_wait boolean default true) returns uuid
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v uuid;
    v_wait boolean := p_wait;
begin
    loop
        select cash_count_id into v from "CASH_COUNTS" where cash_register_id = p_register and closed_at is null;
        if v is null then
            return null;
        end if;
        if v_wait then
            perform app.take_count_turn(v, false);
            v_wait := false;
        elsif not app.advisory_turn('CASH_COUNTS', v, false, false) then
            if p_wait then
                raise exception 'El arqueo de la caja se está cerrando en este momento; vuelve a intentarlo en unos segundos.';
            end if;
            raise exception 'El arqueo de una de las cajas se está cerrando en este momento; vuelve a intentar registrar los movimientos.';
        end if;
        begin
            -- No step: the row is waited for and let go at once, with the block's own error.
            perform 1 from "CASH_COUNTS" where cash_count_id = v for no key update;
            raise exception using errcode = 'P0002';
        exception when no_data_found then
            null;
        end;
        -- Read afresh: a closing that had the turn first has committed by now.
        -- No step: the key share the row pointing at the count takes through its foreign key.
        perform 1 from "CASH_COUNTS" where cash_count_id = v and closed_at is null for key share;
        if found then
            return v;
        end if;
    end loop;
end $$;

------------------------------------------------------------------------------------------
-- Branch set-up: what every new branch starts with, and the sample data behind "populate"
------------------------------------------------------------------------------------------

create function app.setup_branch(p_branch uuid, p_populate boolean) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_company  uuid := app.branch_company(p_branch);
    v_counter  uuid;
    v_simple   uuid;
    v_delivery uuid;
begin
    insert into "SECTORS" (branch_id, sector_name, description, is_counter)
    values (p_branch, 'Mostrador', 'Pedidos para retirar en el mostrador', true) returning sector_id into v_counter;
    insert into "SECTORS" (branch_id, sector_name, description, is_simple)
    values (p_branch, 'Venta simple', 'Ventas rápidas con pago inmediato', true) returning sector_id into v_simple;
    insert into "SECTORS" (branch_id, sector_name, description, is_delivery)
    values (p_branch, 'Delivery', 'Pedidos para enviar', true) returning sector_id into v_delivery;
    -- An order is charged into a register of its own sector, so every selling sector has one.
    insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name, description)
    values (v_simple, p_branch, 'Caja principal', 'Caja de las ventas simples'),
           (v_counter, p_branch, 'Caja mostrador', 'Caja de los pedidos del mostrador'),
           (v_delivery, p_branch, 'Caja delivery', 'Caja de los pedidos para enviar');

    -- Owners hold their role in every branch of the company.
    insert into "USER_ROLES" (role_id, user_id, branch_id)
    select distinct r.role_id, ur.user_id, p_branch
      from "USER_ROLES" ur join "ROLES" r on r.role_id = ur.role_id
     where r.is_owner and r.company_id = v_company
    on conflict do nothing;

    if p_populate then
        perform app.populate_branch(p_branch);
    end if;
end $$;

create function app.branch_created() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.setup_branch(new.branch_id, coalesce(lower(app.header('populate')) = 'true', false));
    return null;
end $$;

create trigger t86_setup after insert on public."BRANCHES" for each row execute function app.branch_created();

create function app.default_payment_methods(p_company uuid) returns void
language sql security definer set search_path = public, pg_temp as $$
    insert into "PAYMENT_METHODS" (company_id, payment_method_name, description, is_default, is_cash, is_change)
    values (p_company, 'Efectivo', 'Pago en efectivo', true, true, false),
           (p_company, 'Vuelto', 'Vuelto entregado en efectivo', true, true, true),
           (p_company, 'Tarjeta de débito', 'Pago con tarjeta de débito', true, false, false),
           (p_company, 'Tarjeta de crédito', 'Pago con tarjeta de crédito', true, false, false),
           (p_company, 'Transferencia', 'Transferencia bancaria', true, false, false);
$$;

-- A role with every permission flag set.
create function app.create_owner_role(p_company uuid, p_role uuid default null) returns uuid
language plpgsql security definer set search_path = public, pg_temp as $$
declare v_role uuid; v_flags jsonb;
begin
    insert into "ROLES" (role_id, company_id, role_name, description, is_owner)
    values (coalesce(p_role, gen_random_uuid()), p_company, 'Dueño', 'Acceso total a la empresa', true)
    returning role_id into v_role;
    select jsonb_object_agg(column_name, true) into v_flags
      from information_schema.columns
     where table_schema = 'public' and table_name = 'ROLE_PERMISSIONS' and data_type = 'boolean';
    insert into "ROLE_PERMISSIONS" select (jsonb_populate_record(null::"ROLE_PERMISSIONS",
        v_flags || jsonb_build_object('role_permission_id', gen_random_uuid(), 'role_id', v_role,
                                      'created_at', now(), 'updated_at', now()))).*;
    return v_role;
end $$;

------------------------------------------------------------------------------------------
-- Registration
------------------------------------------------------------------------------------------

-- The signed-in account that is registering, checked against the id the client sent.
create function app.registering_account(p_user_id text) returns auth.users
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare v auth.users;
begin
    if app.uid() is null then
        raise exception 'Debes iniciar sesión con la cuenta nueva para completar el registro.';
    end if;
    if app.id_arg(p_user_id, 'el usuario') is distinct from null
       and app.id_arg(p_user_id, 'el usuario') <> app.uid() then
        raise exception 'El usuario indicado no coincide con la sesión iniciada.';
    end if;
    select * into v from auth.users where id = app.uid();
    if not found then
        raise exception 'La cuenta de la sesión no existe.';
    end if;
    if exists (select 1 from "USERS" where user_id = v.id) then
        raise exception 'El usuario ya tiene un perfil registrado.';
    end if;
    return v;
end $$;

create function public.fn_initial_setup(email text, phone_number text, user_name text, surname text,
                                        company_name text, user_id text, birth_date text,
                                        national_identity_number text)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
#variable_conflict use_variable
declare
    v_account auth.users := app.registering_account(user_id);
    v_company uuid;
    v_role    uuid;
    v_branch  uuid;
begin
    if email is not null and btrim(email) <> '' and auth.email_key(email) <> v_account.email then
        raise exception 'El correo indicado no coincide con el de la cuenta.';
    end if;
    insert into "USERS" (user_id, user_name, user_surname, phone_number, birth_date, email, national_identity_number)
    values (v_account.id,
            app.require_text(user_name, 'El nombre es obligatorio.'),
            app.require_text(surname, 'El apellido es obligatorio.'),
            nullif(btrim(phone_number), ''), app.parse_moment(birth_date, 'nacimiento'),
            v_account.email, national_identity_number);
    insert into "COMPANIES" (company_name)
    values (app.require_text(company_name, 'El nombre de la empresa es obligatorio.'))
    returning company_id into v_company;
    perform app.default_payment_methods(v_company);
    v_role := app.create_owner_role(v_company);
    insert into "BRANCHES" (company_id, branch_name, branch_number)
    values (v_company, 'Casa central', 1) returning branch_id into v_branch;
    insert into "USER_ROLES" (role_id, user_id, branch_id) values (v_role, v_account.id, v_branch);
    -- A new company starts with the sample data its welcome promises: roles beside the owner's
    -- and a dining room with tables, its register and a menu, ready for a first table order.
    perform app.sample_roles(v_company);
    perform app.populate_branch(v_branch);
end $$;

-- Invitations for an e-mail, read by the registration page before the account exists. Anyone
-- with the API key may ask, so the answer holds only what that page shows and needs: the
-- invitation to accept, the person's data the inviter typed (to fill the form), and who invited
-- them as what, where. Identifiers of the company, branch, role and inviter stay out. Each call
-- is a look-up of the caller (app.count_lookup), so nobody can try e-mails by the thousand.
create function public.fn_invited_user_information(p_invited_user_email text)
returns table (invited_user_id uuid, invited_user_name text, invited_user_surname text,
               invited_user_national_identity_number text, invited_user_phone_number text,
               user_name text, user_surname text, role_name text, branch_name text, company_name text)
language plpgsql volatile security definer set search_path = public, pg_temp as $$
#variable_conflict use_column
begin
    perform app.count_lookup();
    return query
    select i.invited_user_id, i.invited_user_name, i.invited_user_surname,
           i.invited_user_national_identity_number, i.invited_user_phone_number,
           u.user_name, u.user_surname, r.role_name, b.branch_name, c.company_name
      from "INVITED_USERS" i
      join "ROLES" r on r.role_id = i.role_id
      join "BRANCHES" b on b.branch_id = i.branch_id
      join "COMPANIES" c on c.company_id = i.company_id
      left join "USER_ROLES" ur on ur.user_role_id = i.created_by
      left join "USERS" u on u.user_id = ur.user_id
     where i.invited_user_email = auth.email_key(p_invited_user_email)
     order by i.created_at;
end $$;

-- The invitations of an e-mail in a company, each locked in key order (step 1 of the lock order),
-- and their keys. Accepting one invitation uses up all of them, so two acceptances of one person at
-- once (invited into two branches of a company) each locked its own and then met the other's in the
-- deletion, crosswise, until the database ended one. Taken in one order, the second waits for the
-- first whole and then finds its invitation used up.
create function app.lock_invitations(p_email text, p_company uuid) returns uuid[]
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_id   uuid;
    v_held uuid[] := '{}';
begin
    for v_id in select invited_user_id from "INVITED_USERS"
                 where invited_user_email = p_email and company_id = p_company
                 order by invited_user_id
    loop
        perform app.lock_step(1, 'invitation:' || v_id);
        perform 1 from "INVITED_USERS" where invited_user_id = v_id for update;
        if found then
            v_held := v_held || v_id;
        end if;
    end loop;
    return v_held;
end $$;

create function public.fn_add_user_from_invited_user(p_invited_user_id text, p_user_id text, p_phone_number text,
                                                     p_user_name text, p_user_surname text, p_birth_date text,
                                                     p_national_identity_number text)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_account auth.users := app.registering_account(p_user_id);
    v_id      uuid := app.id_arg(p_invited_user_id, 'la invitación');
    v_invite  "INVITED_USERS";
    v_held    uuid[];
begin
    select * into v_invite from "INVITED_USERS" where invited_user_id = v_id;
    if not found then
        raise exception 'La invitación no existe o ya fue usada.';
    end if;
    if v_invite.invited_user_email <> v_account.email then
        raise exception 'La invitación es para otro correo electrónico.';
    end if;
    -- Locked, so that an invitation withdrawn at this moment either is gone here or waits until
    -- this acceptance has used it up: a withdrawn invitation lets nobody in. With it the e-mail's
    -- other invitations in the company, which it uses up too, in key order.
    v_held := app.lock_invitations(v_account.email, v_invite.company_id);
    if not v_id = any(v_held) then
        raise exception 'La invitación no existe o ya fue usada.';
    end if;
    insert into "USERS" (user_id, user_name, user_surname, phone_number, birth_date, email, national_identity_number)
    values (v_account.id,
            app.require_text(p_user_name, 'El nombre es obligatorio.'),
            app.require_text(p_user_surname, 'El apellido es obligatorio.'),
            nullif(btrim(p_phone_number), ''), app.parse_moment(p_birth_date, 'nacimiento'),
            v_account.email, p_national_identity_number);
    insert into "USER_ROLES" (role_id, user_id, branch_id)
    values (v_invite.role_id, v_account.id, v_invite.branch_id);
    -- Invitations of the same e-mail are used up together: those it holds (one made meanwhile
    -- stays, to be accepted or withdrawn).
    delete from "INVITED_USERS" where invited_user_id = any(v_held);
end $$;

------------------------------------------------------------------------------------------
-- Orders
------------------------------------------------------------------------------------------

create function public.fn_create_order_simple(p_order_payment_methods json, p_cash_register_id text,
                                              p_sector_id text, p_client_id text,
                                              p_discount_to_apply numeric, p_total numeric)
returns setof "ORDERS"
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_sector   "SECTORS";
    v_role     uuid;
    v_client   uuid := app.id_arg(p_client_id, 'el cliente');
    v_discount numeric := coalesce(app.money_arg(p_discount_to_apply, 'El saldo a canjear'), 0);
    v_total    numeric := app.money_arg(p_total, 'El total de la orden');
    v_lines    json;
    v_company  uuid;
    v_register uuid;
    v_count    uuid;
    v_order    "ORDERS";
begin
    select * into v_sector from "SECTORS" where sector_id = app.id_arg(p_sector_id, 'el sector');
    if not found or not v_sector.is_simple then
        raise exception 'El sector indicado no es de ventas simples.';
    end if;
    v_role := app.require('order_c', v_sector.branch_id, null, 'crear órdenes');
    v_company := app.branch_company(v_sector.branch_id);
    if v_total is null or v_total < 0 then
        raise exception 'El total de la orden no es válido.';
    end if;
    if v_discount < 0 then
        raise exception 'El descuento no es válido.';
    end if;
    if v_discount > 0 and v_client is null then
        raise exception 'Para canjear saldo hay que elegir un cliente.';
    end if;
    v_register := app.payment_register(p_cash_register_id, v_sector.branch_id);
    v_lines := app.json_array(p_order_payment_methods, 'métodos de pago');
    perform app.check_payment_lines(v_lines, v_company, null, v_total);
    -- In the one lock order (SCHEMA.md): the methods, the client, the count's turn, the order's
    -- number, the ledger; at commit the day's totals and the count. The order's
    -- number is the branch's next one, and every other new order of the branch waits for it from
    -- the moment it is taken until this sale commits, so it is taken once the lines are written and
    -- the count has let the sale in, with only the loyalty ledger, whose entries name the order by
    -- its number, and the commit after it. The register's count, whose row the register's other
    -- sales take turns on, is locked only to be written at commit. Only the company's own client is
    -- locked.
    perform app.lock_payment_methods(v_lines, v_company);
    perform app.lock_client(v_client, v_company);
    perform set_config('app.order_numbered_last', 'on', true);
    insert into "ORDERS" (created_by, sector_id, branch_id, client_id, cutlery,
                          order_subtotal, discount_balance, closing_at)
    values (v_role, v_sector.sector_id, v_sector.branch_id, v_client, 0, v_total + v_discount, v_discount, now())
    returning * into v_order;
    perform set_config('app.order_numbered_last', '', true);
    perform app.record_payment(v_order, v_lines);
    v_count := app.lock_open_count(v_register);
    -- Paid into the count, which its commit writes.
    update "ORDERS" set paid_at = now(), cash_count_id = v_count where order_id = v_order.order_id;
    -- The sale's share of the dashboard's figures worked out before the number, so that the number
    -- is held for no more than the ledger and the commit (the number is not part of the figures).
    -- Its kept share is the row of an order no other transaction can reach before this sale
    -- commits; what it adds to the day's totals is added at commit, after the numbers.
    perform app.refresh_noted_figures(true);
    update "ORDERS" set order_number = app.next_number(v_sector.branch_id, 'order') where order_id = v_order.order_id;
    perform app.apply_loyalty(v_order.order_id);
    return query select * from "ORDERS" where order_id = v_order.order_id;
end $$;

create function public.fn_create_sub_order_and_sub_order_items(p_order_id text, p_comment text, p_sub_order_items json)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_order   "ORDERS";
    v_sub     uuid;
    v_item    json;
    v_variant uuid;
    v_qty     json;
    v_items   json := app.json_array(p_sub_order_items, 'productos');
begin
    -- A sub-order is what a waiter picks from the menu, a product at a time: its length is
    -- bounded (83_request_rows.sql) before the order is locked.
    if json_array_length(v_items) > app.request_rows_bound('SUB_ORDER_ITEMS') then
        raise exception 'Una suborden puede tener hasta % productos.', app.request_rows_bound('SUB_ORDER_ITEMS');
    end if;
    -- Locked like a payment locks it: a sub-order and the payment of its order take turns, so
    -- that nothing is added to an order once it is paid.
    perform app.lock_step(1, 'order:' || app.id_arg(p_order_id, 'la orden'));
    select * into v_order from "ORDERS" where order_id = app.id_arg(p_order_id, 'la orden') for no key update;
    if not found or not app.branch_visible(v_order.branch_id) then
        raise exception 'La orden no existe.';
    end if;
    perform app.require('order_u', v_order.branch_id, null, 'modificar órdenes');
    if v_order.order_is_canceled then
        raise exception 'La orden está cancelada y no puede modificarse.';
    end if;
    if v_order.paid_at is not null then
        raise exception 'La orden ya fue pagada y no puede modificarse.';
    end if;
    if v_order.closing_at is not null then
        raise exception 'La orden está cerrada; reábrela para agregar productos.';
    end if;
    if json_array_length(v_items) = 0 then
        raise exception 'La suborden no tiene productos.';
    end if;
    insert into "SUB_ORDERS" (order_id, sub_order_comment) values (v_order.order_id, nullif(p_comment, ''))
    returning sub_order_id into v_sub;
    for v_item in select * from json_array_elements(v_items) loop
        if json_typeof(v_item) <> 'object' then
            raise exception 'La lista de productos no es válida.';
        end if;
        v_variant := app.id_arg(v_item ->> 'product_variant_id', 'el producto');
        -- A product taken off the menu since the waiter picked it: its identifier goes in the
        -- details, by which the client names the line it keeps for it.
        if v_variant is not null and not exists (select 1 from "PRODUCT_VARIANTS" where product_variant_id = v_variant) then
            raise exception 'Un producto de la suborden ya no está en el menú: se eliminó mientras tanto.'
                using detail = v_variant::text;
        end if;
        if v_variant is null or app.variant_branch(v_variant) is distinct from v_order.branch_id then
            raise exception 'Un producto de la suborden no pertenece al menú de esta sucursal.';
        end if;
        if not (select v.is_active and p.is_active from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id)
                 where v.product_variant_id = v_variant) then
            raise exception 'Un producto de la suborden no está disponible.';
        end if;
        v_qty := v_item -> 'quantity';
        if v_qty is null or json_typeof(v_qty) <> 'number' or (v_qty #>> '{}')::numeric <= 0
           or (v_qty #>> '{}')::numeric <> trunc((v_qty #>> '{}')::numeric) then
            raise exception 'La cantidad de cada producto debe ser un número entero mayor que cero.';
        end if;
        insert into "SUB_ORDER_ITEMS" (product_variant_id, sub_order_id, quantity, sub_order_item_comment)
        values (v_variant, v_sub, (v_qty #>> '{}')::bigint, nullif(v_item ->> 'sub_order_item_comment', ''));
    end loop;
end $$;

-- Whether an order can still be paid, in words about the order.
create function app.check_payable(p_order "ORDERS") returns void
language plpgsql immutable as $$
begin
    if p_order.order_is_canceled then
        raise exception 'La orden está cancelada y no puede cobrarse.';
    end if;
    if p_order.paid_at is not null then
        raise exception 'La orden ya fue pagada.';
    end if;
end $$;

create function public.fn_pay_order(p_order_payment_methods json, p_cash_register_id text, p_order_id text)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_order    "ORDERS";
    v_lines    json;
    v_register uuid;
    v_count    uuid;
begin
    -- Read first without a lock: what can be refused from the request alone is refused before the
    -- payment waits for anything.
    select * into v_order from "ORDERS" where order_id = app.id_arg(p_order_id, 'la orden');
    if not found or not app.branch_visible(v_order.branch_id) then
        raise exception 'La orden no existe.';
    end if;
    if coalesce(app.header('user_role_id'), '') <> '' then
        perform app.require('order_u', v_order.branch_id, null, 'cobrar órdenes');
    else
        perform app.require_any('order_u', v_order.branch_id, 'cobrar órdenes');
    end if;
    perform app.check_payable(v_order);
    v_register := app.payment_register(p_cash_register_id, v_order.branch_id);
    v_lines := app.json_array(p_order_payment_methods, 'métodos de pago');
    perform app.check_payment_lines(v_lines, app.branch_company(v_order.branch_id), v_order.order_id, v_order.total);
    -- In the one lock order (SCHEMA.md): the order here, its methods, the client, the count's
    -- turn, the loyalty ledger; at commit the kept figures, the day's totals and the count. The
    -- order is read again once locked: it may have been deleted, cancelled or paid while this
    -- payment waited for it.
    perform app.lock_step(1, 'order:' || v_order.order_id);
    select * into v_order from "ORDERS" where order_id = v_order.order_id for update;
    if not found then
        raise exception 'La orden no existe.';
    end if;
    perform app.check_payable(v_order);
    perform app.record_payment(v_order, v_lines);
    perform app.lock_client(v_order.client_id);
    v_count := app.lock_open_count(v_register);
    update "ORDERS" set paid_at = now(), closing_at = coalesce(closing_at, now()), cash_count_id = v_count
     where order_id = v_order.order_id;
    perform app.apply_loyalty(v_order.order_id);
end $$;

------------------------------------------------------------------------------------------
-- Electronic invoice (the tax authority is simulated: the CAE is made up here)
------------------------------------------------------------------------------------------

create function public.fn_create_arg_invoice(p_tipo_comprobante bigint, p_punto_venta bigint,
                                             p_tipo_documento_comprador bigint,
                                             p_numero_documento_comprador bigint, p_order_id text)
returns setof "ARG_INVOICES"
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_order   "ORDERS";
    v_company "COMPANIES";
    v_cuit    text;
    v_neto    numeric;
    v_invoice "ARG_INVOICES";
    v_link    uuid;
    v_point   bigint;
begin
    perform app.lock_step(1, 'order:' || app.id_arg(p_order_id, 'la orden'));
    select * into v_order from "ORDERS" where order_id = app.id_arg(p_order_id, 'la orden') for update;
    if not found or not app.branch_visible(v_order.branch_id) then
        raise exception 'La orden no existe.';
    end if;
    perform app.require('manage_invoices', v_order.branch_id, null, 'emitir facturas electrónicas');
    if v_order.order_is_canceled or v_order.paid_at is null then
        raise exception 'Solo se facturan órdenes pagadas.';
    end if;
    if v_order.order_invoice_id is not null then
        raise exception 'La orden ya tiene una factura.';
    end if;
    if p_tipo_comprobante is null or p_tipo_comprobante not in (1, 6, 11) then
        raise exception 'El tipo de comprobante no es válido.';
    end if;
    -- A branch issues on its own point of sale, its branch number; another branch's would make
    -- two branches share one numbering.
    select branch_number into v_point from "BRANCHES" where branch_id = v_order.branch_id;
    if v_point is null or v_point not between 1 and 99999 then
        raise exception 'La sucursal no tiene un punto de venta válido.';
    end if;
    if p_punto_venta is distinct from v_point then
        raise exception 'El punto de venta no es el de la sucursal de la orden.';
    end if;
    if p_tipo_documento_comprador is null or p_tipo_documento_comprador not in (80, 86, 96, 99) then
        raise exception 'El tipo de documento del comprador no es válido.';
    end if;
    if p_tipo_comprobante = 1 and p_tipo_documento_comprador <> 80 then
        raise exception 'La factura A requiere el CUIT del comprador.';
    end if;
    if p_tipo_documento_comprador in (80, 86)
       and (p_numero_documento_comprador is null or p_numero_documento_comprador not between 20000000000 and 34999999999) then
        raise exception 'El CUIT o CUIL del comprador no es válido.';
    end if;
    if p_tipo_documento_comprador = 96 and (p_numero_documento_comprador is null or p_numero_documento_comprador < 1) then
        raise exception 'El documento del comprador no es válido.';
    end if;
    select * into v_company from "COMPANIES" where company_id = app.branch_company(v_order.branch_id);
    -- A registered company ("Responsable Inscripto") issues A or B; any other issues C.
    if (coalesce(v_company.tax_situation, '') = 'Responsable Inscripto') <> (p_tipo_comprobante in (1, 6)) then
        raise exception 'El tipo de comprobante no corresponde a la condición fiscal de la empresa.';
    end if;
    v_cuit := coalesce(app.tax_number_key(v_company.tax_identification), '');
    if length(v_cuit) <> 11 then
        raise exception 'La empresa no tiene un CUIT válido cargado.';
    end if;
    if p_tipo_comprobante = 11 then
        v_neto := v_order.total;
    else
        v_neto := round(v_order.total / 1.21, 2);
    end if;
    insert into "ARG_INVOICES" (cuit, punto_venta, tipo_comprobante, tipo_documento_comprador,
                                numero_documento_comprador, numero_comprobante, cae, cae_fecha_vencimiento,
                                alicuota_id, importe_total, importe_neto, importe_iva, branch_id)
    values (v_cuit::bigint, p_punto_venta, p_tipo_comprobante, p_tipo_documento_comprador,
            coalesce(p_numero_documento_comprador, 0),
            -- Voucher numbers run per tax number (by its digits, the key the companies' CUITs are
            -- unique by), point of sale and type, whichever branch or company held that point of
            -- sale or tax number before.
            app.next_number(md5('invoice/' || v_cuit || '/' || p_punto_venta || '/' || p_tipo_comprobante)::uuid,
                            'invoice'),
            70000000000000 + floor(random() * 9999999999999)::bigint, current_date + 10,
            case when p_tipo_comprobante = 11 then 3 else 5 end,
            v_order.total, v_neto, v_order.total - v_neto, v_order.branch_id)
    returning * into v_invoice;
    insert into "ORDER_INVOICES" (arg_invoice_id, branch_id) values (v_invoice.arg_invoice_id, v_order.branch_id)
    returning order_invoice_id into v_link;
    update "ORDERS" set order_invoice_id = v_link where order_id = v_order.order_id;
    return next v_invoice;
end $$;

------------------------------------------------------------------------------------------
-- Cash count closing
------------------------------------------------------------------------------------------

-- p_total_system: the system's total the person was shown beside what was counted, with the
-- difference between them. The count's figures move with every payment and movement into it, so a
-- closing whose person saw another total is refused in words (and the client asks again with the
-- new one): the difference stored is always one somebody confirmed. A client that sends no total
-- (one made before the closing sent it) is refused in words rather than finding no function.
create function public.fn_close_cash_count(p_cash_count_payment_methods json, p_closed_by text,
                                           p_final_commnet text, p_cash_count_id text,
                                           p_total_system numeric default null)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_count  "CASH_COUNTS";
    v_role   uuid;
    v_row    json;
    v_method "PAYMENT_METHODS";
    v_amount numeric;
    v_in     numeric := 0;
    v_out    numeric := 0;
    v_rows   json := app.json_array(p_cash_count_payment_methods, 'métodos de pago');
    v_branch uuid;
    v_limit  bigint;
begin
    -- The closing form counts each payment method once, so a closing has no more rows than the
    -- company has methods: what no form sends is refused before the count's turn is taken, which
    -- the register's sales would wait behind.
    select branch_id into v_branch from "CASH_COUNTS" where cash_count_id = app.id_arg(p_cash_count_id, 'el arqueo');
    if found and app.branch_visible(v_branch) then
        select count(*) into v_limit from "PAYMENT_METHODS" where company_id = app.branch_company(v_branch);
        if json_array_length(v_rows) > v_limit then
            raise exception 'Un cierre lleva una fila por método de pago como máximo, y la empresa tiene %.', v_limit;
        end if;
    end if;
    -- The count's turn alone first: the payments and movements under way into the count commit
    -- before it is closed, and those that come meanwhile wait and then find it closed. Then its
    -- row, no key update like a payment's write of its count at commit: a stronger lock would wait
    -- for the key-share locks of the rows that point at the count.
    if app.id_arg(p_cash_count_id, 'el arqueo') is not null then
        perform app.take_count_turn(app.id_arg(p_cash_count_id, 'el arqueo'), true);
    end if;
    -- The count's row, which a payment's commit writes (step 11 of the lock order).
    perform app.lock_step(11);
    select * into v_count from "CASH_COUNTS" where cash_count_id = app.id_arg(p_cash_count_id, 'el arqueo')
       for no key update;
    if not found or not app.branch_visible(v_count.branch_id) then
        raise exception 'El arqueo de caja no existe.';
    end if;
    v_role := app.require('close_cash_count', v_count.branch_id, null, 'cerrar arqueos de caja');
    if app.id_arg(p_closed_by, 'el rol') is distinct from null and app.id_arg(p_closed_by, 'el rol') <> v_role then
        raise exception 'El rol que cierra no coincide con el rol con el que actúas.';
    end if;
    if v_count.closed_at is not null then
        raise exception 'El arqueo de caja ya está cerrado.';
    end if;
    -- The system side as its lines give it now: the count's turn has let in every payment and
    -- movement that went into it before, and the row is held (the same step as above).
    perform app.recompute_cash_count(v_count.cash_count_id);
    select * into v_count from "CASH_COUNTS" where cash_count_id = v_count.cash_count_id;
    if p_total_system is null then
        raise exception 'El cierre no indica el total del sistema que se confirmó.';
    end if;
    if app.money_arg(p_total_system, 'El total del sistema') <> v_count.total_system then
        raise exception 'El total del sistema del arqueo cambió mientras tanto; revisa la nueva diferencia antes de finalizarlo.';
    end if;
    for v_row in select * from json_array_elements(v_rows) loop
        if json_typeof(v_row) <> 'object' then
            raise exception 'La lista de métodos de pago no es válida.';
        end if;
        if app.id_arg(v_row ->> 'cash_count_id', 'el arqueo') is distinct from null
           and app.id_arg(v_row ->> 'cash_count_id', 'el arqueo') <> v_count.cash_count_id then
            raise exception 'Una fila del cierre pertenece a otro arqueo.';
        end if;
        select * into v_method from "PAYMENT_METHODS"
         where payment_method_id = app.id_arg(v_row ->> 'payment_method_id', 'el método de pago');
        if not found then
            raise exception 'Elegí el método de pago de cada fila del cierre.';
        end if;
        if v_method.company_id <> app.branch_company(v_count.branch_id) then
            raise exception 'El método de pago no pertenece a esta empresa.';
        end if;
        v_amount := app.json_amount(v_row, 'payment_method_amount', 'una fila del cierre');
        if v_amount is null then
            raise exception 'Ingresá el importe de cada fila del cierre.';
        end if;
        if v_amount >= 0 then v_in := v_in + v_amount; else v_out := v_out - v_amount; end if;
        perform app.check_money_bound(v_in, 'El total contado del arqueo');
        perform app.check_money_bound(v_out, 'El total contado del arqueo');
        insert into "CASH_COUNT_PAYMENT_METHODS" (cash_count_id, payment_method_id, payment_method_amount)
        values (v_count.cash_count_id, v_method.payment_method_id, v_amount);
    end loop;
    perform app.check_money_bound(v_in - v_out - v_count.total_system,
                                  'La diferencia entre lo contado y el sistema');
    update "CASH_COUNTS" set income_user = v_in, egress_user = v_out, total_user = v_in - v_out,
                             closed_by = v_role, closed_at = now(), final_comment = nullif(p_final_commnet, '')
     where cash_count_id = v_count.cash_count_id;
    perform app.recompute_cash_count(v_count.cash_count_id);
end $$;

------------------------------------------------------------------------------------------
-- Menu: products and variants in one call
------------------------------------------------------------------------------------------

create function public.fn_create_or_update_product_and_product_variant_conditional(
    p_name text, p_description text, p_product_id text, p_product_variant_id text, p_category_id text,
    p_subcategory_id text, p_has_variants boolean, p_branch_id text, p_price numeric,
    p_product_variant_number bigint, p_photo_url text, p_photo_blur_hash text, p_is_active boolean)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_product  uuid := app.id_arg(p_product_id, 'el producto');
    v_variant  uuid := app.id_arg(p_product_variant_id, 'la variante');
    v_category uuid := app.id_arg(p_category_id, 'la categoría');
    v_sub      uuid := app.id_arg(p_subcategory_id, 'la subcategoría');
    v_branch   uuid;
    v_name     text := app.require_text(p_name, 'El nombre es obligatorio.');
    v_price    numeric := app.money_arg(p_price, 'El precio');
    v_row      "PRODUCT_VARIANTS";
    v_prod     "PRODUCTS";
begin
    if v_price < 0 then
        raise exception 'El precio no puede ser negativo.';
    end if;

    if v_variant is not null then
        -- An existing variant.
        select * into v_row from "PRODUCT_VARIANTS" where product_variant_id = v_variant;
        v_branch := app.variant_branch(v_variant);
        if not found or not app.branch_visible(v_branch) then
            raise exception 'La variante no existe.';
        end if;
        perform app.require('menu_u', v_branch, null, 'modificar el menú');
        update "PRODUCT_VARIANTS" set product_variant_name = v_name, description = p_description,
               price = coalesce(v_price, price),
               product_variant_number = coalesce(p_product_variant_number, product_variant_number),
               photo_url = p_photo_url, photo_blur_hash = p_photo_blur_hash,
               is_active = coalesce(p_is_active, is_active)
         where product_variant_id = v_variant returning * into v_row;
        -- Deleted since it was read (with its product, the menu or the company's data).
        if not found then
            raise exception 'La variante no existe o se eliminó mientras tanto.';
        end if;
        insert into "PRODUCT_VARIANT_HISTORY" (product_variant_id, product_variant_name, product_variant_number,
                                               price, description, action, is_active)
        values (v_row.product_variant_id, v_row.product_variant_name, v_row.product_variant_number,
                v_row.price, v_row.description, 'Modificación', v_row.is_active);
        return;
    end if;

    if v_product is not null and lower(btrim(coalesce(p_product_variant_id, ''))) = 'null' then
        -- A new variant of an existing product.
        v_branch := app.product_branch(v_product);
        if v_branch is null or not app.branch_visible(v_branch) then
            raise exception 'El producto no existe.';
        end if;
        perform app.require('menu_c', v_branch, null, 'crear elementos del menú');
        insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price,
                                        photo_url, photo_blur_hash, description, is_active)
        values (v_product, v_name,
                coalesce(p_product_variant_number,
                         (select coalesce(max(v.product_variant_number), 0) + 1 from "PRODUCT_VARIANTS" v
                            join "PRODUCTS" p using (product_id) where p.branch_id = v_branch)),
                coalesce(v_price, 0), p_photo_url, p_photo_blur_hash, p_description,
                coalesce(p_is_active, true))
        returning * into v_row;
        update "PRODUCTS" set has_variants = true where product_id = v_product and not has_variants
           and exists (select 1 from "PRODUCT_VARIANTS" where product_id = v_product and product_variant_id <> v_row.product_variant_id);
        insert into "PRODUCT_VARIANT_HISTORY" (product_variant_id, product_variant_name, product_variant_number,
                                               price, description, action, is_active)
        values (v_row.product_variant_id, v_row.product_variant_name, v_row.product_variant_number,
                v_row.price, v_row.description, 'Creación', v_row.is_active);
        return;
    end if;

    if v_category is null and v_sub is null then
        raise exception 'Elegí una categoría o una subcategoría para el producto.';
    end if;

    if v_product is not null then
        -- An existing product.
        select * into v_prod from "PRODUCTS" where product_id = v_product;
        if not found or not app.branch_visible(v_prod.branch_id) then
            raise exception 'El producto no existe.';
        end if;
        v_branch := v_prod.branch_id;
        perform app.require('menu_u', v_branch, null, 'modificar el menú');
        update "PRODUCTS" set product_name = v_name, description = p_description, category_id = v_category,
               subcategory_id = v_sub, has_variants = coalesce(p_has_variants, has_variants),
               photo_url = p_photo_url, photo_blur_hash = p_photo_blur_hash,
               is_active = coalesce(p_is_active, is_active)
         where product_id = v_product returning * into v_prod;
        if not found then
            raise exception 'El producto no existe o se eliminó mientras tanto.';
        end if;
    else
        -- A new product.
        v_branch := app.id_arg(p_branch_id, 'la sucursal');
        if v_branch is null or not app.branch_visible(v_branch) then
            raise exception 'La sucursal no existe.';
        end if;
        perform app.require('menu_c', v_branch, null, 'crear elementos del menú');
        insert into "PRODUCTS" (category_id, subcategory_id, branch_id, product_name, description,
                                photo_url, photo_blur_hash, has_variants, is_active)
        values (v_category, v_sub, v_branch, v_name, p_description, p_photo_url, p_photo_blur_hash,
                coalesce(p_has_variants, false), coalesce(p_is_active, true))
        returning * into v_prod;
    end if;

    -- A product without variants sells as one variant that carries its name and price.
    if not v_prod.has_variants then
        select * into v_row from "PRODUCT_VARIANTS" where product_id = v_prod.product_id
         order by created_at limit 1;
        if not found then
            insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price, is_active)
            values (v_prod.product_id, v_name,
                    coalesce(p_product_variant_number,
                             (select coalesce(max(v.product_variant_number), 0) + 1 from "PRODUCT_VARIANTS" v
                                join "PRODUCTS" p using (product_id) where p.branch_id = v_branch)),
                    coalesce(v_price, 0), v_prod.is_active)
            returning * into v_row;
            insert into "PRODUCT_VARIANT_HISTORY" (product_variant_id, product_variant_name, product_variant_number,
                                                   price, description, action, is_active)
            values (v_row.product_variant_id, v_row.product_variant_name, v_row.product_variant_number,
                    v_row.price, v_row.description, 'Creación', v_row.is_active);
        elsif v_price is not null or v_row.product_variant_name <> v_name then
            update "PRODUCT_VARIANTS" set product_variant_name = v_name, price = coalesce(v_price, price),
                   product_variant_number = coalesce(p_product_variant_number, product_variant_number)
             where product_variant_id = v_row.product_variant_id returning * into v_row;
            if not found then
                raise exception 'La variante no existe o se eliminó mientras tanto.';
            end if;
            insert into "PRODUCT_VARIANT_HISTORY" (product_variant_id, product_variant_name, product_variant_number,
                                                   price, description, action, is_active)
            values (v_row.product_variant_id, v_row.product_variant_name, v_row.product_variant_number,
                    v_row.price, v_row.description, 'Modificación', v_row.is_active);
        end if;
    end if;
end $$;
