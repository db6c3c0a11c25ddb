#!/usr/bin/env bash
# The upgrade of a database made by an earlier tree. demo_database_600656f.sql.gz is the demo
# database as the tree at commit 600656f made it (`VELMORA_BACKEND_SEED=1 scripts/local-backend
# start` there, then `pg_dump velmora | gzip -9n`). It is restored beside a database this tree makes
# anew, changed by hand where an upgrade must undo changes, upgraded with `scripts/local-backend
# upgrade <connection>`, and compared with the new database through the description the upgrade
# itself goes by (local_backend/upgrade/catalogue.sql): each function's text, settings, owner and
# grants, views, triggers, policies, row security, indexes, constraints, columns, defaults,
# sequences, types, default privileges, each difference named. A second upgrade changes nothing,
# every table keeps its rows, and a change of the rows' shape without a migration is refused,
# naming it, with the database left as it was.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="${VELMORA_SOURCE_DIR:-$(cd "$here/../.." && pwd)}"
script="$source_dir/scripts/local-backend"
catalogue="$source_dir/local_backend/upgrade/catalogue.sql"
fixture="$here/demo_database_600656f.sql.gz"

work="$(mktemp -d /tmp/velmora-upgrade.XXXXXX)"
chmod 755 "$work"
export VELMORA_BACKEND_DIR="$work/stand-in"
export VELMORA_API_PORT=auto VELMORA_DB_PORT=auto VELMORA_BACKEND_FRESH=1 VELMORA_BACKEND_FAST=1
unset VELMORA_BACKEND_SEED VELMORA_BACKEND_EXTRA_SQL VELMORA_BACKEND_STATUS_FILE VELMORA_CHECK_LOCK_ORDER
cleanup() {
    "$script" stop > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

started="$("$script" start)"
made="$(grep '^DB_CONNINFO=' <<< "$started" | cut -d= -f2-)"
earlier="${made/dbname=velmora/dbname=earlier}"
q() { psql -X -q -At -v ON_ERROR_STOP=1 "$1" -c "$2"; }

# The items of database $1, in order.
describe() {
    psql -X -q -v ON_ERROR_STOP=1 "$1" -f "$catalogue" \
        -c "copy (select * from pg_temp.catalogue order by kind, name) to stdout"
}
# Each difference of database $1 from the items in file $2, one line each.
differences() {
    psql -X -q -At -v ON_ERROR_STOP=1 "$1" -f "$catalogue" -c "\\copy pg_temp.reference from '$2'" \
        -c "do \$\$ begin perform pg_temp.read_here(); end \$\$" \
        -c "select line from pg_temp.difference_lines order by kind, name"
}
# Every table's count of rows but the upgrade's own record, one "table count" a line.
counts() {
    q "$1" "select format('%s.%s %s', n.nspname, c.relname,
                         (xpath('/row/n/text()', query_to_xml(format('select count(*) as n from %I.%I', n.nspname, c.relname),
                                                              false, true, '')))[1])
              from pg_class c join pg_namespace n on n.oid = c.relnamespace
             where c.relkind in ('r', 'p') and n.nspname not in ('pg_catalog', 'information_schema', 'upgrade')
               and n.nspname !~ '^pg_' order by 1"
}
upgrade() { "$script" upgrade "$earlier" 2>&1; }

describe "$made" > "$work/new.tsv"
compared="$(wc -l < "$work/new.tsv")"
q "$made" "create database earlier"
gunzip -c "$fixture" | psql -X -q -v ON_ERROR_STOP=1 "$earlier" > /dev/null
differences "$earlier" "$work/new.tsv" > "$work/before.txt" || fail "the earlier database could not be described"

