-- Rules on single values, whoever writes them: numbers that are numbers, texts that are text a
-- person typed, and lists a person keeps. Loaded after every table is made, so that a table added
-- in an earlier file gets the number rule without naming it here.

------------------------------------------------------------------------------------------
-- Numbers: no NaN in any numeric column
------------------------------------------------------------------------------------------

-- numeric columns take the text "NaN", and NaN sorts above every number: every range check
-- (not negative, at most the balance, between 0 and 100) lets it through, and any total it is
-- added to stays NaN for good. Infinities and amounts beyond a column's precision never get
-- here: the column's own type refuses them (22003) when the value is converted.
-- Arguments: the numeric columns of the table.
create or replace function app.refuse_nan() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_row    jsonb := to_jsonb(new);
    v_column text;
begin
    foreach v_column in array tg_argv loop
        -- A numeric NaN turns into the JSON text "NaN"; every other number stays a number.
        if jsonb_typeof(v_row -> v_column) = 'string' then
            raise exception 'Los importes y porcentajes deben ser números válidos.'
                using detail = format('%s.%s', tg_table_name, v_column);
        end if;
    end loop;
    return new;
end $$;

do $$
declare
    t record;
begin
    for t in select c.table_name, array_agg(c.column_name::text order by c.ordinal_position) as columns
               from information_schema.columns c
               join information_schema.tables tb using (table_schema, table_name)
              where c.table_schema = 'public' and c.data_type = 'numeric' and tb.table_type = 'BASE TABLE'
              group by c.table_name
    loop
        execute format('create trigger t05_numbers before insert or update on public.%I
                        for each row execute function app.refuse_nan(%s)',
                       t.table_name, (select string_agg(quote_literal(c), ', ') from unnest(t.columns) c));
    end loop;
end $$;

------------------------------------------------------------------------------------------
-- Texts a person types: length, characters, digits
------------------------------------------------------------------------------------------

