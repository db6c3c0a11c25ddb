-- Once, on a database made before a function was nobody's by default, after this schema's
-- functions are loaded; as the database's owner and in one transaction (psql -1 -f). PostgreSQL
-- lets anybody (PUBLIC) run a function it makes: such a database lets anybody run the functions
-- made after its grants (80_value_rules.sql, 81_stored_files.sql, 99_read_only_views.sql) and the
-- request accessors (00_base.sql), and would let anybody run a server function a later file or
-- migration makes. This makes new functions nobody's, takes the schema's own functions from
-- anybody and grants by name what the request roles run, as the schema files now do. The
-- upgrade runs it once; a database made anew from the schema files records it as run. Running it
-- again changes nothing.

-- Says each function it takes from anybody, and which request roles still run it by name once it
-- is done: one that a person ran through anybody's right and that no request role runs by name
-- is refused to them from now on, and is granted by name to the roles that should run it.
create temporary table closed_functions as
select p.oid::regprocedure as fn
  from pg_proc p
  join pg_namespace n on n.oid = p.pronamespace
 where n.nspname in ('public', 'app', 'auth', 'request')
   and exists (select 1 from aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a
                where a.grantee = 0 and a.privilege_type = 'EXECUTE');

alter default privileges revoke execute on functions from public;
revoke execute on all functions in schema public, app, auth, request from public;

grant execute on function auth.email_key(text), auth.jwt(), auth.uid(), auth.email(), auth.role(),
                          request.headers(), request.header(text)
   to anon, authenticated, authenticator;
grant execute on function app.storage_folder_rule(text, text), app.store_path(text), app.stored_object_exists(text),
                          app.picture_belongs(text, text, jsonb)
   to authenticated;

do $$
declare
    closed record;
begin
    for closed in
        select fn::text as name,
               coalesce((select string_agg(r, ', ' order by r)
                           from unnest(array['anon', 'authenticated']) r
                          where has_function_privilege(r, fn, 'EXECUTE')), '') as runners
          from closed_functions
         order by 1
    loop
        if closed.runners = '' then
            raise notice 'closed to anybody: % (no request role runs it now)', closed.name;
        else
            raise notice 'closed to anybody: % (still run by name by %)', closed.name, closed.runners;
        end if;
    end loop;
end
$$;

drop table closed_functions;
