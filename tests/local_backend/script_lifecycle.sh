#!/usr/bin/env bash
# The stand-in's script on a folder of its own: a second start changes nothing, status reports the
# address and key, reset recreates the schema, and stop leaves nothing running.
set -euo pipefail
script="$1"
export VELMORA_BACKEND_DIR="$2"
export VELMORA_API_PORT=auto VELMORA_DB_PORT=auto VELMORA_BACKEND_FRESH=1
unset VELMORA_BACKEND_SEED VELMORA_BACKEND_EXTRA_SQL VELMORA_BACKEND_STATUS_FILE

fail() { echo "FAIL: $*" >&2; "$script" stop > /dev/null 2>&1 || true; exit 1; }
value() { grep "^$1=" <<< "$2" | head -1 | cut -d= -f2-; }

first="$("$script" start)"
api_url="$(value API_URL "$first")"
anon_key="$(value ANON_KEY "$first")"
[ -n "$api_url" ] && [ -n "$anon_key" ] || fail "start printed no API_URL/ANON_KEY"
pid="$(cat "$VELMORA_BACKEND_DIR/gateway.pid")"

unset VELMORA_BACKEND_FRESH
second="$("$script" start)"
[ "$(value API_URL "$second")" = "$api_url" ] || fail "a second start moved the address"
[ "$(value ANON_KEY "$second")" = "$anon_key" ] || fail "a second start changed the key"
[ "$(cat "$VELMORA_BACKEND_DIR/gateway.pid")" = "$pid" ] || fail "a second start started another gateway"

status="$("$script" status)" || fail "status of a running stand-in failed"
[ "$(value API_URL "$status")" = "$api_url" ] || fail "status shows another address"
[ "$(value ANON_KEY "$status")" = "$anon_key" ] || fail "status shows another key"
[ "$(stat -c %a "$VELMORA_BACKEND_DIR/secrets.env")" = 600 ] || fail "the secrets file is readable by others"

code="$(curl -s -o /dev/null -w '%{http_code}' -H "apikey: $anon_key" "$api_url/rest/v1/lifecycle_probe")"
[ "$code" = 404 ] || fail "an unknown table answered $code"
conninfo="$(value DB_CONNINFO "$status")"
psql -X -q "$conninfo" -c "CREATE TABLE public.lifecycle_probe (id int); GRANT SELECT ON public.lifecycle_probe TO anon"
sleep 1.1   # the catalogue re-reads at most once a second
code="$(curl -s -o /dev/null -w '%{http_code}' -H "apikey: $anon_key" "$api_url/rest/v1/lifecycle_probe")"
[ "$code" = 200 ] || fail "a new table answered $code"

"$script" reset > /dev/null
sleep 1.1
code="$(curl -s -o /dev/null -w '%{http_code}' -H "apikey: $anon_key" "$api_url/rest/v1/lifecycle_probe")"
[ "$code" = 404 ] || fail "reset kept a table that is not in the schema (answered $code)"

"$script" stop > /dev/null
if "$script" status > /dev/null; then fail "status reports running after stop"; fi
kill -0 "$pid" 2> /dev/null && fail "the gateway still runs after stop"
curl -s -o /dev/null "$api_url/__stand_in/health" && fail "the gateway still answers after stop"
[ -e "$VELMORA_BACKEND_DIR/pg/postmaster.pid" ] && fail "the database still runs after stop"
rm -rf "$VELMORA_BACKEND_DIR"
echo "lifecycle ok"
