-- Private profiles.
--
-- A person's national identity number, phone number, birth date and last sign-in are private:
-- they are answered to the person, to the server functions, to the owners of a company she works
-- for, and to a request whose acting role (its user_role_id header, one of the caller's own
-- roles) may manage people (invite users, give roles or remove them) in a branch where she holds
-- a role. A role the caller holds elsewhere opens nothing: the cashier who is also manager in
-- another branch reads, while she acts as cashier, what every other colleague reads. Everybody
-- else who may see the person at all (the other colleagues) reads the name, the e-mail and the
-- photo, and null in those four columns. People outside the caller's companies stay invisible,
-- as before.
--
-- PostgreSQL has no per-caller column masking, so the profiles move to app."USERS", which no
-- request role may read, and public."USERS" becomes a view of it that answers each caller what
-- they may see. The view has every column of the table, in the table's order, so "/USERS" reads
-- as before; the trusted writes (registration, the seed) go through it to the table.
-- vw_users_by_company is rebuilt on the view, so the settings page's list follows the same rule.
-- This file loads after every file that changes the table itself.

alter table public."USERS" set schema app;
revoke all on app."USERS" from anon, authenticated;

-- Companies in which the caller holds the owner's role: an owner manages the people of the
-- whole company, whichever role she acts with.
create function app.owned_company_ids() returns setof uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select distinct b.company_id
      from "USER_ROLES" ur
      join "BRANCHES" b on b.branch_id = ur.branch_id
      join "ROLES" r on r.role_id = ur.role_id
     where ur.user_id = app.uid() and r.is_owner;
$$;

