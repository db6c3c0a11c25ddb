-- What a database's definitions are, read from its catalogue, one row an item: the description a
-- database made anew from the schema files and an upgraded one are compared by, and that the
-- upgrade brings a database to (apply.sql). Temporary: it leaves nothing in the database.
--
--   pg_temp.catalogue   the items of this database
--   pg_temp.reference   the same columns, filled by the caller with another database's items
--   pg_temp.difference  the items that differ between the two, and how
--
-- An item is a kind and a name, with a definition that two databases compare. Items the upgrade
-- brings to the reference's by itself (sync) say how to make and how to remove them; the others
-- (schemas' tables, columns, sequences, types, unique rules) hold or shape rows, and a migration
-- changes them. Names are qualified as with an empty search path; the role that reads the
-- catalogue is written CURRENT_USER, so that a database owned by another role (a hosted one)
-- compares with one made locally. The schemas compared are every schema but PostgreSQL's own, or
-- those the setting velmora.catalogue_schemas lists (comma-separated). Objects of extensions are
-- the extension's, and only the extension itself is compared.
set search_path = pg_catalog;

create function pg_temp.role_word(p_role oid) returns text
language sql stable as $$
    select case when p_role = 0 then 'PUBLIC'
                when r.rolname = current_user then 'CURRENT_USER'
                else quote_ident(r.rolname) end
      from (select 1) one left join pg_roles r on r.oid = p_role
$$;

create function pg_temp.managed(p_schema oid) returns boolean
language sql stable as $$
    select n.nspname not in ('pg_catalog', 'information_schema', 'pg_toast')
           and n.nspname !~ '^pg_(temp|toast_temp)_'
           and (coalesce(current_setting('velmora.catalogue_schemas', true), '') = ''
                or n.nspname = any (string_to_array(replace(current_setting('velmora.catalogue_schemas', true), ' ', ''), ',')))
      from pg_namespace n where n.oid = p_schema
$$;

create function pg_temp.of_extension(p_class regclass, p_object oid) returns boolean
language sql stable as $$
    select exists (select 1 from pg_depend d
                    where d.classid = p_class and d.objid = p_object and d.deptype = 'e')
$$;

-- A definition's first line, to name it.
create function pg_temp.first_line(p_text text) returns text
language sql immutable as $$
    select split_part(p_text, E'\n', 1) || case when strpos(p_text, E'\n') between 1 and length(p_text) - 1 then ' …' else '' end
$$;

-- The first line where two definitions part, as "line N: «here» / «reference»".
create function pg_temp.first_difference(p_here text, p_reference text) returns text
language sql immutable as $$
    select coalesce(
        (select format('line %s: «%s» / «%s»', n, coalesce(a, '(none)'), coalesce(b, '(none)'))
           from unnest(string_to_array(coalesce(p_here, ''), E'\n'),
                       string_to_array(coalesce(p_reference, ''), E'\n')) with ordinality as l(a, b, n)
          where a is distinct from b
          order by n limit 1),
        'same text')
$$;

create temporary view catalogue as
with rel as (
    select c.oid, c.relname, c.relkind, c.relnamespace, c.relowner, c.relacl, c.reloptions,
           c.relpersistence, c.relrowsecurity, c.relforcerowsecurity,
           format('%I.%I', n.nspname, c.relname) as qname,
           case c.relkind when 'v' then 'view' when 'm' then 'materialized view' when 'S' then 'sequence'
                          when 'f' then 'foreign table' else 'table' end as word
      from pg_class c join pg_namespace n on n.oid = c.relnamespace
     where pg_temp.managed(c.relnamespace) and c.relkind in ('r', 'p', 'v', 'm', 'S', 'f')
       and not pg_temp.of_extension('pg_class', c.oid)
),
fn as (
    select p.oid, p.prokind, p.proowner, p.proacl, p.oid::regprocedure::text as qname,
           case p.prokind when 'p' then 'procedure' when 'a' then 'aggregate' else 'function' end as word
      from pg_proc p
     where pg_temp.managed(p.pronamespace) and not pg_temp.of_extension('pg_proc', p.oid)
),
typ as (
    select t.oid, t.typtype, t.typowner, t.typacl, format_type(t.oid, null) as qname,
           case t.typtype when 'd' then 'domain' else 'type' end as word, t.typrelid
      from pg_type t
     where pg_temp.managed(t.typnamespace) and not pg_temp.of_extension('pg_type', t.oid)
       and (t.typtype in ('d', 'e', 'r', 'm')
            or (t.typtype = 'c' and (select c.relkind from pg_class c where c.oid = t.typrelid) = 'c'))
),
sch as (
    select n.oid, n.nspname, n.nspowner, n.nspacl, quote_ident(n.nspname) as qname
      from pg_namespace n
     where pg_temp.managed(n.oid) and not pg_temp.of_extension('pg_namespace', n.oid)
),
-- Every privilege of every object, the defaults written out: one item a grantee and privilege.
acl as (
    select 'sequence' as word, r.qname, r.relowner as owner, coalesce(r.relacl, acldefault('s', r.relowner)) as acl, null::name as col,
           'pg_class'::regclass as classid, r.oid as objid
      from rel r where r.relkind = 'S'
    union all
    select 'table', r.qname, r.relowner, coalesce(r.relacl, acldefault('r', r.relowner)), null, 'pg_class'::regclass, r.oid
      from rel r where r.relkind <> 'S'
    union all
    select 'table', r.qname, r.relowner, a.attacl, a.attname, 'pg_class'::regclass, r.oid
      from rel r join pg_attribute a on a.attrelid = r.oid
     where a.attnum > 0 and not a.attisdropped and a.attacl is not null
    union all
    select f.word, f.qname, f.proowner, coalesce(f.proacl, acldefault('f', f.proowner)), null, 'pg_proc'::regclass, f.oid
      from fn f
    union all
    select 'schema', s.qname, s.nspowner, coalesce(s.nspacl, acldefault('n', s.nspowner)), null, 'pg_namespace'::regclass, s.oid
      from sch s
    union all
    select t.word, t.qname, t.typowner, coalesce(t.typacl, acldefault('T', t.typowner)), null, 'pg_type'::regclass, t.oid
      from typ t
)
-- Schemas: made when missing; never removed (a migration moves what they hold).
select 'schema' as kind, s.nspname::text as name, '' as definition, true as sync, 1 as stage,
       format('create schema %s', s.qname) as make, null::text as unmake, null::text as grantee,
       'pg_namespace'::regclass::oid as classid, s.oid as objid, 0 as objsubid
  from sch s
union all
select 'extension', e.extname::text, format('in %I, version %s', n.nspname, e.extversion), false, 0,
       null, null, null, 'pg_extension'::regclass, e.oid, 0
  from pg_extension e join pg_namespace n on n.oid = e.extnamespace
union all
-- Tables: their kind, options and columns in order (the order rows are answered in).
select 'table', r.qname,
       concat_ws(' ', r.word, case r.relpersistence when 'u' then 'unlogged' end,
                 'with ' || array_to_string(r.reloptions, ', '),
                 '(' || (select string_agg(quote_ident(a.attname), ', ' order by a.attnum)
                           from pg_attribute a where a.attrelid = r.oid and a.attnum > 0 and not a.attisdropped) || ')'),
       false, 0, null, null, null, 'pg_class'::regclass, r.oid, 0
  from rel r where r.relkind in ('r', 'p', 'm', 'f')
union all
select 'column', r.qname || '.' || quote_ident(a.attname),
       concat_ws(' ', format_type(a.atttypid, a.atttypmod),
                 case when a.attnotnull then 'not null' end,
                 case when a.attcollation <> t.typcollation then 'collate ' || a.attcollation::regcollation::text end,
                 case a.attidentity when 'a' then 'generated always as identity' when 'd' then 'generated by default as identity' end,
                 case when a.attgenerated = 's' then 'generated always as (' || pg_get_expr(d.adbin, d.adrelid) || ') stored' end),
       false, 0, null, null, null, 'pg_class'::regclass, r.oid, a.attnum
  from rel r
  join pg_attribute a on a.attrelid = r.oid and a.attnum > 0 and not a.attisdropped
  join pg_type t on t.oid = a.atttypid
  left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
 where r.relkind in ('r', 'p', 'm', 'f')
union all
-- Column defaults, of tables and of views (a view's rows written through it get them).
select 'default', r.qname || '.' || quote_ident(a.attname), pg_get_expr(d.adbin, d.adrelid), true, 4,
       format('alter %s %s alter column %I set default %s', case r.relkind when 'v' then 'view' else 'table' end,
              r.qname, a.attname, pg_get_expr(d.adbin, d.adrelid)),
       format('alter %s %s alter column %I drop default', case r.relkind when 'v' then 'view' else 'table' end,
              r.qname, a.attname),
       null, 'pg_attrdef'::regclass, d.oid, 0
  from rel r
  join pg_attribute a on a.attrelid = r.oid and a.attnum > 0 and not a.attisdropped and a.attgenerated = ''
  join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
union all
select 'sequence', r.qname,
       concat_ws(' ', format_type(s.seqtypid, null), 'start', s.seqstart, 'increment', s.seqincrement,
                 'min', s.seqmin, 'max', s.seqmax, 'cache', s.seqcache, case when s.seqcycle then 'cycle' end,
                 'owned by ' || (select format('%s.%I', o.qname, a.attname)
                                   from pg_depend d join rel o on o.oid = d.refobjid
                                   join pg_attribute a on a.attrelid = d.refobjid and a.attnum = d.refobjsubid
                                  where d.classid = 'pg_class'::regclass and d.objid = r.oid
                                    and d.refclassid = 'pg_class'::regclass and d.deptype in ('a', 'i'))),
       false, 0, null, null, null, 'pg_class'::regclass, r.oid, 0
  from rel r join pg_sequence s on s.seqrelid = r.oid
union all
select 'type', t.qname,
       case t.typtype
           when 'd' then concat_ws(' ', 'domain over', format_type(b.typbasetype, b.typtypmod),
                                   case when b.typnotnull then 'not null' end,
                                   'default ' || b.typdefault,
                                   (select string_agg(format('constraint %I %s', c.conname, pg_get_constraintdef(c.oid)), ' ' order by c.conname)
                                      from pg_constraint c where c.contypid = t.oid))
           when 'e' then 'enum (' || (select string_agg(quote_literal(e.enumlabel), ', ' order by e.enumsortorder)
                                        from pg_enum e where e.enumtypid = t.oid) || ')'
           when 'c' then 'composite (' || (select string_agg(format('%I %s', a.attname, format_type(a.atttypid, a.atttypmod)), ', ' order by a.attnum)
                                             from pg_attribute a where a.attrelid = t.typrelid and a.attnum > 0 and not a.attisdropped) || ')'
           else 'range or multirange'
       end,
       false, 0, null, null, null, 'pg_type'::regclass, t.oid, 0
  from typ t join pg_type b on b.oid = t.oid
union all
select 'operator', format('%s.%s(%s, %s)', quote_ident(n.nspname), o.oprname,
                          coalesce(format_type(o.oprleft, null), 'none'), coalesce(format_type(o.oprright, null), 'none')),
       concat_ws(' ', 'function', o.oprcode::regprocedure::text, 'returns', format_type(o.oprresult, null),
                 'commutator ' || nullif(o.oprcom, 0)::regoperator::text, 'negator ' || nullif(o.oprnegate, 0)::regoperator::text,
                 'restrict ' || nullif(o.oprrest, 0)::regproc::text, 'join ' || nullif(o.oprjoin, 0)::regproc::text,
                 case when o.oprcanhash then 'hashes' end, case when o.oprcanmerge then 'merges' end),
       false, 0, null, null, null, 'pg_operator'::regclass, o.oid, 0
  from pg_operator o join pg_namespace n on n.oid = o.oprnamespace
 where pg_temp.managed(o.oprnamespace) and not pg_temp.of_extension('pg_operator', o.oid)
union all
-- Functions and procedures: their whole text (arguments, result, language, volatility, security,
-- settings such as search_path, body). Replaced in place where the signature allows.
select f.word, f.qname,
       case when f.prokind = 'a' then 'aggregate' else pg_get_functiondef(f.oid) end,
       f.prokind <> 'a', 2,
       case when f.prokind <> 'a' then pg_get_functiondef(f.oid) end,
       format('drop %s %s cascade', f.word, f.qname),
       null, 'pg_proc'::regclass, f.oid, 0
  from fn f
union all
select 'view', r.qname,
       concat_ws(' ', 'with (' || array_to_string(r.reloptions, ', ') || ')', pg_get_viewdef(r.oid)),
       true, 3,
       format('create view %s%s as %s', r.qname, ' with (' || array_to_string(r.reloptions, ', ') || ')', pg_get_viewdef(r.oid)),
       format('drop view %s cascade', r.qname),
       null, 'pg_class'::regclass, r.oid, 0
  from rel r where r.relkind = 'v'
union all
-- Indexes: those that carry a unique, primary or exclusion rule are the rule's (a migration's);
-- the others the upgrade makes, remakes and removes.
select 'index', format('%I.%I', n.nspname, c.relname), pg_get_indexdef(c.oid),
       not exists (select 1 from pg_constraint k where k.conindid = c.oid and k.contype in ('p', 'u', 'x')), 5,
       pg_get_indexdef(c.oid), format('drop index %I.%I', n.nspname, c.relname),
       null, 'pg_class'::regclass, c.oid, 0
  from pg_index i
  join pg_class c on c.oid = i.indexrelid
  join pg_namespace n on n.oid = c.relnamespace
  join rel r on r.oid = i.indrelid
union all
-- Constraints of tables: checks and foreign keys the upgrade makes, remakes and removes; the
-- unique, primary and exclusion rules are compared only. Constraint triggers are triggers.
select 'constraint', r.qname || '.' || quote_ident(k.conname), pg_get_constraintdef(k.oid),
       k.contype in ('c', 'f'), 6,
       format('alter table %s add constraint %I %s', r.qname, k.conname, pg_get_constraintdef(k.oid)),
       format('alter table %s drop constraint %I', r.qname, k.conname),
       null, 'pg_constraint'::regclass, k.oid, 0
  from pg_constraint k join rel r on r.oid = k.conrelid
 where k.contype <> 't'
union all
select 'trigger', r.qname || '.' || quote_ident(t.tgname),
       pg_get_triggerdef(t.oid) || case t.tgenabled when 'O' then '' when 'D' then ' (disabled)'
                                                      when 'R' then ' (replica)' else ' (always)' end,
       true, 7,
       pg_get_triggerdef(t.oid) || case t.tgenabled when 'O' then ''
           else format('; alter table %s %s trigger %I', r.qname,
                       case t.tgenabled when 'D' then 'disable' when 'R' then 'enable replica' else 'enable always' end,
                       t.tgname) end,
       format('drop trigger %I on %s', t.tgname, r.qname),
       null, 'pg_trigger'::regclass, t.oid, 0
  from pg_trigger t join rel r on r.oid = t.tgrelid
 where not t.tgisinternal
union all
select 'policy', r.qname || '.' || quote_ident(p.polname), d.text, true, 8, d.text,
       format('drop policy %I on %s', p.polname, r.qname),
       null, 'pg_policy'::regclass, p.oid, 0
  from pg_policy p join rel r on r.oid = p.polrelid
  cross join lateral (
      select format('create policy %I on %s as %s for %s to %s', p.polname, r.qname,
                    case when p.polpermissive then 'permissive' else 'restrictive' end,
                    case p.polcmd when 'r' then 'select' when 'a' then 'insert' when 'w' then 'update'
                                  when 'd' then 'delete' else 'all' end,
                    (select string_agg(pg_temp.role_word(g), ', ' order by pg_temp.role_word(g)) from unnest(p.polroles) g))
             || coalesce(' using (' || pg_get_expr(p.polqual, p.polrelid) || ')', '')
             || coalesce(' with check (' || pg_get_expr(p.polwithcheck, p.polrelid) || ')', '') as text) d
union all
select 'row security', r.qname,
       concat_ws(' ', case when r.relrowsecurity then 'enabled' else 'disabled' end,
                 case when r.relforcerowsecurity then 'forced' end),
       true, 9,
       format('alter table %s %s row level security; alter table %s %s row level security',
              r.qname, case when r.relrowsecurity then 'enable' else 'disable' end,
              r.qname, case when r.relforcerowsecurity then 'force' else 'no force' end),
       null, null, 'pg_class'::regclass, r.oid, 0
  from rel r where r.relkind in ('r', 'p')
union all
-- Owners. A sequence that belongs to a column goes with its table.
select 'owner', o.word || ' ' || o.qname, pg_temp.role_word(o.owner), true, 10,
       format('alter %s %s owner to %s', o.word, o.qname, pg_temp.role_word(o.owner)),
       null, null, o.classid, o.objid, 0
  from (select r.word, r.qname, r.relowner as owner, 'pg_class'::regclass as classid, r.oid as objid from rel r
         where not exists (select 1 from pg_depend d where d.classid = 'pg_class'::regclass and d.objid = r.oid
                             and d.refclassid = 'pg_class'::regclass and d.deptype in ('a', 'i'))
        union all select f.word, f.qname, f.proowner, 'pg_proc', f.oid from fn f
        union all select 'schema', s.qname, s.nspowner, 'pg_namespace', s.oid from sch s
        union all select t.word, t.qname, t.typowner, 'pg_type', t.oid from typ t) o
union all
select 'grant', format('%s on %s %s%s to %s', x.privilege_type, a.word, a.qname, ' (' || quote_ident(a.col) || ')',
                       pg_temp.role_word(x.grantee)),
       case when x.is_grantable then 'with grant option' else '' end,
       true, 11,
       format('grant %s%s on %s %s to %s%s', x.privilege_type, ' (' || quote_ident(a.col) || ')', a.word, a.qname,
              pg_temp.role_word(x.grantee), case when x.is_grantable then ' with grant option' end),
       format('revoke %s%s on %s %s from %s cascade', x.privilege_type, ' (' || quote_ident(a.col) || ')', a.word, a.qname,
              pg_temp.role_word(x.grantee)),
       pg_temp.role_word(x.grantee), a.classid, a.objid, 0
  from acl a cross join lateral aclexplode(a.acl) x
union all
-- What the reading role's new objects grant by default, everywhere (written out when PostgreSQL's
-- own default holds) and in each schema.
select 'default grant', format('%s on new %s%s to %s', x.privilege_type, d.objects, ' in schema ' || quote_ident(n.nspname),
                               pg_temp.role_word(x.grantee)),
       case when x.is_grantable then 'with grant option' else '' end,
       true, 12,
       format('alter default privileges for role current_user%s grant %s on %s to %s%s', ' in schema ' || quote_ident(n.nspname),
              x.privilege_type, d.objects, pg_temp.role_word(x.grantee), case when x.is_grantable then ' with grant option' end),
       format('alter default privileges for role current_user%s revoke %s on %s from %s cascade', ' in schema ' || quote_ident(n.nspname),
              x.privilege_type, d.objects, pg_temp.role_word(x.grantee)),
       pg_temp.role_word(x.grantee), null, null, 0
  from (select k.kind, k.objects, 0::oid as nsp,
               coalesce((select a.defaclacl from pg_default_acl a
                          where a.defaclrole = me.oid and a.defaclnamespace = 0 and a.defaclobjtype = k.kind),
                        acldefault(case k.kind when 'S' then 's' else k.kind end, me.oid)) as acl
          from (values ('r'::"char", 'tables'), ('S', 'sequences'), ('f', 'functions'), ('T', 'types'), ('n', 'schemas')) k(kind, objects)
          cross join (select oid from pg_roles where rolname = current_user) me
        union all
        select a.defaclobjtype, case a.defaclobjtype when 'r' then 'tables' when 'S' then 'sequences' when 'f' then 'functions'
                                                     when 'T' then 'types' else 'schemas' end,
               a.defaclnamespace, a.defaclacl
          from pg_default_acl a
         where a.defaclrole = (select oid from pg_roles where rolname = current_user) and a.defaclnamespace <> 0
           and pg_temp.managed(a.defaclnamespace)) d
  left join pg_namespace n on n.oid = d.nsp and d.nsp <> 0
  cross join lateral aclexplode(d.acl) x;

