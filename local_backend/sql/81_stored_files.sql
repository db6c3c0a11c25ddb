-- What the file store keeps in each folder, and the picture addresses rows may hold: only files
-- of the store itself, so that every client that shows a logo, a profile photo or a menu picture
-- loads it from the store and from nowhere else.

------------------------------------------------------------------------------------------
-- The files of each folder
------------------------------------------------------------------------------------------

-- A company's logo (<company_id>/<file>) is a picture of at most 5 MiB in one of the formats
-- every client shows (PNG, JPEG, GIF), as the company dialog picks it. A menu picture
-- (<company_id>/<branch_id>/menu/<file>) is a picture or a short video the menu pickers take, up
-- to the store's upload limit (max_bytes null). The gateway refuses a body beyond max_bytes as it
-- arrives and one whose bytes are not of the declared type.
create or replace function app.storage_folder_rule(p_bucket text, p_name text, out max_bytes bigint,
                                                   out types text[])
language sql immutable as $$
    select case when array_length(string_to_array(p_name, '/'), 1) = 2 then 5 * 1024 * 1024 end,
           case when array_length(string_to_array(p_name, '/'), 1) = 2
                then array['image/png', 'image/jpeg', 'image/gif']
                else array['image/png', 'image/jpeg', 'image/gif', 'video/mp4'] end
$$;

-- The refusal's detail names the store's status for it (413 too large, 415 wrong type).
create or replace function app.refuse_unfit_file() returns trigger
language plpgsql as $$
declare
    v_rule record := app.storage_folder_rule(new.bucket_id, new.name);
begin
    if v_rule.max_bytes is not null and new.size > v_rule.max_bytes then
        raise exception 'El archivo no puede pesar más de % MB.', v_rule.max_bytes / (1024 * 1024)
            using detail = '413';
    end if;
    -- Plain bytes (the column's default) are served for download, never shown: any folder.
    if new.content_type <> 'application/octet-stream' and new.content_type <> all (v_rule.types) then
        raise exception 'El archivo debe ser de uno de estos tipos: %.', array_to_string(v_rule.types, ', ')
            using detail = '415';
    end if;
    return new;
end $$;

create trigger t10_fit_folder before insert or update on storage.objects
    for each row execute function app.refuse_unfit_file();
-- The folder's rule is read as the user who stores the file.
grant execute on function app.storage_folder_rule(text, text) to authenticated;

------------------------------------------------------------------------------------------
-- Picture addresses
------------------------------------------------------------------------------------------

-- The public address of a stored object is the store's address followed by
-- /object/public/AppData/<path>, and the store's address is the backend's public address followed
-- by /storage/v1. The backend's public address is a setting, app.public_url, that the gateway
-- gives every request from its own configuration (a hosted deployment sets it on the database):
-- never the request's Host header, which the client writes. The object's path, when the address
-- is one of the store's (no query, fragment, escape or step out of the bucket); null otherwise,
-- and always when the setting is missing.
create or replace function app.store_path(p_address text) returns text
language plpgsql stable as $$
declare
    v_base   text := rtrim(nullif(current_setting('app.public_url', true), ''), '/');
    v_prefix text;
    v_path   text;
begin
    if v_base is null or p_address is null then
        return null;
    end if;
    v_prefix := v_base || '/storage/v1/object/public/AppData/';
    if left(p_address, length(v_prefix)) <> v_prefix then
        return null;
    end if;
    v_path := substr(p_address, length(v_prefix) + 1);
    if v_path = '' or v_path ~ '[?#%\\[:space:]]' or v_path ~ '(^|/)[.]{0,2}(/|$)' then
        return null;
    end if;
    return v_path;
end $$;

-- Whether an object is in the store, whoever may read its metadata.
create or replace function app.stored_object_exists(p_path text) returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
    select exists (select 1 from storage.objects where bucket_id = 'AppData' and name = p_path);
$$;

-- Whether a stored object belongs to the row that names it: a company's picture is a file of its
-- own folder (its logo, or a menu picture of one of its branches); a menu entry's a file of its
-- branch's menu folder or of its company's folder; a person's a file of a company she works for.
-- Another company's logo, or another branch's menu picture, is never taken.
create or replace function app.picture_belongs(p_path text, p_table text, p_row jsonb) returns boolean
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    v_scope  record := app.row_scope(p_table, p_row);
    v_folder text := split_part(p_path, '/', 1);
begin
    if p_table = 'USERS' then
        return exists (select 1 from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id
                        where ur.user_id = (p_row ->> 'user_id')::uuid and b.company_id::text = v_folder);
    end if;
    if v_scope.company_id is null or v_folder <> v_scope.company_id::text then
        return false;
    end if;
    if p_table = 'COMPANIES' then
        return true;
    end if;
    return p_path ~ '^[^/]+/[^/]+$'
        or (v_scope.branch_id is not null
            and p_path ~ ('^[^/]+/' || v_scope.branch_id::text || '/menu/[^/]+$'));
end $$;

-- Arguments: the address columns of the table. Writes made outside a request (the seed, the
-- scripts) are not checked: they have no request to answer.
create or replace function app.refuse_outside_pictures() returns trigger
language plpgsql as $$
declare
    v_row    jsonb := to_jsonb(new);
    v_column text;
    v_value  text;
    v_path   text;
begin
    if nullif(current_setting('request.headers', true), '') is null then
        return new;
    end if;
    foreach v_column in array tg_argv loop
        v_value := v_row ->> v_column;
        if v_value is null or v_value = ''
           or (tg_op = 'UPDATE' and (to_jsonb(old) ->> v_column) is not distinct from v_value) then
            continue; -- none, or unchanged: an address saved before the store moved can stay
        end if;
        v_path := app.store_path(v_value);
        if v_path is null then
            raise exception 'La foto debe ser un archivo subido a la aplicación, no una dirección externa.'
                using detail = format('%s.%s', tg_table_name, v_column);
        end if;
        if not app.stored_object_exists(v_path) or not app.picture_belongs(v_path, tg_table_name, v_row) then
            raise exception 'La foto debe ser un archivo subido a la aplicación para estos datos.'
                using detail = format('%s.%s', tg_table_name, v_column);
        end if;
    end loop;
    return new;
end $$;

do $$
declare
    t text;
begin
    foreach t in array array['COMPANIES', 'USERS', 'CATEGORIES', 'SUBCATEGORIES', 'PRODUCTS', 'PRODUCT_VARIANTS'] loop
        execute format('create trigger t08_pictures before insert or update on public.%I
                        for each row execute function app.refuse_outside_pictures(''photo_url'')', t);
    end loop;
end $$;
-- The picture rule runs as the user who saves the row.
grant execute on function app.store_path(text), app.stored_object_exists(text), app.picture_belongs(text, text, jsonb)
   to authenticated;
