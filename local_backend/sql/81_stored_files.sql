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

------------------------------------------------------------------------------------------
-- Picture addresses
------------------------------------------------------------------------------------------

-- The public address of a stored object is the store's address followed by
-- /object/public/AppData/<path>, and the store's address is the base address the client sends its
-- requests to followed by /storage/v1. So the addresses a request may write begin with the
-- address it reached the backend by (its Host header, over http or https). Writes made outside a
-- request (the seed, the scripts) are not checked: they have no address to compare with.
create or replace function app.is_store_address(p_address text) returns boolean
language plpgsql stable as $$
declare
    v_host text := app.header('host');
    v_path text;
begin
    if v_host is null or v_host = '' or v_host ~ '[/?#@\\[:space:]]' then
        return false;
    end if;
    if left(p_address, length('http://' || v_host || '/storage/v1/object/public/AppData/'))
           = 'http://' || v_host || '/storage/v1/object/public/AppData/' then
        v_path := substr(p_address, length('http://' || v_host || '/storage/v1/object/public/AppData/') + 1);
    elsif left(p_address, length('https://' || v_host || '/storage/v1/object/public/AppData/'))
           = 'https://' || v_host || '/storage/v1/object/public/AppData/' then
        v_path := substr(p_address, length('https://' || v_host || '/storage/v1/object/public/AppData/') + 1);
    else
        return false;
    end if;
    -- An object's path: no query, fragment, escape or step out of the bucket.
    return v_path <> '' and v_path !~ '[?#%\\[:space:]]' and v_path !~ '(^|/)[.]{0,2}(/|$)';
end $$;

-- Arguments: the address columns of the table.
create or replace function app.refuse_outside_pictures() returns trigger
language plpgsql as $$
declare
    v_row    jsonb := to_jsonb(new);
    v_column text;
    v_value  text;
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
        if not app.is_store_address(v_value) then
            raise exception 'La foto debe ser un archivo subido a la aplicación, no una dirección externa.'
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
