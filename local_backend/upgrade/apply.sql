-- Brings this database's definitions to the reference's: run after catalogue.sql, with
-- pg_temp.reference holding the items of a database made anew from the schema files, inside the
-- upgrade's one transaction (after the migrations). Only what holds no rows is made, replaced or
-- removed here: functions, views, triggers, policies, row security, indexes that carry no unique
-- rule of a constraint, checks, foreign keys, column defaults, owners and privileges. Tables,
-- columns, sequences, types and unique rules are a migration's; when any of them still differs at
-- the end, or something this would remove takes one of them with it, the upgrade stops and
-- names them, and the transaction changes nothing.
--
-- Each change is said as a notice; the last notice counts the items compared and the changes.
do $$
declare
    v_item record;
    v_changes integer := 0;
    v_compared bigint;
    v_progress boolean;
    v_error text;
    v_errors text[];
    v_left text;
    v_functions_changed boolean;
    v_stage integer;
begin
    perform set_config('search_path', 'pg_catalog', true);
    -- Function bodies refer to each other and to views made later; they are checked when run.
    perform set_config('check_function_bodies', 'off', true);
    perform pg_temp.read_here();

    -- What holds or shapes rows must be the reference's before anything else is changed.
    select string_agg(l.line, E'\n' order by l.kind, l.name) into v_left
      from pg_temp.difference_lines l join pg_temp.difference d on d.kind = l.kind and d.name = l.name
     where not d.sync;
    if v_left is not null then
        raise exception E'The database differs from one made anew in what a migration must change:\n%', v_left;
    end if;

    v_functions_changed := exists (select 1 from pg_temp.difference where kind in ('function', 'procedure'));

    -- 1. Functions whose text changed are replaced in place: what uses them (column defaults,
    --    checks, indexes, policies, triggers, views) stays. A change of result or argument names
    --    cannot be made so; such a function is removed and made anew below.
    for v_item in select * from pg_temp.difference
                   where kind in ('function', 'procedure') and state = 'different' and sync
                   order by name loop
        begin
            execute v_item.make;
            v_changes := v_changes + 1;
            raise notice 'replaced % %', v_item.kind, v_item.name;
        exception when others then
            null;
        end;
    end loop;
    perform pg_temp.read_here();

    -- 2. What goes: objects the reference has not, and those that differ and are made anew rather
    --    than changed. Whatever their removal takes with it must be such an object too.
    create temporary table going on commit drop as
    select d.kind, d.name, d.unmake, d.classid, d.objid, d.objsubid
      from pg_temp.difference d
     where d.sync and d.here is not null and d.unmake is not null
       and d.kind in ('function', 'procedure', 'view', 'index', 'constraint', 'trigger', 'policy');

    create temporary table taken on commit drop as
    with recursive closure(classid, objid, objsubid) as (
        select g.classid, g.objid, g.objsubid from going g
        union
        select x.classid, x.objid, x.objsubid
          from closure c
          cross join lateral (
              -- what depends on it
              select d.classid, d.objid, d.objsubid from pg_depend d
               where d.refclassid = c.classid and d.refobjid = c.objid and d.deptype in ('n', 'a', 'i')
              union all
              -- the whole it is a part of (a view's rule, a row type)
              select d.refclassid, d.refobjid, d.refobjsubid from pg_depend d
               where d.classid = c.classid and d.objid = c.objid and d.deptype = 'i') x
    )
    select c.*, exists (select 1 from pg_temp.here h
                         where h.classid = c.classid and h.objid = c.objid and h.objsubid = c.objsubid
                           and h.sync and h.kind in ('function', 'procedure', 'view', 'index', 'constraint',
                                                     'trigger', 'policy', 'default')) as ok,
           exists (select 1 from pg_temp.here h
                    where h.classid = c.classid and h.objid = c.objid and h.objsubid = c.objsubid) as described
      from closure c;
    -- A part with no item of its own is taken with the object it belongs to.
    loop
        update pg_temp.taken t set ok = true
         where not t.ok and not t.described
           and exists (select 1 from pg_depend d join pg_temp.taken o
                         on o.classid = d.refclassid and o.objid = d.refobjid and o.ok
                        where d.classid = t.classid and d.objid = t.objid and d.deptype = 'i');
        exit when not found;
    end loop;
    select string_agg(format('%s (%s)', coalesce(pg_describe_object(t.classid, t.objid, t.objsubid), 'gone'),
                             (select string_agg(distinct pg_describe_object(d.refclassid, d.refobjid, d.refobjsubid), ', ')
                                from pg_depend d join pg_temp.taken o on o.classid = d.refclassid and o.objid = d.refobjid
                               where d.classid = t.classid and d.objid = t.objid)), '; ')
      into v_left
      from pg_temp.taken t where not t.ok;
    if v_left is not null then
        raise exception 'The upgrade would remove what a migration must change first: %', v_left
            using hint = 'Write a migration that changes these, or what they use, before the definitions are applied.';
    end if;

    for v_item in select g.* from pg_temp.going g
                   order by array_position(array['policy', 'trigger', 'constraint', 'index', 'view', 'function', 'procedure'], g.kind),
                            g.name loop
        -- Removed already when something it depended on went.
        continue when pg_describe_object(v_item.classid, v_item.objid, v_item.objsubid) is null;
        execute v_item.unmake;
        v_changes := v_changes + 1;
        raise notice 'removed % %', v_item.kind, v_item.name;
    end loop;
    perform pg_temp.read_here();

    -- 3. Schemas, functions and views the reference has, made in turns: one may need another
    --    (a view reads a function's result, a function takes a view's row) made first.
    loop
        v_progress := false;
        v_errors := '{}';
        for v_item in select * from pg_temp.difference
                       where sync and state = 'missing' and kind in ('schema', 'function', 'procedure', 'view')
                       order by stage, name loop
            begin
                execute v_item.make;
                v_changes := v_changes + 1;
                v_progress := true;
                raise notice 'made % %', v_item.kind, v_item.name;
            exception when others then
                get stacked diagnostics v_error = message_text;
                v_errors := v_errors || format('%s %s: %s', v_item.kind, v_item.name, v_error);
            end;
        end loop;
        perform pg_temp.read_here();
        exit when cardinality(v_errors) = 0;
        if not v_progress then
            raise exception 'The upgrade could not make: %', array_to_string(v_errors, '; ');
        end if;
    end loop;

    -- 4. The rest, in order: defaults, indexes, checks and foreign keys, triggers, policies, row
    --    security, owners, privileges, default privileges, each kind against the database as the
    --    kinds before left it (a change of owner hands the owner's privileges on). A privilege
    --    that differs in its grant option is taken and given again.
    for v_stage in select distinct r.stage from pg_temp.reference r where r.stage > 3 order by 1 loop
        perform pg_temp.read_here();
        for v_item in select * from pg_temp.difference
                       where sync and stage = v_stage
                       order by state desc, name loop
            begin
                if v_item.state = 'extra' then
                    continue when v_item.unmake is null;
                    execute v_item.unmake;
                    raise notice 'removed % %', v_item.kind, v_item.name;
                elsif v_item.state = 'different' and v_item.kind in ('grant', 'default grant') then
                    execute v_item.unmake;
                    execute v_item.make;
                    raise notice 'changed % %', v_item.kind, v_item.name;
                else
                    execute v_item.make;
                    raise notice '% % %', case v_item.state when 'missing' then 'made' else 'changed' end,
                                 v_item.kind, v_item.name;
                end if;
                v_changes := v_changes + 1;
            exception when others then
                get stacked diagnostics v_error = message_text;
                raise exception 'The upgrade could not bring % % to the schema''s definition: %', v_item.kind, v_item.name, v_error;
            end;
        end loop;
    end loop;

    -- 5. An index or a check over a function keeps what the function gave when its rows were
    --    written: when a function changed, those over the schema's functions are built and
    --    checked again (a unique key that two rows now share stops the upgrade, naming it).
    if v_functions_changed then
        for v_item in select distinct d.objid::regclass::text as name
                        from pg_depend d join pg_class c on c.oid = d.objid and c.relkind = 'i'
                        join pg_proc p on p.oid = d.refobjid
                       where d.classid = 'pg_class'::regclass and d.refclassid = 'pg_proc'::regclass
                         and pg_temp.managed(p.pronamespace) and pg_temp.managed(c.relnamespace)
                       order by 1 loop
            execute format('reindex index %s', v_item.name);
            v_changes := v_changes + 1;
            raise notice 'rebuilt index %', v_item.name;
        end loop;
        for v_item in select distinct k.conrelid::regclass::text as tbl, k.conname, pg_get_constraintdef(k.oid) as def
                        from pg_depend d join pg_constraint k on k.oid = d.objid and k.contype = 'c' and k.conrelid <> 0
                        join pg_proc p on p.oid = d.refobjid
                       where d.classid = 'pg_constraint'::regclass and d.refclassid = 'pg_proc'::regclass
                         and pg_temp.managed(p.pronamespace) and pg_temp.managed(k.connamespace)
                       order by 1, 2 loop
            execute format('alter table %s drop constraint %I, add constraint %I %s',
                           v_item.tbl, v_item.conname, v_item.conname, v_item.def);
            v_changes := v_changes + 1;
            raise notice 'checked again constraint %.%', v_item.tbl, quote_ident(v_item.conname);
        end loop;
    end if;

    -- 6. Nothing may differ now.
    v_compared := pg_temp.read_here();
    select string_agg(l.line, E'\n' order by l.kind, l.name) into v_left from pg_temp.difference_lines l;
    if v_left is not null then
        raise exception E'After the upgrade the database still differs from one made anew; a migration must change these:\n%', v_left;
    end if;
    raise notice 'definitions compared: %; changed: %', greatest(v_compared, (select count(*) from pg_temp.reference)), v_changes;
end $$;
