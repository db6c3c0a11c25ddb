#!/usr/bin/env bash
# Runs schema_checks.sql in a throwaway cluster of its own, loaded with the schema and the demo
# seed, and removes it again. The checks are one long transaction that writes all over the demo
# company (and finally resets it): on the local_backend test fixture's database, shared with the
# end-to-end programs, its row locks would stall their writes to that company or end them in
# deadlocks, and their writes would break its snapshot (40001).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="${VELMORA_SOURCE_DIR:-$(cd "$here/../.." && pwd)}"
sql_dir="$source_dir/local_backend/sql"

pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
[[ -x "$pgbin/initdb" ]] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
dir="$(mktemp -d /tmp/velmora-schema.XXXXXX)"
chmod 755 "$dir"
as_owner=()
if [[ "$(id -u)" == 0 ]]; then
    chown postgres:postgres "$dir"
    as_owner=(runuser -u postgres --)
fi
port=$(( 20000 + RANDOM % 30000 ))
cleanup() {
    "${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT
"${as_owner[@]}" "$pgbin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
"${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start \
    -o "-p $port -k $dir -c listen_addresses='' -c fsync=off -c lc_messages=C" >/dev/null

export PGHOST="$dir" PGPORT="$port" PGUSER=postgres
psql -X -q -d postgres -c "create database velmora" >/dev/null
export PGDATABASE=velmora
files=()
if compgen -G "$sql_dir/00_*.sql" >/dev/null; then
    files+=("$sql_dir"/00_*.sql)
else
    files+=("$here/base_prelude.sql")
fi
files+=("$sql_dir"/[1-9]*.sql "$sql_dir"/seed/*.sql "$here/schema_checks.sql")
psql -X -q -v ON_ERROR_STOP=1 "${files[@]/#/-f}"
"$here/migration_checks.sh" "$sql_dir/migrations"
