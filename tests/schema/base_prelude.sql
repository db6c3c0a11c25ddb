-- What the business schema needs from the stand-in's base when that base is not in the tree:
-- the request roles, pgcrypto in "extensions" and the account table.
do $$
begin
    if not exists (select from pg_roles where rolname = 'anon') then create role anon nologin; end if;
    if not exists (select from pg_roles where rolname = 'authenticated') then create role authenticated nologin; end if;
end $$;
grant usage on schema public to anon, authenticated;
create schema extensions;
create extension pgcrypto with schema extensions;
create schema auth;
grant usage on schema auth to anon, authenticated;
create table auth.users (
    id                 uuid primary key default gen_random_uuid(),
    email              text not null unique check (email = lower(email)),
    encrypted_password text not null,
    email_confirmed_at timestamptz,
    created_at         timestamptz not null default now()
);