create temporary table reference as select * from pg_temp.catalogue limit 0;

-- The items this database has now, read once per step of the upgrade.
create temporary table here as select * from pg_temp.catalogue limit 0;

create function pg_temp.read_here() returns bigint
language plpgsql as $$
declare
    v_count bigint;
begin
    truncate pg_temp.here;
    insert into pg_temp.here select * from pg_temp.catalogue;
    get diagnostics v_count = row_count;
    analyze pg_temp.here;
    return v_count;
end $$;

-- Each item whose definition is not the reference's: missing here, extra here, or different. A
-- privilege given to a role the reference gives nothing to is no part of this database's
-- definitions (a hosted platform's own roles) and is left out.
create temporary view difference as
select coalesce(r.kind, h.kind) as kind, coalesce(r.name, h.name) as name,
       case when h.name is null then 'missing' when r.name is null then 'extra' else 'different' end as state,
       coalesce(r.sync, h.sync) as sync, coalesce(r.stage, h.stage) as stage,
       h.definition as here, r.definition as reference, r.make, h.unmake,
       h.classid, h.objid, h.objsubid
  from pg_temp.here h
  full join pg_temp.reference r on r.kind = h.kind and r.name = h.name
 where h.definition is distinct from r.definition
   and not (r.name is null and h.grantee is not null
            and not exists (select 1 from pg_temp.reference g where g.grantee = h.grantee));

-- The differences in words, one line each.
create temporary view difference_lines as
select format('%s %s: %s', d.kind, d.name,
              case d.state when 'missing' then 'missing (' || pg_temp.first_line(d.reference) || ')'
                           when 'extra' then 'not in the reference (' || pg_temp.first_line(d.here) || ')'
                           else 'differs, ' || pg_temp.first_difference(d.here, d.reference) end) as line,
       d.kind, d.name, d.state
  from pg_temp.difference d;