-- The branch in which the request's acting role manages people: the user_role_id header names
-- a role of the signed-in caller whose permissions include invite_user, user_role_c or
-- user_role_d (or the owner's role). Null otherwise: no header, a malformed one, somebody else's
-- role or a role without those rights; a read is never refused over it, it just opens nothing.
create function app.acting_people_branch() returns uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select ur.branch_id
      from "USER_ROLES" ur
      join "ROLES" r on r.role_id = ur.role_id
      left join "ROLE_PERMISSIONS" rp on rp.role_id = ur.role_id
     where ur.user_role_id = app.to_uuid(app.header('user_role_id'))
       and ur.user_id = app.uid()
       and (r.is_owner or coalesce(rp.invite_user or rp.user_role_c or rp.user_role_d, false));
$$;

-- The people who hold a role in one of the given companies.
create function app.people_of_companies(p_companies uuid[]) returns setof uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select distinct ur.user_id
      from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id
     where b.company_id = any (p_companies);
$$;

-- Profiles the caller may see at all: their own and those of the people of their companies.
create function app.visible_people() returns setof uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select app.uid() where app.uid() is not null
    union
    select app.people_of_companies(array(select app.my_company_ids()));
$$;

-- Profiles whose private columns the caller may read (besides their own): the people of the
-- companies she owns, and the people who hold a role in the branch where her acting role manages
-- people.
create function app.open_profiles() returns setof uuid
language sql stable security definer set search_path = public, pg_temp as $$
    select app.people_of_companies(array(select app.owned_company_ids()))
    union
    select ur.user_id from "USER_ROLES" ur where ur.branch_id = app.acting_people_branch();
$$;

-- The view, built from the table's columns so that a column added to the table appears in it;
-- the private ones are answered only where the rule above allows. The sets of visible and open
-- profiles are worked out once per statement, not once per row. security_barrier keeps the
-- caller's filters from seeing rows the view leaves out.
do $$
declare
    v_private constant text[] := array['national_identity_number', 'phone_number', 'birth_date', 'last_seen'];
    v_list    text;
    v_assign  text;
    c         record;
begin
    select string_agg(case when a.attname = any (v_private)
                           then format('case when o.open then u.%1$I end as %1$I', a.attname)
                           else format('u.%I', a.attname) end, ', ' order by a.attnum),
           string_agg(format('%1$I = ($1).%1$I', a.attname), ', ' order by a.attnum)
      into v_list, v_assign
      from pg_attribute a
     where a.attrelid = 'app."USERS"'::regclass and a.attnum > 0 and not a.attisdropped;
    execute format($v$
        create view public."USERS" with (security_barrier = true) as
        select %s
          from app."USERS" u
          cross join lateral (select app.trusted() or u.user_id = app.uid()
                                     or u.user_id in (select app.open_profiles()) as open
                               offset 0) o
         where app.trusted() or u.user_id in (select app.visible_people())$v$, v_list);

    -- Rows written through the view get the table's defaults.
    for c in select a.attname, pg_get_expr(d.adbin, d.adrelid) as expr
               from pg_attrdef d join pg_attribute a on a.attrelid = d.adrelid and a.attnum = d.adnum
              where d.adrelid = 'app."USERS"'::regclass loop
        execute format('alter view public."USERS" alter column %I set default %s', c.attname, c.expr);
    end loop;

    -- Only trusted code writes profiles (no request role is granted a write on the view).
    execute format($f$
        create function app.users_view_write() returns trigger
        language plpgsql as $b$
        begin
            if tg_op = 'INSERT' then
                insert into app."USERS" select (new).*;
                return new;
            elsif tg_op = 'UPDATE' then
                execute 'update app."USERS" set %s where user_id = $2' using new, old.user_id;
                return new;
            end if;
            delete from app."USERS" where user_id = old.user_id;
            return old;
        end $b$;$f$, replace(v_assign, '''', ''''''));
end $$;

create trigger t10_write instead of insert or update or delete on public."USERS"
    for each row execute function app.users_view_write();

-- The settings page's list of a company's people, on the view: the same columns as before.
create or replace view public.vw_users_by_company with (security_invoker = true) as
select u.*, m.company_id
  from "USERS" u
  join (select distinct ur.user_id, b.company_id
          from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id) m
    on m.user_id = u.user_id;

grant select on public."USERS" to authenticated;
revoke all on function app.owned_company_ids(), app.acting_people_branch(), app.people_of_companies(uuid[]),
                       app.visible_people(), app.open_profiles(), app.users_view_write() from public;
grant execute on function app.owned_company_ids(), app.acting_people_branch(), app.people_of_companies(uuid[]),
                          app.visible_people(), app.open_profiles() to authenticated;

-- Invitations hold what the inviter typed of a person who is not a colleague yet (their phone
-- and identity number among it), so they follow the same rule: the owners read the company's,
-- and a request whose acting role manages people in a branch reads that branch's; the other
-- colleagues see none, and neither does a withdrawal (a removal finds only what it may read).
drop policy member_rows on public."INVITED_USERS";
create policy member_rows on public."INVITED_USERS" for all to authenticated
    using (company_id in (select app.owned_company_ids()) or branch_id = (select app.acting_people_branch()))
    with check (true);

------------------------------------------------------------------------------------------
-- Joining a company is the person's choice
------------------------------------------------------------------------------------------

-- A role in a company is given at once only to somebody who already works there. Anybody else is
-- invited (INVITED_USERS, by the e-mail of the account) and joins when they accept; until then
-- the inviting company sees nothing of them beyond what its look-up answered.
create function app.works_for(p_user uuid, p_company uuid) returns boolean
language sql stable security definer set search_path = public, pg_temp as $$
    select exists (select 1 from "USER_ROLES" ur join "BRANCHES" b on b.branch_id = ur.branch_id
                    where ur.user_id = p_user and b.company_id = p_company);
$$;

create function app.role_for_member_only() returns trigger
language plpgsql as $$
begin
    if not app.trusted() and not app.works_for(new.user_id, app.branch_company(new.branch_id)) then
        raise exception 'Esta persona todavía no forma parte de la empresa: invítala y tendrá el rol cuando acepte la invitación.';
    end if;
    return new;
end $$;

create trigger t31_member before insert on public."USER_ROLES"
    for each row execute function app.role_for_member_only();

-- An invitation accepted by a person who already has a profile (registration accepts it for a
-- new one): the signed-in account's e-mail must be the invitation's. The role is given, and that
-- company's invitations for the e-mail are used up: locked first, in key order, with the one
-- accepted (app.lock_invitations), so that the same person accepting two of them at once waits for
-- the first acceptance and then finds the second used up.
create function public.fn_accept_invitation(p_invited_user_id text)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_email  text;
    v_id     uuid;
    v_invite "INVITED_USERS";
    v_held   uuid[];
begin
    if app.uid() is null then
        raise exception 'Debes iniciar sesión para realizar esta acción.';
    end if;
    if not exists (select 1 from "USERS" where user_id = app.uid()) then
        raise exception 'Completa tu registro para aceptar la invitación.';
    end if;
    select auth.email_key(email) into v_email from auth.users where id = app.uid();
    v_id := app.id_arg(p_invited_user_id, 'la invitación');
    select * into v_invite from "INVITED_USERS" where invited_user_id = v_id;
    if found and v_invite.invited_user_email = v_email then
        v_held := app.lock_invitations(v_email, v_invite.company_id);
    end if;
    if not v_id = any(coalesce(v_held, '{}')) then
        raise exception 'La invitación no existe o ya fue usada.';
    end if;
    insert into "USER_ROLES" (role_id, user_id, branch_id)
    values (v_invite.role_id, app.uid(), v_invite.branch_id)
    on conflict do nothing;
    delete from "INVITED_USERS" where invited_user_id = any(v_held);
end $$;

revoke all on function app.works_for(uuid, uuid), app.role_for_member_only(),
                       public.fn_accept_invitation(text) from public;
grant execute on function app.works_for(uuid, uuid) to authenticated;
grant execute on function public.fn_accept_invitation(text) to authenticated;