# Changes by hand the upgrade undoes: the item each one makes differ, and the change.
cases="$(cat <<'EOF'
function app.uid()|create or replace function app.uid() returns uuid language sql stable as $$ select null::uuid $$
function public.fn_pay_order(json,text,text)|alter function public.fn_pay_order(json, text, text) reset search_path
function auth.email_key(text)|create or replace function auth.email_key(p_email text) returns text language sql immutable as $$ select upper(p_email) $$; insert into auth.users (email, encrypted_password) values ('Rebuilt.Key@Example.com', 'x')
function app.my_company_ids()|drop function app.my_company_ids() cascade; create function app.my_company_ids() returns setof text language sql stable as $$ select null::text where false $$; create policy member_rows on public."COMPANIES" for all to authenticated using (company_id::text in (select app.my_company_ids())) with check (true)
function public.fn_probe()|create function public.fn_probe() returns integer language sql as $$ select 1 $$
trigger public."ORDERS".t00_lock_step|drop trigger t00_lock_step on public."ORDERS"
trigger public."SECTORS".zz_probe|create trigger zz_probe before insert on public."SECTORS" for each row execute function app.refuse_view_write()
view public.vw_cash_count_details|drop view public.vw_cash_count_details cascade
policy public."SECTORS".member_rows|alter policy member_rows on public."SECTORS" using (true)
row security public."ORDERS"|alter table public."ORDERS" disable row level security
grant EXECUTE on function public.fn_pay_order(json,text,text) to authenticated|revoke execute on function public.fn_pay_order(json, text, text) from authenticated
grant DELETE on table public."COMPANIES" to anon|grant delete on public."COMPANIES" to anon
default grant EXECUTE on new functions to PUBLIC|alter default privileges grant execute on functions to public
owner function app.trusted()|alter function app.trusted() owner to anon
default public."ORDERS".created_at|alter table public."ORDERS" alter column created_at set default '2000-01-01'
index public.order_payment_methods_method_idx|drop index public.order_payment_methods_method_idx
constraint app.request_bounds.request_bounds_max_rows_check|alter table app.request_bounds drop constraint request_bounds_max_rows_check
EOF
)"
while IFS='|' read -r item change; do
    out="$(psql -X -q -v ON_ERROR_STOP=1 "$earlier" -c "$change" 2>&1)" || fail "could not change by hand: $change: $out"
done <<< "$cases"
rows="$(counts "$earlier")"
differences "$earlier" "$work/new.tsv" > "$work/changed.txt"
while IFS='|' read -r item change; do
    grep -qF "$item: " "$work/changed.txt" || fail "the change by hand is not named among the differences: $item"
done <<< "$cases"

said="$(upgrade)" || fail "the upgrade failed:
$said"
differences "$earlier" "$work/new.tsv" > "$work/after.txt"
[ ! -s "$work/after.txt" ] || fail "after the upgrade the database differs from one made anew:
$(cat "$work/after.txt")"
grep -q "^definitions compared: $compared; changed: [1-9]" <<< "$said" ||
    fail "the upgrade did not say it compared $compared definitions and changed some: $(tail -3 <<< "$said")"
[ "$(counts "$earlier")" = "$rows" ] || fail "the upgrade changed the tables' rows:
$(diff <(echo "$rows") <(counts "$earlier") || true)"
# An index over a function keeps what the function gave: the address written under the changed
# function is found by the index of the restored one only when the upgrade built it again.
[ "$(q "$earlier" "set enable_seqscan = off;
                   select count(*) from auth.users where auth.email_key(email) = auth.email_key('rebuilt.key@example.com')")" = 1 ] ||
    fail "the index over the changed function was not built again"
[ "$(q "$earlier" "select string_agg(name, ' ') from upgrade.migrations")" = \
  "$(basename -a "$source_dir"/local_backend/sql/migrations/*.sql | tr '\n' ' ' | sed 's/ $//')" ] ||
    fail "the upgrade did not record the migrations it ran"

describe "$earlier" > "$work/upgraded.tsv"
again="$(upgrade)" || fail "the second upgrade failed:
$again"
grep -q "^definitions compared: $compared; changed: 0$" <<< "$again" ||
    fail "the second upgrade changed something:
$again"
describe "$earlier" | cmp -s - "$work/upgraded.tsv" || fail "the second upgrade changed the catalogue"
grep -q '^migration ' <<< "$again" && fail "the second upgrade ran a migration again: $again"

# A change of the rows' shape that no migration makes is refused, naming it, and the database
# stays as it was, with the upgrade's other changes undone too.
q "$earlier" "alter table public.\"SECTORS\" add column probe integer;
              create or replace function app.uid() returns uuid language sql stable as \$\$ select null::uuid \$\$"
describe "$earlier" > "$work/refused.tsv"
if refused="$(upgrade)"; then fail "an extra column was upgraded past: $refused"; fi
grep -qF 'column public."SECTORS".probe: not in the reference' <<< "$refused" ||
    fail "the refusal does not name the column: $refused"
describe "$earlier" | cmp -s - "$work/refused.tsv" || fail "the refused upgrade changed the database"

# What the earlier database differed in, besides the upgrade's record of migrations it lacks.
grep -vE '(^| )upgrade[.: ]' "$work/before.txt" > "$work/without-record.txt" || true
echo "upgrade checks passed: $compared definitions compared; the database made at 600656f differed in" \
     "$(wc -l < "$work/without-record.txt") before the upgrade besides the record of migrations" \
     "($(wc -l < "$work/changed.txt") with the record and the changes by hand), in none after;" \
     "rows kept: $(grep -E '^(public\.(ORDERS|CLIENTS|BALANCE_HISTORY|SUB_ORDER_ITEMS)|auth\.users) ' <<< "$rows" | tr '\n' ',' | sed 's/,$//')"
sed 's/^/  before: /' "$work/without-record.txt"
