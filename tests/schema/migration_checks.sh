#!/usr/bin/env bash
# The migrations of local_backend/sql/migrations/ on the demo database as one made before them
# left it; run by run_schema_checks.sh in its throwaway cluster (PGHOST, PGPORT, PGDATABASE set).
set -euo pipefail
export PGOPTIONS="-c client_min_messages=warning"
migrations="$1"
fail() { echo "migration check failed: $*" >&2; exit 1; }
q() { psql -X -q -At -v ON_ERROR_STOP=1 -c "$1"; }

demo=c0000000-0000-4000-8000-000000000001
other=c0000000-0000-4000-8000-000000000002
cuit() { q "select tax_identification from \"COMPANIES\" where company_id = '$1'"; }

# A CUIT unique as text, kept as typed: the demo company's written with dashes, and the other
# company holding the same digits written with spaces.
q "drop index company_tax_identification;
   alter table \"COMPANIES\" add constraint company_tax_identification unique (tax_identification);
   set session_replication_role = replica;
   update \"COMPANIES\" set tax_identification = '30-71234567-9' where company_id = '$demo';
   update \"COMPANIES\" set tax_identification = '30 71234567 9' where company_id = '$other';"

# Two companies share a CUIT: nothing changes, and both are named.
if out="$(psql -X -q -v ON_ERROR_STOP=1 -1 -f "$migrations/tax_identification_by_digits.sql" 2>&1)"; then
    fail "a CUIT shared by two companies was not refused"
fi
[[ "$out" == *"La Esquina Bodegón"* && "$out" == *"Café del Puerto"* ]] || fail "the refusal names the companies: $out"
[[ "$(cuit $demo)" == "30-71234567-9" ]] || fail "the refused migration changed a CUIT"
[[ "$(q "select count(*) from pg_constraint where conname = 'company_tax_identification'")" == 1 ]] ||
    fail "the refused migration changed the constraint"

# Once the other owner's CUIT is mended, each is kept by its digits and unique by them.
q "set session_replication_role = replica;
   update \"COMPANIES\" set tax_identification = '30.79876543.2' where company_id = '$other';"
psql -X -q -v ON_ERROR_STOP=1 -1 -f "$migrations/tax_identification_by_digits.sql" > /dev/null
[[ "$(cuit $demo)" == "30712345679" && "$(cuit $other)" == "30798765432" ]] ||
    fail "CUITs not kept by their digits: $(cuit $demo), $(cuit $other)"
if psql -X -q -v ON_ERROR_STOP=1 -c \
    "update \"COMPANIES\" set tax_identification = '30-71234567-9' where company_id = '$other'" 2> /dev/null; then
    fail "a CUIT written with dashes was taken twice after the migration"
fi
# Running it again changes nothing.
psql -X -q -v ON_ERROR_STOP=1 -1 -f "$migrations/tax_identification_by_digits.sql" > /dev/null

# Functions anybody may run, as PostgreSQL makes them: a database made before they were nobody's
# by default, with the functions its late files made still open and a server function a late
# migration made that answers a branch's order count.
anybodys="select coalesce(string_agg(p.oid::regprocedure::text, ', ' order by 1), '')
            from pg_proc p join pg_namespace n on n.oid = p.pronamespace
           where n.nspname in ('public', 'app', 'auth', 'request')
             and has_function_privilege('public', p.oid, 'EXECUTE')"
q "alter default privileges grant execute on functions to public;
   grant execute on function auth.uid(), request.header(text), app.store_path(text),
                             app.storage_folder_rule(text, text) to public;
   revoke execute on function auth.uid(), app.store_path(text) from authenticated;
   create function public.fn_branch_order_count(p_branch_id text) returns bigint
   language sql stable security definer as \$\$ select count(*) from \"ORDERS\" where branch_id = p_branch_id::uuid \$\$;"
