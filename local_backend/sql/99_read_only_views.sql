-- The views the screens read are answers, not tables: a write to one is refused in words, as a
-- request's mistake, rather than failing inside the database ("cannot insert into view", which
-- the interface would answer as a server error). Loaded last, so that it finds every view.
--
-- PostgreSQL checks a write's privileges before any trigger runs, so each role that may read a
-- view is also granted its writes, and the view gets triggers that refuse every write: one for
-- each statement, which speaks first, also for a change that matches no row, and one instead of
-- each row, without which PostgreSQL fires no statement trigger on a view. Views that already
-- take writes through triggers of their own ("USERS", written by trusted code) are left as they
-- are.

create or replace function app.refuse_view_write() returns trigger
language plpgsql as $$
begin
    raise exception 'Estos datos son de solo lectura y no se pueden cambiar.'
        using detail = tg_table_name;
end $$;

do $$
declare
    v record;
begin
    for v in select c.relname,
                    array(select distinct g.grantee::text
                            from information_schema.role_table_grants g
                           where g.table_schema = 'public' and g.table_name = c.relname
                             and g.privilege_type = 'SELECT' and g.grantee in ('anon', 'authenticated')) as readers
               from pg_class c join pg_namespace n on n.oid = c.relnamespace
              where n.nspname = 'public' and c.relkind = 'v'
                and not exists (select 1 from pg_trigger t where t.tgrelid = c.oid)
    loop
        execute format('create trigger t01_read_only before insert or update or delete on public.%I
                        for each statement execute function app.refuse_view_write()', v.relname);
        execute format('create trigger t01_read_only_rows instead of insert or update or delete on public.%I
                        for each row execute function app.refuse_view_write()', v.relname);
        if cardinality(v.readers) > 0 then
            execute format('grant insert, update, delete on public.%I to %s', v.relname,
                           (select string_agg(quote_ident(r), ', ') from unnest(v.readers) r));
        end if;
    end loop;
end $$;