-- One text of a profile (people, companies, branches, clients, invitations), of a set-up record
-- (sectors, shifts, payment methods, registers, roles, the menu) or of what is written at work
-- (the comments of orders, sub-orders and their items, of counts and movements), checked by kind:
--   line      one line: no control characters at all
--   text      several lines: tabs and line breaks, no other control character
--   identity  an identity or tax number: ASCII digits, with dots, dashes or spaces between them
--   phone     a phone number: ASCII digits, spaces and + ( ) - .
-- Digits of other scripts (full-width, Arabic-Indic, ...) are refused: they look like the
-- ASCII ones, so the same number could be stored twice and the uniqueness of identity numbers
-- and the user search would not see it. NUL never reaches the database (the gateway refuses
-- it). No kind takes the characters that override the writing direction (embeddings U+202A to
-- U+202E, isolates U+2066 to U+2069): they make a text show as something else than what is
-- stored ("Caja 1" that reads as another name, a name whose end shows at its start) in every
-- list, ticket and log that prints it. p_label names the field as the message begins ("El
-- nombre de la empresa").
create or replace function app.check_profile_text(p_value text, p_kind text, p_max integer, p_label text)
returns void
language plpgsql immutable as $$
begin
    if p_value is null then
        return;
    end if;
    if char_length(p_value) > p_max then
        raise exception '% no puede tener más de % caracteres.', p_label, p_max;
    end if;
    if p_kind = 'text' then
        if p_value ~ '[\x01-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f]' then
            raise exception '% tiene caracteres que no se pueden guardar.', p_label;
        end if;
    elsif p_value ~ '[\x01-\x1f\x7f-\x9f]' then
        raise exception '% tiene caracteres que no se pueden guardar.', p_label;
    end if;
    if p_value ~ '[\u202a-\u202e\u2066-\u2069]' then
        raise exception '% tiene caracteres que cambian la dirección del texto.', p_label;
    end if;
    if p_kind = 'identity' and btrim(p_value) <> '' and btrim(p_value) !~ '^[0-9][0-9 .-]*$' then
        raise exception '% solo puede tener números (0 a 9), puntos y guiones.', p_label;
    end if;
    if p_kind = 'phone' and btrim(p_value) <> '' and btrim(p_value) !~ '^[+]?[0-9 ().-]*[0-9][0-9 ().-]*$' then
        raise exception '% solo puede tener números (0 a 9), espacios y los signos + ( ) - .', p_label;
    end if;
end $$;

-- Arguments: for each checked column, "column|kind|maximum length|label".
create or replace function app.refuse_bad_texts() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_row  jsonb := to_jsonb(new);
    v_rule text;
    v_part text[];
begin
    foreach v_rule in array tg_argv loop
        v_part := string_to_array(v_rule, '|');
        if tg_op = 'UPDATE' and (to_jsonb(old) -> v_part[1]) is not distinct from (v_row -> v_part[1]) then
            continue; -- unchanged: a profile saved before a rule existed can still be edited
        end if;
        perform app.check_profile_text(v_row ->> v_part[1], v_part[2], v_part[3]::integer, v_part[4]);
    end loop;
    return new;
end $$;

do $$
declare
    t record;
begin
    for t in select * from (values
        ('COMPANIES', array[
            'company_name|line|150|El nombre de la empresa', 'legal_name|line|150|La razón social',
            'address|line|200|La dirección', 'description|text|1000|La descripción',
            'tax_identification|identity|20|El CUIT', 'tax_situation|line|60|La condición fiscal',
            'gross_income_number|line|30|El número de ingresos brutos',
            'photo_url|line|2048|La dirección de la foto', 'photo_blur_hash|line|200|La vista previa de la foto']),
        ('BRANCHES', array[
            'branch_name|line|100|El nombre de la sucursal', 'address|line|200|La dirección',
            'phone_number|phone|30|El teléfono']),
        ('USERS', array[
            'user_name|line|100|El nombre', 'user_surname|line|100|El apellido',
            'phone_number|phone|30|El teléfono', 'email|line|255|El correo electrónico',
            'national_identity_number|identity|20|El número de documento',
            'photo_url|line|2048|La dirección de la foto', 'photo_blur_hash|line|200|La vista previa de la foto']),
        ('INVITED_USERS', array[
            'invited_user_name|line|100|El nombre', 'invited_user_surname|line|100|El apellido',
            'invited_user_national_identity_number|identity|20|El número de documento',
            'invited_user_email|line|255|El correo electrónico',
            'invited_user_phone_number|phone|30|El teléfono']),
        ('CLIENTS', array[
            'client_name|line|100|El nombre', 'client_surname|line|100|El apellido',
            'national_identity_number|identity|20|El número de documento',
            'company_name|line|150|El nombre de la empresa', 'tax_identification|identity|20|El CUIT',
            'email|line|255|El correo electrónico', 'phone_number|phone|30|El teléfono']),
        -- The set-up records: names are one line, as long as a branch's; descriptions several.
        ('SECTORS', array['sector_name|line|100|El nombre del sector', 'description|text|1000|La descripción']),
        ('SHIFTS', array['shift_name|line|100|El nombre del turno', 'description|text|1000|La descripción']),
        ('PAYMENT_METHODS', array[
            'payment_method_name|line|100|El nombre del método de pago', 'description|text|1000|La descripción']),
        ('CASH_REGISTERS', array[
            'cash_register_name|line|100|El nombre de la caja', 'description|text|1000|La descripción']),
        ('ROLES', array['role_name|line|100|El nombre del rol', 'description|text|1000|La descripción']),
        -- The menu's pictures as a company's logo (81_stored_files.sql says which addresses).
        ('CATEGORIES', array[
            'category_name|line|100|El nombre de la categoría', 'description|text|1000|La descripción',
            'photo_url|line|2048|La dirección de la foto', 'photo_blur_hash|line|200|La vista previa de la foto']),
        ('SUBCATEGORIES', array[
            'subcategory_name|line|100|El nombre de la subcategoría', 'description|text|1000|La descripción',
            'photo_url|line|2048|La dirección de la foto', 'photo_blur_hash|line|200|La vista previa de la foto']),
        ('PRODUCTS', array[
            'product_name|line|100|El nombre del producto', 'description|text|1000|La descripción',
            'photo_url|line|2048|La dirección de la foto', 'photo_blur_hash|line|200|La vista previa de la foto']),
        ('PRODUCT_VARIANTS', array[
            'product_variant_name|line|100|El nombre de la variante', 'description|text|1000|La descripción',
            'photo_url|line|2048|La dirección de la foto', 'photo_blur_hash|line|200|La vista previa de la foto']),
        -- What is written with a sale or at the till: comments of several lines, as long as a
        -- description. Every device that lists the branch's orders or the register's counts reads
        -- them; a person writes a few words.
        ('ORDERS', array['order_comment|text|1000|El comentario de la orden']),
        ('SUB_ORDERS', array['sub_order_comment|text|1000|El comentario de la suborden']),
        ('SUB_ORDER_ITEMS', array['sub_order_item_comment|text|1000|El comentario de un producto de la suborden']),
        ('CASH_COUNTS', array[
            'initial_comment|text|1000|El comentario de apertura del arqueo',
            'final_comment|text|1000|El comentario de cierre del arqueo']),
        ('CASH_REGISTER_MOVEMENTS', array['cash_register_movement_comment|text|1000|El comentario del movimiento'])
        ) as v(tbl, rules)
    loop
        -- Fired by an update only when it names a checked column, so that the writes of a sale or
        -- of a count's deletion that leave the texts alone do not pay for them.
        execute format('create trigger t06_texts before insert or update of %s on public.%I
                        for each row execute function app.refuse_bad_texts(%s)',
                       (select string_agg(quote_ident(split_part(x, '|', 1)), ', ') from unnest(t.rules) x),
                       t.tbl, (select string_agg(quote_literal(x), ', ') from unnest(t.rules) x));
    end loop;
end $$;

------------------------------------------------------------------------------------------
-- A company's payment methods: as many as a payment dialog offers
------------------------------------------------------------------------------------------

-- A payment takes a line per method of its company and a closing a row per method, so the
-- number of methods bounds every sale's and every closing's work, and the payment dialog lists
-- them all. A restaurant takes a handful; 50 leave room for any.
create or replace function app.max_payment_methods() returns integer
language sql immutable as $$ select 50 $$;

-- The company's turn to add payment methods, held to the end of the transaction: step 3 of the
-- lock order, with the company's other turn on its payment methods. The turns of two companies in
-- key order (a list of methods naming two companies, which the rows' guard then refuses, in the
-- other order takes the second only when it can at once).
create or replace function app.take_methods_turn(p_company uuid) returns void
language plpgsql as $$
begin
    if not app.turn_in_key_order(3, 'methods:' || p_company, 'PAYMENT_METHODS', p_company) then
        raise exception 'Otra persona está agregando métodos de pago en una de las empresas; vuelve a intentarlo en unos segundos.';
    end if;
end $$;

-- Each new method counts the company's, the company's turn held to the end of the transaction,
-- so two owners adding methods at the same moment cannot both pass the bound. The first method
-- past it is refused, however many a request sends.
create or replace function app.refuse_too_many_methods() returns trigger
language plpgsql volatile security definer set search_path = public, pg_temp as $$
begin
    perform app.take_methods_turn(new.company_id);
    if (select count(*) from "PAYMENT_METHODS" where company_id = new.company_id) >= app.max_payment_methods() then
        raise exception 'Una empresa puede tener hasta % métodos de pago.', app.max_payment_methods()
            using detail = 'PAYMENT_METHODS';
    end if;
    return new;
end $$;

create trigger t08_method_count before insert on public."PAYMENT_METHODS"
    for each row execute function app.refuse_too_many_methods();

------------------------------------------------------------------------------------------
-- Money settings: bounded by what they feed
------------------------------------------------------------------------------------------

-- The largest amount a numeric column can hold (numeric(14,2): 999999999999.99).
create or replace function app.column_max(p_table text, p_column text) returns numeric
language sql stable as $$
    select power(10::numeric, numeric_precision - numeric_scale) - power(10::numeric, -numeric_scale)
      from information_schema.columns
     where table_schema = 'public' and table_name = p_table and column_name = p_column
$$;

-- An amount written as the application shows it: 949.999.999.999,99.
create or replace function app.spanish_amount(p_amount numeric) returns text
language sql immutable as $$
    select translate(to_char(p_amount, 'FM999,999,999,999,990.00'), ',.', '.,')
$$;

-- The welcome bonus and the cashback go into the client's loyalty ledger on the first paid
-- order: the bonus plus the cashback of the largest order an order can total must fit the
-- ledger's balance, or every new client's first payment would fail when its line is written.
-- Checked whatever the switches say, since the dialog sends all the values and turning a
-- switch on later must not make payments fail.
create or replace function app.refuse_unpayable_loyalty() returns trigger
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_ledger   numeric := app.column_max('BALANCE_HISTORY', 'balance');
    v_cashback numeric := round(app.column_max('ORDERS', 'total') * coalesce(new.cashback_percentage, 0), 2);
    v_bonus    numeric := coalesce(new.first_time_bonus_amount, 0);
begin
    if tg_op = 'UPDATE' and new.first_time_bonus_amount is not distinct from old.first_time_bonus_amount
       and new.cashback_percentage is not distinct from old.cashback_percentage then
        return new;
    end if;
    if coalesce(new.cashback_percentage, 0) not between 0 and 1 then
        return new; -- refused with its own message when the company's values are filled in
    end if;
    if v_bonus + v_cashback > v_ledger then
        raise exception 'El regalo por primera compra no puede superar $ % con este porcentaje de cashback.',
                        app.spanish_amount(greatest(v_ledger - v_cashback, 0))
            using detail = 'COMPANIES.first_time_bonus_amount';
    end if;
    return new;
end $$;

create trigger t07_loyalty_bounds before insert or update on public."COMPANIES"
    for each row execute function app.refuse_unpayable_loyalty();

------------------------------------------------------------------------------------------
-- E-mail addresses of invitations
------------------------------------------------------------------------------------------

-- An invitation is kept under the address as accounts keep it (auth.email_key): an address that
-- still holds a blank, a blank-looking, a control or a visible format character once the invisible
-- ones and the blanks around it are gone can be no account's, so it is refused in words rather
-- than kept as nothing.
create or replace function app.refuse_unusable_email() returns trigger
language plpgsql as $$
begin
    if new.invited_user_email is not null and auth.email_key(new.invited_user_email) is null then
        raise exception 'El correo electrónico tiene espacios o caracteres que no puede tener una dirección.'
            using detail = 'INVITED_USERS.invited_user_email';
    end if;
    return new;
end $$;

create trigger t09_email before insert or update on public."INVITED_USERS"
    for each row execute function app.refuse_unusable_email();

------------------------------------------------------------------------------------------
-- Tables on their sector's map
------------------------------------------------------------------------------------------

-- A table stands in a cell of its sector's map, which has "columns" cells across (x_axis from 0)
-- and "rows" down (y_axis from 0), and its number is a positive whole number (the backend gives
-- the next one when none is sent). A table outside the map is drawn nowhere and cannot be reached
-- again. A table left outside by a sector made smaller can keep its place while only its number
-- changes.
create or replace function app.refuse_table_off_the_map() returns trigger
language plpgsql as $$
declare
    v_columns bigint := app.lookup('SECTORS', new.sector_id, 'columns')::bigint;
    v_rows    bigint := app.lookup('SECTORS', new.sector_id, 'rows')::bigint;
begin
    if new.table_number is not null and new.table_number <= 0
       and (tg_op = 'INSERT' or new.table_number is distinct from old.table_number) then
        raise exception 'El número de mesa debe ser mayor que cero.'
            using detail = 'TABLES.table_number';
    end if;
    if tg_op = 'UPDATE' and new.x_axis is not distinct from old.x_axis
       and new.y_axis is not distinct from old.y_axis and new.sector_id is not distinct from old.sector_id then
        return new;
    end if;
    if new.x_axis < 0 or new.y_axis < 0 or new.x_axis >= v_columns or new.y_axis >= v_rows then
        raise exception 'La mesa debe quedar dentro del mapa del sector (% columnas y % filas).', v_columns, v_rows
            using detail = 'TABLES.x_axis';
    end if;
    return new;
end $$;

create trigger t32_on_the_map before insert or update on public."TABLES"
    for each row execute function app.refuse_table_off_the_map();
