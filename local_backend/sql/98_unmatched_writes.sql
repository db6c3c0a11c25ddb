-- A change or removal sent by a client that matches no row is refused (app.refuse_unmatched,
-- 30_triggers.sql) on every table whose rows a client may change or remove: those on which the
-- request role holds an update (of any column) or a delete. Loaded after every file that grants,
-- so that a table the client may write gets its refusal without being named here.

do $$
declare
    t record;
begin
    for t in select c.relname,
                    has_any_column_privilege('authenticated', c.oid, 'UPDATE') as changes,
                    has_table_privilege('authenticated', c.oid, 'DELETE') as removes
               from pg_class c join pg_namespace n on n.oid = c.relnamespace
              where n.nspname = 'public' and c.relkind in ('r', 'p')
    loop
        if t.changes then
            execute format('create trigger t95_unmatched_update after update on public.%I
                            referencing new table as touched for each statement
                            execute function app.refuse_unmatched()', t.relname);
        end if;
        if t.removes then
            execute format('create trigger t95_unmatched_delete after delete on public.%I
                            referencing old table as touched for each statement
                            execute function app.refuse_unmatched()', t.relname);
        end if;
    end loop;
end $$;
