-- Who is calling, which role they act with, and what that role may do.
--
-- The gateway runs each request as the database role "anon" or "authenticated", with the
-- verified token claims in request.jwt.claims and the request headers (lower-case names) in
-- request.headers. Anything running as another role (the schema owner inside a server
-- function, the seed script) is trusted: the checks below were made before it got there.

create or replace function app.trusted() returns boolean
language sql stable as $$
    select current_user not in ('anon', 'authenticated');
$$;

create or replace function app.claims() returns json
language sql stable as $$
    select nullif(current_setting('request.jwt.claims', true), '')::json;
$$;

-- The signed-in account, or null for an anonymous caller.
create or replace function app.uid() returns uuid
language plpgsql stable as $$
declare v text := app.claims() ->> 'sub';
begin
    if v is null or v = '' then
        return null;
    end if;
    return v::uuid;
exception when invalid_text_representation then
    return null;
end $$;

create or replace function app.claim_email() returns text
language sql stable as $$
    select lower(app.claims() ->> 'email');
$$;

create or replace function app.header(p_name text) returns text
language sql stable as $$
    select nullif(current_setting('request.headers', true), '')::json ->> p_name;
$$;

-- Text to uuid, treating "", "null" and anything malformed as absent.
create or replace function app.to_uuid(p text) returns uuid
language plpgsql immutable as $$
begin
    if p is null or btrim(p) = '' or lower(btrim(p)) = 'null' then
        return null;
    end if;
    return btrim(p)::uuid;
exception when invalid_text_representation then
    return null;
end $$;

-- Like app.to_uuid, but a malformed identifier is an error rather than "absent".
create or replace function app.id_arg(p text, p_what text) returns uuid
language plpgsql immutable as $$
begin
    if p is null or btrim(p) = '' or lower(btrim(p)) = 'null' then
        return null;
    end if;
    return btrim(p)::uuid;
exception when invalid_text_representation then
    raise exception 'El identificador de % no es válido.', p_what;
end $$;

create or replace function app.branch_company(p_branch uuid) returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select company_id from "BRANCHES" where branch_id = p_branch;
$$;

-- Companies in which the caller holds at least one role: the rows a caller may read.
create or replace function app.my_company_ids() returns setof uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select distinct b.company_id
      from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id
     where ur.user_id = app.uid();
$$;

-- Branches of those companies: the branches whose rows a caller may read.
create or replace function app.my_branch_ids() returns setof uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select b.branch_id from "BRANCHES" b where b.company_id in (select app.my_company_ids());
$$;

create or replace function app.company_visible(p_company uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select exists (
        select 1 from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id
         where ur.user_id = app.uid() and b.company_id = p_company);
$$;

create or replace function app.branch_visible(p_branch uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select app.company_visible(app.branch_company(p_branch));
$$;

create or replace function app.user_visible(p_user uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select p_user = app.uid() or exists (
        select 1 from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id
         where ur.user_id = p_user and b.company_id in (select app.my_company_ids()));
$$;

-- The acting role of a request, checked against the signed-in account.
--   p_flag     permission column of ROLE_PERMISSIONS the action needs (null: none)
--   p_branch   the branch of the rows touched: the role must be held in that branch
--   p_company  the company of the rows touched: the role must be held in that company
--   p_action   Spanish words for the refusal ("crear órdenes")
--   p_role     the claimed user role; by default the user_role_id header
-- Returns the verified user_role_id. Every refusal raises P0001 with a Spanish message.
create or replace function app.require(p_flag text, p_branch uuid, p_company uuid,
                                       p_action text, p_role text default null)
returns uuid
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare
    v_claim   text := coalesce(p_role, app.header('user_role_id'));
    v_role_id uuid;
    v_ur      "USER_ROLES";
    v_company uuid;
    v_allowed boolean;
begin
    if app.uid() is null then
        raise exception 'Debes iniciar sesión para realizar esta acción.';
    end if;
    if v_claim is null or btrim(v_claim) = '' then
        raise exception 'No se indicó el rol con el que se realiza la acción.';
    end if;
    v_role_id := app.to_uuid(v_claim);
    select * into v_ur from "USER_ROLES" where user_role_id = v_role_id;
    if not found or v_ur.user_id <> app.uid() then
        raise exception 'El rol indicado no pertenece al usuario.';
    end if;
    v_company := app.branch_company(v_ur.branch_id);
    if p_branch is not null and v_ur.branch_id <> p_branch then
        raise exception 'El rol indicado no pertenece a la sucursal de los datos.';
    end if;
    if p_company is not null and v_company <> p_company then
        raise exception 'El rol indicado no pertenece a la empresa de los datos.';
    end if;
    if p_flag is not null then
        select (to_jsonb(rp) ->> p_flag)::boolean into v_allowed
          from "ROLE_PERMISSIONS" rp where rp.role_id = v_ur.role_id;
        if v_allowed is distinct from true then
            raise exception 'No tienes permiso para %.', p_action;
        end if;
    end if;
    return v_ur.user_role_id;
end $$;

-- For calls that carry no role: any role of the caller in the branch that holds the flag.
create or replace function app.require_any(p_flag text, p_branch uuid, p_action text)
returns uuid
language plpgsql stable security definer set search_path = public, pg_temp as $$
declare v uuid;
begin
    if app.uid() is null then
        raise exception 'Debes iniciar sesión para realizar esta acción.';
    end if;
    select ur.user_role_id into v
      from "USER_ROLES" ur join "ROLE_PERMISSIONS" rp on rp.role_id = ur.role_id
     where ur.user_id = app.uid() and ur.branch_id = p_branch
       and (to_jsonb(rp) ->> p_flag)::boolean
     order by ur.created_at limit 1;
    if v is null then
        raise exception 'No tienes permiso para %.', p_action;
    end if;
    return v;
end $$;

create or replace function app.role_is_owner(p_user_role uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((select r.is_owner from "USER_ROLES" ur join "ROLES" r on r.role_id = ur.role_id
                      where ur.user_role_id = p_user_role), false);
$$;
