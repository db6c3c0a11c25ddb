#!/usr/bin/env bash
# Runs schema_checks.sql against the stand-in database. With the local_backend test fixture
# running, its database is used (the checks roll back everything they do); otherwise a
# throwaway cluster is made, loaded with the schema and the demo seed, and removed again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="${VELMORA_SOURCE_DIR:-$(cd "$here/../.." && pwd)}"
sql_dir="$source_dir/local_backend/sql"
env_file="${VELMORA_BINARY_DIR:-}/local_backend/test-backend.env"

if [[ -n "${VELMORA_BINARY_DIR:-}" && -f "$env_file" ]]; then
    conninfo="$(sed -n 's/^DB_ADMIN_CONNINFO=//p' "$env_file")"
    [[ -n "$conninfo" ]] || conninfo="$(sed -n 's/^DB_CONNINFO=//p' "$env_file")"
    if [[ -n "$conninfo" ]]; then
        psql -X -q -v ON_ERROR_STOP=1 -d "$conninfo" -f "$here/schema_checks.sql"
        exit 0
    fi
fi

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
