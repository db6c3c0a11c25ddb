-- The invitation's look-up of a person who already has an account.
--
-- Inviting someone starts by asking whether the e-mail, phone number or national identity
-- number typed belongs to a user; when it does, the dialog shows who was found, and gives that
-- user the role at once when they already work for the company, or invites them otherwise.
-- This is the only way to learn anything about a user outside the caller's companies, so it
-- answers as little as it can:
--   - only to a signed-in caller acting (user_role_id header) with a role of theirs whose
--     permissions include invite_user; anybody else is refused;
--   - only for a match of the whole value on one of the three identifiers (no pattern, no
--     partial match), so nobody can list users by trying prefixes: the phone and identity
--     numbers exactly as typed, the e-mail as accounts keep it (auth.email_key: without case,
--     invisible characters or blanks around it), so that the address the person signed up with
--     is found however it was typed;
--   - at most one user, and of that user only the id, name, surname and e-mail, which the
--     dialog shows and the invitation needs. Phone, identity number, birth date, photo and
--     last sign-in stay private;
--   - one value a call, and a limited number of calls a minute for each caller (app.count_lookup,
--     50_views.sql), so that nobody can try numbers by the thousand.
-- A value that belongs to two different users (one's e-mail is another's phone) picks neither:
-- the caller is told to use another identifier.
-- The anonymous registration check stays with vw_user_search, which tells only whether a value
-- is taken.
create function public.fn_invitation_user_lookup(p_search text)
returns table (user_id uuid, user_name text, user_surname text, email text)
language plpgsql volatile security definer set search_path = public, pg_temp as $$
declare
    v_found uuid[];
begin
    perform app.require('invite_user', null, null, 'invitar usuarios');
    if p_search is null or p_search = '' then
        return;
    end if;
    perform app.count_lookup();
    select array_agg(distinct u.user_id) into v_found
      from "USERS" u
     where u.email = auth.email_key(p_search) or u.phone_number = p_search or u.national_identity_number = p_search;
    if coalesce(array_length(v_found, 1), 0) = 0 then
        return;
    end if;
    if array_length(v_found, 1) > 1 then
        raise exception 'El dato indicado corresponde a más de un usuario. Prueba con su email o número de identificación.';
    end if;
    return query select u.user_id, u.user_name, u.user_surname, u.email
                   from "USERS" u where u.user_id = v_found[1];
end $$;

revoke all on function public.fn_invitation_user_lookup(text) from public;
grant execute on function public.fn_invitation_user_lookup(text) to authenticated;
