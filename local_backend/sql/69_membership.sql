-- Who may hand out which role, and who may take the owner's role away.
--
-- A member whose role may create, edit, give or invite with roles could otherwise hand out more
-- than they hold: make a role with every flag and give it to themselves. So, for a member whose
-- acting role is not the owner's:
--   - a role they create or edit may contain only flags their acting role holds
--     (fn_create_or_update_role_and_role_permissions, 61_roles.sql);
--   - a role they hold themselves, in any branch, gains no flag through them (same place);
--   - they give a role, or invite with one, only when all its flags are among their acting
--     role's, and only into a branch where they hold a role that may do it: user_role_c to give,
--     invite_user to invite.
-- Owners hold every flag and their role in every branch, so none of this limits them. Who gives
-- or invites with the owner role itself is the rule of 30_triggers.sql: only an owner.
--
-- A company always keeps at least one owner: only an owner removes an owner's role, and never the
-- last one. Two removals arriving together would each see the other's owner still there, so every
-- removal of user roles locks the company row first and the user roles after it: a request's
-- removal before its rows are touched (below), the danger zone's deletions at their start
-- (62_delete_and_metrics.sql). The second removal then sees the first one's result.

-- The flags of a role, as an object of flag column to boolean.
create function app.role_flags(p_role uuid) returns jsonb
language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce((select to_jsonb(rp) - 'role_permission_id' - 'role_id' - 'created_at' - 'updated_at'
                       from "ROLE_PERMISSIONS" rp where rp.role_id = p_role), '{}'::jsonb);
$$;

-- Whether every flag that p_flags turns on is also on in p_held.
create function app.within_flags(p_flags jsonb, p_held jsonb) returns boolean
language sql immutable as $$
    select not exists (select 1 from jsonb_each(p_flags) f
                        where f.value = 'true'::jsonb and (p_held -> f.key) is distinct from 'true'::jsonb);
$$;

-- Whether every flag that p_flags turns on is also on in the role of the acting user role, or that
-- role is the owner's.
create function app.within_acting_flags(p_flags jsonb, p_acting uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select app.role_is_owner(p_acting)
        or app.within_flags(p_flags, app.role_flags((select role_id from "USER_ROLES" where user_role_id = p_acting)));
$$;

-- Whether the signed-in user holds, in the branch, a role whose permissions include the flag, or
-- acts as an owner.
create function app.holds_in_branch(p_flag text, p_branch uuid, p_acting uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select app.role_is_owner(p_acting) or exists (
        select 1 from "USER_ROLES" ur join "ROLE_PERMISSIONS" rp on rp.role_id = ur.role_id
         where ur.user_id = app.uid() and ur.branch_id = p_branch and (to_jsonb(rp) ->> p_flag)::boolean);
$$;

-- A role given (USER_ROLES) or invited with (INVITED_USERS) by a request. Runs after the guard
-- (the acting role is the caller's, in this company, with the flag) and before the rules, which
-- keep the owner role to owners and the role and branch to the company.
create function app.within_rights() returns trigger
language plpgsql as $$
declare
    v_acting uuid;
begin
    if app.trusted() then
        return new;
    end if;
    if app.lookup('ROLES', new.role_id, 'is_owner')::boolean
       or app.lookup('ROLES', new.role_id, 'company_id')::uuid is distinct from app.branch_company(new.branch_id) then
        return new;
    end if;
    v_acting := app.to_uuid(app.header('user_role_id'));
    if tg_table_name = 'USER_ROLES' then
        if not app.holds_in_branch('user_role_c', new.branch_id, v_acting) then
            raise exception 'No tienes permiso para asignar roles en esa sucursal.';
        end if;
        if not app.within_acting_flags(app.role_flags(new.role_id), v_acting) then
            raise exception 'No puedes asignar un rol con permisos que tu rol no tiene.';
        end if;
    else
        if not app.holds_in_branch('invite_user', new.branch_id, v_acting) then
            raise exception 'No tienes permiso para invitar usuarios en esa sucursal.';
        end if;
        if not app.within_acting_flags(app.role_flags(new.role_id), v_acting) then
            raise exception 'No puedes invitar con un rol que tiene permisos que tu rol no tiene.';
        end if;
    end if;
    return new;
end $$;

create trigger t25_within_rights before insert on public."USER_ROLES"
    for each row execute function app.within_rights();
create trigger t25_within_rights before insert on public."INVITED_USERS"
    for each row execute function app.within_rights();

-- The company row, locked before any user role of it is removed. The lock leaves the keys alone,
-- so rows that only point at the company (a new branch, an invitation) do not wait for it.
create function app.lock_company(p_company uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.lock_step(1, 'company:' || p_company);
    perform 1 from "COMPANIES" where company_id = p_company for no key update;
end $$;

-- The acting role of a request's removal of user roles: deleted_by, or user_role_id without it, as
-- the guard reads it.
create function app.removal_actor() returns uuid
language sql stable as $$
    select app.to_uuid(coalesce(nullif(app.header('deleted_by'), ''), app.header('user_role_id')));
$$;

-- Before a request's removal of user roles touches a row: the company of the acting role (the
-- guard refuses rows of any other company).
create function app.lock_company_of_removal() returns trigger
language plpgsql as $$
declare
    v_acting uuid;
begin
    if app.trusted() then
        return null;
    end if;
    v_acting := app.removal_actor();
    if v_acting is not null then
        perform app.lock_company(app.branch_company(app.lookup('USER_ROLES', v_acting, 'branch_id')::uuid));
    end if;
    return null;
end $$;

create trigger t05_lock_company before delete on public."USER_ROLES"
    for each statement execute function app.lock_company_of_removal();

-- Whether the company has an owner's user role other than p_except.
create function app.other_owner_exists(p_company uuid, p_except uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from "USER_ROLES" ur join "ROLES" r on r.role_id = ur.role_id
                    where r.company_id = p_company and r.is_owner and ur.user_role_id <> p_except);
$$;

-- A request's removal of an owner's user role: only by an owner, and never the company's last.
-- Rows removed earlier in the same statement are already gone for this check.
create function app.keep_an_owner() returns trigger
language plpgsql as $$
declare
    v_company uuid;
begin
    if app.trusted() or not coalesce(app.lookup('ROLES', old.role_id, 'is_owner')::boolean, false) then
        return old;
    end if;
    if not app.role_is_owner(app.removal_actor()) then
        raise exception 'Solo un dueño puede quitar el rol de dueño.';
    end if;
    v_company := app.branch_company(old.branch_id);
    perform app.lock_company(v_company);
    if not app.other_owner_exists(v_company, old.user_role_id) then
        raise exception 'La empresa debe conservar al menos un dueño.';
    end if;
    return old;
end $$;

create trigger t30_keep_an_owner before delete on public."USER_ROLES"
    for each row execute function app.keep_an_owner();

-- 70_grants.sql takes every internal function away from the request roles; the triggers above
-- run as the caller and need these.
grant execute on function app.role_flags(uuid), app.within_flags(jsonb, jsonb), app.within_acting_flags(jsonb, uuid),
                          app.holds_in_branch(text, uuid, uuid), app.lock_company(uuid),
                          app.other_owner_exists(uuid, uuid), app.removal_actor()
   to authenticated;