[[ -n "$(q "$anybodys")" ]] || fail "the database made before has no function anybody may run"
for run in first again; do
    said="$(PGOPTIONS="-c client_min_messages=notice" psql -X -q -v ON_ERROR_STOP=1 -1 \
        -f "$migrations/function_privileges.sql" 2>&1 > /dev/null)"
    if [[ $run == first ]]; then
        grep -qF 'closed to anybody: fn_branch_order_count(text) (no request role runs it now)' <<< "$said" ||
            fail "the migration did not say it closed the late server function: $said"
        grep -qF 'closed to anybody: auth.uid() (still run by name by anon, authenticated)' <<< "$said" ||
            fail "the migration did not say who still runs auth.uid(): $said"
    else
        [[ -z "$said" ]] || fail "the second run closed something again: $said"
    fi
    [[ -z "$(q "$anybodys")" ]] || fail "after the $run run anybody may still run: $(q "$anybodys")"
    [[ "$(q "select has_function_privilege('anon', 'public.fn_branch_order_count(text)', 'EXECUTE')")" == f ]] ||
        fail "the API key alone still runs the late server function"
    [[ "$(q "select has_function_privilege('authenticated', 'auth.uid()', 'EXECUTE')
                 and has_function_privilege('anon', 'request.header(text)', 'EXECUTE')
                 and has_function_privilege('authenticated', 'app.store_path(text)', 'EXECUTE')")" == t ]] ||
        fail "a request role lost a function its rules run"
done
q "create function public.fn_made_later() returns integer language sql as \$\$ select 1 \$\$;"
[[ "$(q "select has_function_privilege('public', 'public.fn_made_later()', 'EXECUTE')")" == f ]] ||
    fail "a function made after the migration is anybody's"
# Names and numbers unique among their siblings as constraints, as a database made before kept
# them: after the migration (and again) each is a unique index of its name with a WHERE, no
# constraint is left, a repeated name is still refused under it, and a rename waits for no
# writer that holds the row's key share.
keyed="select coalesce(string_agg(conname, ', ' order by conname), '') from pg_constraint
        where conname in ('branch_name_uq', 'branch_number_uq', 'table_number_uq', 'table_position_uq',
                          'payment_method_name_uq', 'cash_registers_name_uq', 'product_variant_name_uq',
                          'client_national_identity_number_uq', 'user_role_uq')"
partial="select count(*) from pg_index i join pg_class c on c.oid = i.indexrelid
          where i.indisunique and i.indpred is not null
            and c.relname in ('branch_name_uq', 'branch_number_uq', 'table_number_uq', 'table_position_uq',
                              'payment_method_name_uq', 'cash_registers_name_uq', 'product_variant_name_uq',
                              'client_national_identity_number_uq', 'user_role_uq')"
q "drop index branch_name_uq, branch_number_uq, table_number_uq, table_position_uq, payment_method_name_uq,
              cash_registers_name_uq, product_variant_name_uq, client_national_identity_number_uq, user_role_uq;
   alter table \"BRANCHES\" add constraint branch_name_uq unique (company_id, branch_name),
                          add constraint branch_number_uq unique (company_id, branch_number);
   alter table \"TABLES\" add constraint table_number_uq unique (sector_id, table_number),
                        add constraint table_position_uq unique (sector_id, x_axis, y_axis);
   alter table \"PAYMENT_METHODS\" add constraint payment_method_name_uq unique (company_id, payment_method_name);
   alter table \"CASH_REGISTERS\" add constraint cash_registers_name_uq unique (branch_id, cash_register_name);
   alter table \"PRODUCT_VARIANTS\" add constraint product_variant_name_uq unique (product_id, product_variant_name);
   alter table \"CLIENTS\" add constraint client_national_identity_number_uq unique (company_id, national_identity_number);
   alter table \"USER_ROLES\" add constraint user_role_uq unique (user_id, branch_id, role_id);"
