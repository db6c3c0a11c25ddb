-- Business schema: every table the client reads or writes, named as the client calls it.
-- Texts stay text, whole numbers are bigint (tax numbers need 64 bits), money is numeric,
-- moments are timestamptz. Unique and foreign keys carry the names that the client turns
-- into Spanish messages, so renaming one changes what the user reads.

-- Internal helpers live in their own schema, which the gateway does not expose.
create schema app;

-- Per-scope counters behind the numbers the backend hands out (orders, counts, ...).
create table app.counters (
    scope_id uuid not null,
    kind     text not null,
    last     bigint not null default 0,
    primary key (scope_id, kind)
);

-- The lock order (SCHEMA.md, "The lock order"), checked while it runs: every writer takes what
-- it locks in the order of the written steps, never coming back to an earlier one, and each
-- step's helper says its step here as it takes it. While the server's setting
-- app.check_lock_order is on (the tests' stand-ins set it), the transaction keeps the highest
-- step taken, and a step below it fails with P0004, which no request expects: a writer that
-- would meet another crosswise fails the first test that runs it, not two writers under load.
-- A lock the transaction holds already is named by its key (p_key) and taken again at any step;
-- a key without a step (p_step null) names a lock taken without waiting (app.lock_held).
-- Keys of one kind at one step ('order:<id>', 'number:table:<sector>') are taken in key order
-- (app.keep_key_order): two writers taking two tables' turns in opposite orders meet crosswise
-- as surely as two taking two steps in opposite orders.
-- With the setting off it reads the setting and returns.
create or replace function app.lock_step(p_step integer, p_key text default null)
returns void
language plpgsql as $$
declare
    v_keys    text;
    v_highest integer;
begin
    if coalesce(current_setting('app.check_lock_order', true), '') <> 'on' then
        return;
    end if;
    v_keys := coalesce(current_setting('velmora.lock_keys', true), '');
    if p_key is not null and position(';' || p_key || ';' in v_keys) > 0 then
        return;
    end if;
    v_highest := coalesce(nullif(current_setting('velmora.lock_step', true), '')::integer, 0);
    if p_step < v_highest then
        raise exception 'Orden de bloqueos: el paso % (%) llega después del paso %.',
                        p_step, coalesce(p_key, 'sin clave'), v_highest
            using errcode = 'P0004', hint = 'SCHEMA.md, "The lock order"';
    end if;
    if p_step > v_highest then
        perform set_config('velmora.lock_step', p_step::text, true);
    end if;
    if p_key is not null then
        if p_step is not null then
            -- The kind is the key up to its last colon, the value what follows.
            perform app.keep_key_order(p_step, substring(p_key from '^(.*):'),
                                       substring(p_key from ':([^:]*)$'), true);
        end if;
        perform set_config('velmora.lock_keys', coalesce(nullif(v_keys, ''), ';') || p_key || ';', true);
    end if;
end $$;

-- Whether key a comes before key b: identifiers as identifiers, whole numbers as numbers, other
-- texts byte by byte, as an "order by" of the key's column takes them.
create or replace function app.key_before(a text, b text) returns boolean
language sql immutable as $$
    select case
        when a ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
             and b ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' then a::uuid < b::uuid
        when a ~ '^-?[0-9]{1,30}$' and b ~ '^-?[0-9]{1,30}$' then a::numeric < b::numeric
        else a collate "C" < b collate "C"
    end;
$$;

-- The later of two keys, either of which may be missing.
create or replace function app.last_key(a text, b text) returns text
language sql immutable as $$
    select case when a is null or (b is not null and app.key_before(a, b)) then b else a end;
$$;

-- The statement whose rows are being taken: each statement a writer sends (or a server function
-- runs), counted by its tables' statement trigger (t00_lock_unit, 97_row_steps.sql); what its
-- triggers and cascades write belongs to it.
create or replace function app.begin_lock_unit() returns trigger
language plpgsql as $$
begin
    if pg_trigger_depth() = 1 then
        perform set_config('velmora.lock_unit',
            (coalesce(nullif(current_setting('velmora.lock_unit', true), '')::bigint, 0) + 1)::text, true);
    end if;
    return null;
end $$;

-- Keys of one kind taken at its step, in key order. Per kind the transaction keeps the highest key
-- taken by the statements before the current one, and of the current one the highest its rows
-- took and the highest its helpers named. A key a helper names (p_named: a row locked by its
-- helper, a turn, a number; a list's rows each take theirs in one statement) comes after every key
-- of its kind the statements before took and the helpers of this one named; a row a statement
-- changes or removes (97_row_steps.sql) after those the statements before took: a statement's own
-- rows are taken in the order its plan meets them, the same for every statement of its shape,
-- which is no order this check can ask of it.
create or replace function app.keep_key_order(p_step integer, p_kind text, p_value text, p_named boolean)
returns void
language plpgsql as $$
declare
    v_state jsonb;
    v_unit  text := coalesce(current_setting('velmora.lock_unit', true), '');
    v_done  text;
    v_rows  text;
    v_named text;
    v_bound text;
begin
    if p_kind is null or p_value is null then
        return;
    end if;
    v_state := coalesce(nullif(current_setting('velmora.lock_order', true), ''), '{}')::jsonb;
    if v_state ? p_kind then
        v_done := v_state -> p_kind ->> 1;
        v_rows := v_state -> p_kind ->> 2;
        v_named := v_state -> p_kind ->> 3;
        if v_state -> p_kind ->> 0 is distinct from v_unit then
            v_done := app.last_key(app.last_key(v_done, v_rows), v_named);
            v_rows := null;
            v_named := null;
        end if;
    end if;
    v_bound := case when p_named then app.last_key(v_done, v_named) else v_done end;
    if v_bound is not null and app.key_before(p_value, v_bound) then
        raise exception 'Orden de bloqueos: % % llega después de % % en el paso %, que se toma en orden de clave.',
                        p_kind, p_value, p_kind, v_bound, p_step
            using errcode = 'P0004', hint = 'SCHEMA.md, "The lock order"';
    end if;
    if p_named then
        v_named := app.last_key(v_named, p_value);
    else
        v_rows := app.last_key(v_rows, p_value);
    end if;
    perform set_config('velmora.lock_order',
        (v_state || jsonb_build_object(p_kind, jsonb_build_array(v_unit, v_done, v_rows, v_named)))::text, true);
end $$;

-- Whether the statement's waits for a lock end before the deadlock check could find a deadlock:
-- a lock_timeout above zero and below deadlock_timeout. Such a wait is no step of the lock order
-- (97_row_steps.sql), as a lock taken without waiting is none.
create or replace function app.waits_bounded() returns boolean
language sql stable as $$
    select current_setting('lock_timeout')::interval > interval '0'
       and current_setting('lock_timeout')::interval < current_setting('deadlock_timeout')::interval;
$$;

-- Rows taken at once without waiting (a deletion's, which steps back in words when a writer holds
-- one) are no step, but held from then on: named here by a key of the table, a column and its
-- value ('ORDERS.client_id:<client>'), so that a later change of them, which waits for nobody,
-- passes the check of their table's step (97_row_steps.sql). A key without a step.
create or replace function app.lock_held(p_key text)
returns void
language sql as $$
    select app.lock_step(null, p_key);
$$;

-- Whether a deletion of the danger zone (public.fn_delete_data) is under way in this transaction.
-- What it meets on the way (a row held, another deletion's turn) it says itself, in words about
-- what the person asked for: the steps it takes (an order's, a client's, a count's deletion)
-- then hand it what they met rather than their own refusal.
create or replace function app.in_danger_zone() returns boolean
language sql stable as $$
    select coalesce(current_setting('velmora.danger_zone', true), '') <> '';
$$;

-- A turn on something of a kind (a count, a table, a company's payment methods), an advisory lock
-- held to the end of the transaction: shared, or alone (p_alone). Its waiters queue in order, so a
-- shared request that comes while an exclusive one waits waits behind it. p_wait false: only when
-- it can be had at once, and whether it was.
create or replace function app.advisory_turn(p_kind text, p_id uuid, p_alone boolean, p_wait boolean default true)
returns boolean
language plpgsql as $$
begin
    if not p_wait then
        if p_alone then
            return pg_try_advisory_xact_lock(hashtext(p_kind), hashtext(p_id::text));
        end if;
        return pg_try_advisory_xact_lock_shared(hashtext(p_kind), hashtext(p_id::text));
    end if;
    if p_alone then
        perform pg_advisory_xact_lock(hashtext(p_kind), hashtext(p_id::text));
    else
        perform pg_advisory_xact_lock_shared(hashtext(p_kind), hashtext(p_id::text));
    end if;
    return true;
end $$;

-- A turn alone on something of a kind (step p_step of the lock order, said under p_key), taken in
-- key order among the turns of that kind the transaction takes: waited for when its key comes
-- after every one of the kind it took, and otherwise (rows of one request that name them in
-- another order) only when it can be had at once, so that two writers never wait for each other's
-- turns of one kind crosswise. Whether it was taken.
create or replace function app.turn_in_key_order(p_step integer, p_key text, p_kind text, p_id uuid)
returns boolean
language plpgsql as $$
declare
    v_setting text := 'velmora.last_turn_' || lower(p_kind);
    v_last    uuid := nullif(current_setting(v_setting, true), '')::uuid;
begin
    if p_id < v_last then
        return app.advisory_turn(p_kind, p_id, true, false);
    end if;
    perform app.lock_step(p_step, p_key);
    perform app.advisory_turn(p_kind, p_id, true);
    perform set_config(v_setting, p_id::text, true);
    return true;
end $$;

-- A scope's counter moved on by one, its row locked to the end of the transaction.
create or replace function app.advance_counter(p_scope uuid, p_kind text)
returns bigint language sql security definer set search_path = app, public, pg_temp as $$
    insert into app.counters as c (scope_id, kind, last) values (p_scope, p_kind, 1)
    on conflict (scope_id, kind) do update set last = c.last + 1
    returning last;
$$;

-- The next number of a scope (step 6 of the lock order; the company's loyalty ledger, step 7),
-- held to the end of the transaction. The numbers of one kind that a transaction takes are taken
-- in key order of their scopes, as turns are (app.turn_in_key_order): for a number of a scope
-- before one it holds already (a list whose rows name two branches in the other order, which the
-- rows' guard then refuses) it waits only briefly, far below the time after which waits are
-- looked at for deadlocks, and is refused in words after it; two such lists met each other's
-- branch numbers crosswise (or each other's first number of a branch, not yet written).
create or replace function app.next_number(p_scope uuid, p_kind text)
returns bigint language plpgsql security definer set search_path = app, public, pg_temp as $$
declare
    v_setting      text := 'velmora.last_number_' || p_kind;
    v_last         uuid := nullif(current_setting(v_setting, true), '')::uuid;
    v_lock_timeout text;
    v_number       bigint;
begin
    if v_last is null or p_scope >= v_last then
        perform app.lock_step(case p_kind when 'balance' then 7 else 6 end, 'number:' || p_kind || ':' || p_scope);
        perform set_config(v_setting, p_scope::text, true);
        return app.advance_counter(p_scope, p_kind);
    end if;
    v_lock_timeout := current_setting('lock_timeout');
    perform set_config('lock_timeout', '200ms', true);
    begin
        v_number := app.advance_counter(p_scope, p_kind);
    exception when lock_not_available then
        raise exception 'Otra operación está usando una de las numeraciones que esta necesita; vuelve a intentarlo en unos segundos.';
    end;
    perform set_config('lock_timeout', v_lock_timeout, true);
    return v_number;
end $$;

-- Keeps updated_at truthful on every change.
create or replace function app.touch_updated_at() returns trigger language plpgsql as $$
begin
    new.updated_at := now();
    return new;
end $$;

-- A sum of money the backend works out (a line's subtotal, an order's, a count's totals) within
-- what its numeric(14,2) column keeps: past it the column would refuse "numeric field overflow",
-- which names no figure, so the sum is refused first in words that name it and the bound, as the
-- client's fields say their bound: "El total de la orden no puede superar $999,999,999,999.99."
-- Out of range (22003), like the database's own refusal of a number. p_what names the figure as
-- the message begins; p_then, when given, says what to do about it.
create or replace function app.check_money_bound(p_value numeric, p_what text, p_then text default null)
returns void language plpgsql immutable as $$
begin
    if p_value is not null and abs(p_value) >= 1e12 then
        raise exception '% no puede superar $999,999,999,999.99.%', p_what,
                        coalesce(' ' || p_then, '')
            using errcode = 'numeric_value_out_of_range';
    end if;
end $$;

------------------------------------------------------------------------------------------
-- Companies, branches and people
------------------------------------------------------------------------------------------

-- A tax number (CUIT) by its digits: "30-71234567-9", "30.71234567.9" and "30712345679" are one
-- number, the one the tax authority and the invoices know. A company keeps its CUIT in this form,
-- no two companies share one, and voucher numbers run per this key.
create or replace function app.tax_number_key(p_value text) returns text
language sql immutable as $$
    select nullif(regexp_replace(coalesce(p_value, ''), '[^0-9]', '', 'g'), '');
$$;

create table public."COMPANIES" (
    company_id               uuid primary key default gen_random_uuid(),
    company_name             text not null,
    legal_name               text,
    start_of_activities      date,
    address                  text,
    photo_url                text,
    photo_blur_hash          text,
    description              text,
    tax_identification       text,
    tax_situation            text,
    gross_income_number      text,
    first_time_bonus         boolean not null default false,
    first_time_bonus_amount  numeric(14,2) not null default 0,
    cashback_per_order       boolean not null default false,
    cashback_percentage      numeric(7,4) not null default 0,
    time_to_redeem           bigint not null default 60,
    redemption_limit_per_day bigint not null default 1,
    tip_percentage           numeric(7,4) not null default 0,
    tax_percentage           text not null default '21',
    created_at               timestamptz not null default now(),
    updated_at               timestamptz not null default now(),
    constraint "COMPANIES_cashback_percentage_ck" check (cashback_percentage between 0 and 1)
);
-- Unique by its digits, under the name the client turns into its message.
create unique index company_tax_identification on public."COMPANIES" (app.tax_number_key(tax_identification));

create table public."BRANCHES" (
    branch_id     uuid primary key default gen_random_uuid(),
    company_id    uuid not null constraint "BRANCHES__COMPANIES_fk" references public."COMPANIES" on delete cascade,
    branch_name   text not null,
    address       text,
    branch_number bigint,
    phone_number  text,
    created_at    timestamptz not null default now(),
    updated_at    timestamptz not null default now()
);
-- A name or number unique among its siblings is a unique index with a WHERE that every row
-- meets. The WHERE is what matters: PostgreSQL counts as the row's key the columns of every
-- unique rule a foreign key could point at, a unique constraint or a unique index on plain
-- columns without a predicate alike, and an update that changes a key waits for every writer whose
-- row points at this one (the foreign key's key-share lock, held from its insert to its commit)
-- and is passed by those that come meanwhile, so that renaming a branch, a payment method or a
-- variant while the branch sells waited until the statement's limit. Written as a unique index
-- without the WHERE it waits just the same. Pointing rows refer to the id, never to these columns.
-- Refused under the same names. An insert's "on conflict" on these columns names the WHERE too
-- (on conflict (company_id, branch_name) where branch_name is not null), or PostgreSQL finds no
-- rule to infer (42P10). tst_schema refuses a unique rule without a WHERE on a table the busy
-- writers' foreign keys point at.
create unique index branch_name_uq on public."BRANCHES" (company_id, branch_name) where branch_name is not null;
create unique index branch_number_uq on public."BRANCHES" (company_id, branch_number) where branch_number is not null;

-- The cache stamps of one branch: the client refetches a group of lists when its stamp
-- differs from the one it stored. Triggers keep them moving (20_stamps.sql).
create table public."CACHE_MANAGER_STATUS" (
    branch_id                               uuid primary key constraint "CACHE_MANAGER_STATUS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    company_and_company_related_updated_at  text not null default '',
    branch_and_branches_related_updated_at  text not null default '',
    menu_management_updated_at              text not null default '',
    roles_and_role_permissions_updated_at   text not null default '',
    sectors_and_tables_updated_at           text not null default '',
    created_at                              timestamptz not null default now(),
    updated_at                              timestamptz not null default now()
);

-- One profile per sign-in account; user_id is the account's id.
create table public."USERS" (
    user_id                  uuid primary key constraint "USERS__accounts_fk" references auth.users (id) on delete cascade,
    gender_id                uuid,
    user_name                text,
    user_surname             text,
    phone_number             text,
    birth_date               timestamptz,
    is_active                boolean not null default true,
    last_seen                timestamptz,
    email                    text,
    national_identity_number text,
    photo_url                text,
    photo_blur_hash          text,
    created_at               timestamptz not null default now(),
    updated_at               timestamptz not null default now(),
    constraint user_national_identity_number_uq unique (national_identity_number)
);

create table public."ROLES" (
    role_id     uuid primary key default gen_random_uuid(),
    company_id  uuid not null constraint "ROLES__COMPANIES_fk" references public."COMPANIES" on delete cascade,
    role_name   text not null,
    description text,
    is_owner    boolean not null default false,
    created_at  timestamptz not null default now(),
    updated_at  timestamptz not null default now(),
    constraint role_name_uq unique (company_id, role_name)
);

create table public."ROLE_PERMISSIONS" (
    role_permission_id               uuid primary key default gen_random_uuid(),
    role_id                          uuid not null unique constraint "ROLE_PERMISSIONS__ROLES_fk" references public."ROLES" on delete cascade,
    order_c                          boolean not null default false,
    read_all_orders                  boolean not null default false,
    read_my_orders                   boolean not null default false,
    order_u                          boolean not null default false,
    order_d                          boolean not null default false,
    user_role_c                      boolean not null default false,
    user_role_d                      boolean not null default false,
    menu_c                           boolean not null default false,
    menu_u                           boolean not null default false,
    menu_d                           boolean not null default false,
    branch_c                         boolean not null default false,
    branch_u                         boolean not null default false,
    company_u                        boolean not null default false,
    role_and_role_permissions_c      boolean not null default false,
    role_and_role_permissions_u      boolean not null default false,
    role_and_role_permissions_d      boolean not null default false,
    cash_count_c                     boolean not null default false,
    cash_count_r                     boolean not null default false,
    close_cash_count                 boolean not null default false,
    cash_count_d                     boolean not null default false,
    payment_method_c                 boolean not null default false,
    payment_method_u                 boolean not null default false,
    payment_method_d                 boolean not null default false,
    cash_register_c                  boolean not null default false,
    cash_register_u                  boolean not null default false,
    cash_register_d                  boolean not null default false,
    shift_c                          boolean not null default false,
    shift_u                          boolean not null default false,
    shift_d                          boolean not null default false,
    invite_user                      boolean not null default false,
    read_metrics                     boolean not null default false,
    delete_sales                     boolean not null default false,
    delete_menu_management           boolean not null default false,
    delete_branch                    boolean not null default false,
    reset_company_data               boolean not null default false,
    create_cash_register_movement    boolean not null default false,
    read_all_cash_register_movements boolean not null default false,
    read_my_cash_register_movements  boolean not null default false,
    sectors_and_tables_c             boolean not null default false,
    sectors_and_tables_u             boolean not null default false,
    sectors_and_tables_d             boolean not null default false,
    manage_invoices                  boolean not null default false,
    created_at                       timestamptz not null default now(),
    updated_at                       timestamptz not null default now()
);

create table public."USER_ROLES" (
    user_role_id uuid primary key default gen_random_uuid(),
    role_id      uuid not null constraint "USER_ROLES__ROLES_fk" references public."ROLES",
    user_id      uuid not null constraint "USER_ROLES__USERS_fk" references public."USERS" on delete cascade,
    branch_id    uuid not null constraint "USER_ROLES__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    created_at   timestamptz not null default now(),
    updated_at   timestamptz not null default now()
);
-- Unique index rather than a constraint: see branch_name_uq (orders point at their creator's role).
create unique index user_role_uq on public."USER_ROLES" (user_id, branch_id, role_id) where user_id is not null;

create table public."INVITED_USERS" (
    invited_user_id                       uuid primary key default gen_random_uuid(),
    branch_id                             uuid not null constraint "INVITED_USERS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    role_id                               uuid not null constraint "INVITED_USERS__ROLES_fk" references public."ROLES" on delete cascade,
    company_id                            uuid not null constraint "INVITED_USERS__COMPANIES_fk" references public."COMPANIES" on delete cascade,
    created_by                            uuid constraint "INVITED_USERS__USER_ROLES_fk" references public."USER_ROLES" on delete set null,
    birth_date                            timestamptz,
    invited_user_name                     text,
    invited_user_surname                  text,
    invited_user_national_identity_number text,
    invited_user_email                    text not null,
    invited_user_phone_number             text,
    created_at                            timestamptz not null default now(),
    updated_at                            timestamptz not null default now(),
    constraint invited_user_national_identity_number_uq unique (company_id, invited_user_national_identity_number)
);

------------------------------------------------------------------------------------------
-- Branch setup
------------------------------------------------------------------------------------------

create table public."SECTORS" (
    sector_id   uuid primary key default gen_random_uuid(),
    branch_id   uuid not null constraint "SECTORS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    sector_name text not null,
    description text,
    is_delivery boolean not null default false,
    is_counter  boolean not null default false,
    is_simple   boolean not null default false,
    "rows"      bigint not null default 6,
    "columns"   bigint not null default 8,
    created_at  timestamptz not null default now(),
    updated_at  timestamptz not null default now()
);

create table public."TABLES" (
    table_id     uuid primary key default gen_random_uuid(),
    sector_id    uuid not null constraint "TABLES__SECTORS_fk" references public."SECTORS",
    table_number bigint,
    x_axis       bigint not null default 0,
    y_axis       bigint not null default 0,
    created_at   timestamptz not null default now(),
    updated_at   timestamptz not null default now()
);
-- Unique indexes rather than constraints: see branch_name_uq.
create unique index table_number_uq on public."TABLES" (sector_id, table_number) where table_number is not null;
create unique index table_position_uq on public."TABLES" (sector_id, x_axis, y_axis) where x_axis is not null;

create table public."SHIFTS" (
    shift_id    uuid primary key default gen_random_uuid(),
    branch_id   uuid not null constraint "SHIFTS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    shift_name  text not null,
    description text,
    start_time  timestamptz,
    end_time    timestamptz,
    created_at  timestamptz not null default now(),
    updated_at  timestamptz not null default now(),
    constraint shift_name_uq unique (branch_id, shift_name)
);

create table public."PAYMENT_METHODS" (
    payment_method_id   uuid primary key default gen_random_uuid(),
    company_id          uuid not null constraint "PAYMENT_METHODS__COMPANIES_fk" references public."COMPANIES" on delete cascade,
    payment_method_name text not null,
    description         text,
    is_active           boolean not null default true,
    is_default          boolean not null default false,
    is_change           boolean not null default false,
    is_cash             boolean not null default false,
    created_at          timestamptz not null default now(),
    updated_at          timestamptz not null default now()
);
-- Unique index rather than a constraint: see branch_name_uq.
create unique index payment_method_name_uq on public."PAYMENT_METHODS" (company_id, payment_method_name)
    where payment_method_name is not null;

create table public."CASH_REGISTERS" (
    cash_register_id   uuid primary key default gen_random_uuid(),
    sector_id          uuid not null constraint "CASH_REGISTERS__SECTORS_fk" references public."SECTORS",
    branch_id          uuid not null constraint "CASH_REGISTERS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    cash_register_name text not null,
    description        text,
    created_at         timestamptz not null default now(),
    updated_at         timestamptz not null default now()
);
-- Unique index rather than a constraint: see branch_name_uq.
create unique index cash_registers_name_uq on public."CASH_REGISTERS" (branch_id, cash_register_name)
    where cash_register_name is not null;

------------------------------------------------------------------------------------------
-- Menu
------------------------------------------------------------------------------------------

create table public."CATEGORIES" (
    category_id     uuid primary key default gen_random_uuid(),
    branch_id       uuid not null constraint "CATEGORIES__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    category_name   text not null,
    description     text,
    photo_url       text,
    photo_blur_hash text,
    is_active       boolean not null default true,
    created_at      timestamptz not null default now(),
    updated_at      timestamptz not null default now(),
    constraint category_name_uq unique (branch_id, category_name)
);

create table public."SUBCATEGORIES" (
    subcategory_id   uuid primary key default gen_random_uuid(),
    category_id      uuid not null constraint "SUBCATEGORIES__CATEGORIES_fk" references public."CATEGORIES",
    subcategory_name text not null,
    description      text,
    photo_url        text,
    photo_blur_hash  text,
    is_active        boolean not null default true,
    created_at       timestamptz not null default now(),
    updated_at       timestamptz not null default now(),
    constraint subcategories_name_uq unique (category_id, subcategory_name)
);

create table public."PRODUCTS" (
    product_id      uuid primary key default gen_random_uuid(),
    category_id     uuid constraint "PRODUCTS__CATEGORIES_fk" references public."CATEGORIES",
    subcategory_id  uuid constraint "PRODUCTS__SUBCATEGORIES_fk" references public."SUBCATEGORIES",
    branch_id       uuid not null constraint "PRODUCTS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    product_name    text not null,
    description     text,
    photo_url       text,
    photo_blur_hash text,
    has_variants    boolean not null default false,
    is_active       boolean not null default true,
    created_at      timestamptz not null default now(),
    updated_at      timestamptz not null default now(),
    constraint product_name_uq unique (branch_id, product_name)
);

create table public."PRODUCT_VARIANTS" (
    product_variant_id     uuid primary key default gen_random_uuid(),
    product_id             uuid not null constraint "PRODUCT_VARIANTS__PRODUCTS_fk" references public."PRODUCTS" on delete cascade,
    product_variant_name   text not null,
    product_variant_number bigint,
    price                  numeric(14,2) not null default 0,
    photo_url              text,
    photo_blur_hash        text,
    description            text,
    is_active              boolean not null default true,
    created_at             timestamptz not null default now(),
    updated_at             timestamptz not null default now(),
    constraint "PRODUCT_VARIANTS_price_ck" check (price >= 0)
);
-- Unique index rather than a constraint: see branch_name_uq.
create unique index product_variant_name_uq on public."PRODUCT_VARIANTS" (product_id, product_variant_name)
    where product_variant_name is not null;

create table public."PRODUCT_VARIANT_HISTORY" (
    product_variant_history_id uuid primary key default gen_random_uuid(),
    product_variant_id         uuid not null constraint "PRODUCT_VARIANT_HISTORY__PRODUCT_VARIANTS_fk" references public."PRODUCT_VARIANTS" on delete cascade,
    product_variant_name       text,
    product_variant_number     bigint,
    price                      numeric(14,2),
    description                text,
    action                     text not null,
    is_active                  boolean,
    created_at                 timestamptz not null default now()
);

------------------------------------------------------------------------------------------
-- Clients and loyalty
------------------------------------------------------------------------------------------

create table public."CLIENTS" (
    client_id                uuid primary key default gen_random_uuid(),
    company_id               uuid not null constraint "CLIENTS__COMPANIES_fk" references public."COMPANIES" on delete cascade,
    client_name              text,
    client_surname           text,
    birth_date               timestamptz,
    national_identity_number text,
    company_name             text,
    tax_identification       text,
    email                    text,
    phone_number             text,
    created_at               timestamptz not null default now(),
    updated_at               timestamptz not null default now()
);
-- Unique index rather than a constraint: see branch_name_uq.
create unique index client_national_identity_number_uq on public."CLIENTS" (company_id, national_identity_number)
    where national_identity_number is not null;

------------------------------------------------------------------------------------------
-- Cash
------------------------------------------------------------------------------------------

create table public."CASH_COUNTS" (
    cash_count_id     uuid primary key default gen_random_uuid(),
    cash_register_id  uuid not null constraint "CASH_COUNTS__CASH_REGISTERS_fk" references public."CASH_REGISTERS",
    branch_id         uuid not null constraint "CASH_COUNTS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    cash_count_number bigint,
    created_by        uuid constraint "CASH_COUNTS__USER_ROLES_fk" references public."USER_ROLES" on delete set null,
    initial_amount    numeric(14,2) not null default 0,
    initial_comment   text,
    income_system     numeric(14,2) not null default 0,
    egress_system     numeric(14,2) not null default 0,
    total_system      numeric(14,2) not null default 0,
    income_user       numeric(14,2),
    egress_user       numeric(14,2),
    total_user        numeric(14,2),
    difference        numeric(14,2),
    closed_by         uuid constraint "CASH_COUNTS__USER_ROLES_closed_by_fk" references public."USER_ROLES" on delete set null,
    final_comment     text,
    created_at        timestamptz not null default now(),
    updated_at        timestamptz not null default now(),
    closed_at         timestamptz,
    constraint "CASH_COUNTS_initial_amount_ck" check (initial_amount >= 0)
);
-- Removing a user role keeps the counts and movements it made (their creator becomes empty);
-- only its orders keep it from being removed.
-- At most one open count per register.
create unique index cash_count_open_uq on public."CASH_COUNTS" (cash_register_id) where closed_at is null;

create table public."CASH_COUNT_PAYMENT_METHODS" (
    cash_count_payment_method_id uuid primary key default gen_random_uuid(),
    cash_count_id                uuid not null constraint "CASH_COUNT_PAYMENT_METHODS__CASH_COUNTS_fk" references public."CASH_COUNTS" on delete cascade,
    payment_method_id            uuid not null constraint "CASH_COUNT_PAYMENT_METHODS__PAYMENT_METHODS_fk" references public."PAYMENT_METHODS",
    payment_method_amount        numeric(14,2) not null,
    created_at                   timestamptz not null default now(),
    updated_at                   timestamptz not null default now()
);

create table public."CASH_REGISTER_MOVEMENTS" (
    cash_register_movement_id      uuid primary key default gen_random_uuid(),
    cash_register_id               uuid not null constraint "CASH_REGISTER_MOVEMENTS__CASH_REGISTERS_fk" references public."CASH_REGISTERS",
    payment_method_id              uuid not null constraint "CASH_REGISTER_MOVEMENTS__PAYMENT_METHODS_fk" references public."PAYMENT_METHODS",
    cash_register_movement_number  bigint,
    created_by                     uuid constraint "CASH_REGISTER_MOVEMENTS__USER_ROLES_fk" references public."USER_ROLES" on delete set null,
    cash_register_movement_amount  numeric(14,2) not null,
    is_canceled                    boolean not null default false,
    cash_register_movement_comment text,
    branch_id                      uuid not null constraint "CASH_REGISTER_MOVEMENTS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    cash_count_id                  uuid constraint "CASH_REGISTER_MOVEMENTS__CASH_COUNTS_fk" references public."CASH_COUNTS" on delete set null,
    created_at                     timestamptz not null default now(),
    updated_at                     timestamptz not null default now(),
    constraint "CASH_REGISTER_MOVEMENTS_amount_ck" check (cash_register_movement_amount <> 0)
);

------------------------------------------------------------------------------------------
-- Orders and invoices
------------------------------------------------------------------------------------------

create table public."ARG_INVOICES" (
    arg_invoice_id             uuid primary key default gen_random_uuid(),
    cuit                       bigint not null,
    punto_venta                bigint not null,
    tipo_comprobante           bigint not null,
    tipo_documento_comprador   bigint not null,
    numero_documento_comprador bigint not null,
    numero_comprobante         bigint not null,
    fecha_comprobante          timestamptz not null default now(),
    cae                        bigint not null,
    cae_fecha_vencimiento      date not null,
    alicuota_id                bigint not null,
    importe_total              numeric(14,2) not null,
    importe_neto               numeric(14,2) not null,
    importe_iva                numeric(14,2) not null,
    branch_id                  uuid not null constraint "ARG_INVOICES__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    created_at                 timestamptz not null default now(),
    updated_at                 timestamptz not null default now(),
    -- One voucher number is issued once per tax number, point of sale and voucher type.
    constraint arg_invoice_number_uq unique (cuit, punto_venta, tipo_comprobante, numero_comprobante)
);

create table public."ORDER_INVOICES" (
    order_invoice_id uuid primary key default gen_random_uuid(),
    arg_invoice_id   uuid constraint "ORDER_INVOICES__ARG_INVOICES_fk" references public."ARG_INVOICES" on delete cascade,
    branch_id        uuid not null constraint "ORDER_INVOICES__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    created_at       timestamptz not null default now(),
    updated_at       timestamptz not null default now()
);

create table public."ORDERS" (
    order_id                   uuid primary key default gen_random_uuid(),
    created_by                 uuid not null constraint "ORDERS__USER_ROLES_fk" references public."USER_ROLES",
    table_id                   uuid constraint "ORDERS__TABLES_fk" references public."TABLES" on delete set null,
    client_id                  uuid constraint "ORDERS__CLIENTS_fk" references public."CLIENTS" on delete set null,
    sector_id                  uuid not null constraint "ORDERS__SECTORS_fk" references public."SECTORS",
    branch_id                  uuid not null constraint "ORDERS__BRANCHES_fk" references public."BRANCHES" on delete cascade,
    cash_count_id              uuid constraint "ORDERS__CASH_COUNTS_fk" references public."CASH_COUNTS" on delete set null,
    order_invoice_id           uuid constraint "ORDERS__ORDER_INVOICES_fk" references public."ORDER_INVOICES" on delete set null,
    order_number               bigint,
    sub_order_count            bigint not null default 0,
    cutlery                    bigint not null default 1,
    order_subtotal             numeric(14,2) not null default 0,
    total                      numeric(14,2) not null default 0,
    discount_balance           numeric(14,2) not null default 0,
    discount_amount            numeric(14,2) not null default 0,
    discount_percentage        numeric(7,4) not null default 0,
    discount_percentage_amount numeric(14,2) not null default 0,
    order_is_canceled          boolean not null default false,
    order_comment              text,
    closing_at                 timestamptz,
    paid_at                    timestamptz,
    created_at                 timestamptz not null default now(),
    updated_at                 timestamptz not null default now(),
    constraint "ORDERS_cutlery_ck" check (cutlery >= 0),
    constraint "ORDERS_discounts_ck" check (discount_balance >= 0 and discount_amount >= 0
                                          and discount_percentage between 0 and 100)
);
create index on public."ORDERS" (branch_id, created_at desc);
create index on public."ORDERS" (sector_id, created_at desc);
-- A table has at most one running order (not paid, not cancelled): the table map shows one order a
-- table. The rule of the order's writers (app.rules, 30_triggers.sql) refuses a second one in words;
-- this index keeps it whatever writes the orders, at any isolation level.
create unique index orders_running_table_uq on public."ORDERS" (table_id)
    where table_id is not null and paid_at is null and not order_is_canceled;

create table public."SUB_ORDERS" (
    sub_order_id          uuid primary key default gen_random_uuid(),
    order_id              uuid not null constraint "SUB_ORDERS__ORDERS_fk" references public."ORDERS" on delete cascade,
    sub_order_subtotal    numeric(14,2) not null default 0,
    sub_order_is_canceled boolean not null default false,
    sub_order_comment     text,
    sub_order_number      bigint,
    created_at            timestamptz not null default now(),
    updated_at            timestamptz not null default now()
);

create table public."SUB_ORDER_ITEMS" (
    sub_order_item_id          uuid primary key default gen_random_uuid(),
    product_variant_id         uuid not null constraint "SUB_ORDER_ITEMS__PRODUCT_VARIANTS_fk" references public."PRODUCT_VARIANTS",
    sub_order_id               uuid not null constraint "SUB_ORDER_ITEMS__SUB_ORDERS_fk" references public."SUB_ORDERS" on delete cascade,
    quantity                   bigint not null,
    sub_order_item_comment     text,
    sub_order_item_subtotal    numeric(14,2) not null default 0,
    sub_order_item_is_canceled boolean not null default false,
    created_at                 timestamptz not null default now(),
    updated_at                 timestamptz not null default now(),
    constraint "SUB_ORDER_ITEMS_quantity_ck" check (quantity > 0)
);

create table public."ORDER_PAYMENT_METHODS" (
    order_payment_methods_id    uuid primary key default gen_random_uuid(),
    order_id                    uuid not null constraint "ORDER_PAYMENT_METHODS__ORDERS_fk" references public."ORDERS" on delete cascade,
    payment_method_id           uuid not null constraint "ORDER_PAYMENT_METHODS__PAYMENT_METHODS_fk" references public."PAYMENT_METHODS",
    order_payment_method_amount numeric(14,2) not null,
    description                 text,
    created_at                  timestamptz not null default now(),
    updated_at                  timestamptz not null default now()
);

create table public."BALANCE_HISTORY" (
    balance_history_id     uuid primary key default gen_random_uuid(),
    client_id              uuid not null constraint "BALANCE_HISTORY__CLIENTS_fk" references public."CLIENTS" on delete cascade,
    order_id               uuid constraint "BALANCE_HISTORY__ORDERS_fk" references public."ORDERS" on delete set null,
    company_id             uuid not null constraint "BALANCE_HISTORY__COMPANIES_fk" references public."COMPANIES" on delete cascade,
    amount                 numeric(14,2) not null,
    detail                 text,
    balance                numeric(14,2) not null,
    concept                text not null,
    balance_history_number bigint,
    created_at             timestamptz not null default now(),
    updated_at             timestamptz not null default now()
);
create index on public."BALANCE_HISTORY" (client_id, company_id, balance_history_number desc);

-- updated_at on every table that has one
do $$
declare t text;
begin
    for t in select c.relname from pg_class c join pg_attribute a on a.attrelid = c.oid
              where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
                and a.attname = 'updated_at' and not a.attisdropped
    loop
        execute format('create trigger touch_updated_at before update on public.%I
                        for each row execute function app.touch_updated_at()', t);
    end loop;
end $$;