[[ "$(q "$partial")" == 0 ]] || fail "the database made before already has the indexes"
for run in first again; do
    psql -X -q -v ON_ERROR_STOP=1 -1 -f "$migrations/names_apart_from_keys.sql" > /dev/null
    [[ -z "$(q "$keyed")" ]] || fail "after the $run run these are still constraints: $(q "$keyed")"
    [[ "$(q "$partial")" == 9 ]] || fail "after the $run run $(q "$partial") of 9 indexes are there"
done
out="$(psql -X -q -v ON_ERROR_STOP=1 -c "insert into \"BRANCHES\" (company_id, branch_name, branch_number)
                                          values ('$demo', 'Casa central', 99)" 2>&1 || true)"
[[ "$out" == *'"branch_name_uq"'* ]] || fail "a repeated branch name is not refused under its name: $out"
branch="$(q "select branch_id from \"BRANCHES\" where company_id = '$demo' order by branch_number limit 1")"
# The writer holds its lock until it is cancelled, and the rename starts only once it holds it: on
# a busy machine neither a pause before the rename nor a writer's fixed hold says that the two met.
# lock_timeout counts only the time spent waiting for the lock, which no stall lengthens.
PGAPPNAME=velmora_branch_holder psql -X -q -c "begin; select 1 from \"BRANCHES\" where branch_id = '$branch' for key share;
                                               select pg_sleep(600); commit;" > /dev/null 2>&1 &
holder=$!
holding="select count(*) from pg_stat_activity where application_name = 'velmora_branch_holder' and wait_event = 'PgSleep'"
for _ in $(seq 1 600); do [[ "$(q "$holding")" == 1 ]] && break; sleep 0.1; done
release() { q "select pg_cancel_backend(pid) from pg_stat_activity where application_name = 'velmora_branch_holder'" > /dev/null; wait "$holder" || true; }
[[ "$(q "$holding")" == 1 ]] || { release; fail "the writer pointing at the branch did not take its lock within a minute"; }
psql -X -q -v ON_ERROR_STOP=1 -c "begin; set local lock_timeout = '1s';
                                  update \"BRANCHES\" set branch_name = branch_name || ' (2)' where branch_id = '$branch';
                                  rollback;" > /dev/null ||
    { release; fail "a branch's rename waits for a writer pointing at the branch"; }
release
# A list of new orders whose rows took their tables' turns one by one, after the first row's
# number, as a database made before did: after the migration (and again) the functions, their
# rights and the statement's trigger are those the schema files make.
made="select md5(string_agg(pg_get_functiondef(p.oid) || coalesce(p.proacl::text, ''), '' order by p.proname))
             || (select count(*) from pg_trigger where tgname = 't02_list_table_turns')
        from pg_proc p join pg_namespace n on n.oid = p.pronamespace
       where n.nspname = 'app' and p.proname in ('lock_table_turn', 'list_table_turns', 'number_order')"
schema="$(q "$made")"
q "drop trigger t02_list_table_turns on \"ORDERS\";
   drop function app.list_table_turns();
   create or replace function app.lock_table_turn(p_table uuid) returns void language sql as \$\$
       select app.lock_step(2, 'table:' || p_table);
       select app.advisory_turn('TABLES', p_table, true);
   \$\$;
   create or replace function app.number_order() returns trigger
   language plpgsql security definer set search_path = public, pg_temp as \$\$
   begin
       if coalesce(current_setting('app.order_numbered_last', true), '') <> 'on' then
           new.order_number := app.next_number(new.branch_id, 'order');
       end if;
       return new;
   end \$\$;"
[[ "$(q "$made")" != "$schema" ]] || fail "the database made before already takes a list's turns first"
for run in first again; do
    psql -X -q -v ON_ERROR_STOP=1 -1 -f "$migrations/order_list_table_turns.sql" > /dev/null
    [[ "$(q "$made")" == "$schema" ]] || fail "after the $run run a list's turns are not the schema's"
done
echo "migration checks passed"
