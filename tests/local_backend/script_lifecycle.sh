#!/usr/bin/env bash
# The stand-in's script on a folder of its own: a second start changes nothing, status reports the
# address and key, reset recreates the schema, stop leaves nothing running, ports held by other
# sockets are left to them ("auto" and the defaults move to free ports), and a database whose files
# changed is upgraded, keeping its rows.
set -euo pipefail
script="$1"
export VELMORA_BACKEND_DIR="$2"
export VELMORA_API_PORT=auto VELMORA_DB_PORT=auto VELMORA_BACKEND_FRESH=1
unset VELMORA_BACKEND_SEED VELMORA_BACKEND_EXTRA_SQL VELMORA_BACKEND_STATUS_FILE

holders=()
cleanup() {
  "$script" stop > /dev/null 2>&1 || true
  local pid
  for pid in "${holders[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -f "$said"
}
trap cleanup EXIT
# What the script said on its error stream when a start failed, shown with the failure.
said="$(mktemp)"
fail() {
  echo "FAIL: $*" >&2
  [ -s "$said" ] && sed 's/^/  script: /' "$said" >&2
  exit 1
}
value() { grep "^$1=" <<< "$2" | head -1 | cut -d= -f2-; }
port_of() { sed 's|.*:||' <<< "$1"; }

# Holds a port with a socket of another process until the test ends: bound only, which a probe
# by connecting does not notice, or listening. Sets held_port.
hold_port() {
  local listen="$1" fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  python3 - "$listen" > "$fifo" 2> /dev/null <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
if sys.argv[1] == "listen":
    s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(600)
PY
  holders+=("$!")
  held_port="$(head -1 "$fifo")"
  rm -f "$fifo"
}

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

# Reset restarts the gateway; its port may have been taken meanwhile, so the address is read anew.
reset="$("$script" reset)"
api_url="$(value API_URL "$reset")"
sleep 1.1
code="$(curl -s -o /dev/null -w '%{http_code}' -H "apikey: $anon_key" "$api_url/rest/v1/lifecycle_probe")"
[ "$code" = 404 ] || fail "reset kept a table that is not in the schema (answered $code)"

"$script" stop > /dev/null
if "$script" status > /dev/null; then fail "status reports running after stop"; fi
kill -0 "$pid" 2> /dev/null && fail "the gateway still runs after stop"
curl -s -o /dev/null "$api_url/__stand_in/health" && fail "the gateway still answers after stop"
[ -e "$VELMORA_BACKEND_DIR/pg/postmaster.pid" ] && fail "the database still runs after stop"

# The ports this folder used before are now held by other programs: "auto" starts elsewhere.
remembered_api="$(port_of "$api_url")"
remembered_db="$(sed -n 's/^db_port=//p' "$VELMORA_BACKEND_DIR/ports.env")"
ready="$(mktemp -u)"
mkfifo "$ready"
python3 - "$remembered_api" "$remembered_db" > "$ready" 2> /dev/null <<'PY' &
import socket, sys, time
held = []
for port in sys.argv[1:]:
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", int(port)))
    except OSError:
        pass  # another socket has it already: just as good
    held.append(s)
try:
    held[1].listen()
except OSError:
    pass
print("held", flush=True)
time.sleep(600)
PY
holders+=("$!")
[ "$(head -1 "$ready")" = held ] || fail "could not hold the ports used before"
rm -f "$ready"
moved="$("$script" start 2> "$said")" || fail "start with the ports used before taken failed"
[ "$(port_of "$(value API_URL "$moved")")" != "$remembered_api" ] || fail "the gateway shares a held port"
[ "$(value ANON_KEY "$moved")" = "$anon_key" ] || fail "the key changed with the port"
code="$(curl -s -o /dev/null -w '%{http_code}' "$(value API_URL "$moved")/__stand_in/health")"
[ "$code" = 200 ] || fail "the moved gateway answered $code"
"$script" stop > /dev/null

# The default ports (here: two held ones) give way to free ports when they are taken.
export VELMORA_BACKEND_FRESH=1
unset VELMORA_API_PORT VELMORA_DB_PORT
hold_port bind
export VELMORA_DEFAULT_API_PORT="$held_port"
hold_port listen
export VELMORA_DEFAULT_DB_PORT="$held_port"
fallback="$("$script" start 2> "$said")" || fail "start with the default ports taken failed"
[ "$(port_of "$(value API_URL "$fallback")")" != "$VELMORA_DEFAULT_API_PORT" ] || fail "the gateway took a held default port"
grep -q "port=$VELMORA_DEFAULT_DB_PORT " <<< "$(value DB_CONNINFO "$fallback")" && fail "the database took a held default port"
code="$(curl -s -o /dev/null -w '%{http_code}' "$(value API_URL "$fallback")/__stand_in/health")"
[ "$code" = 200 ] || fail "the gateway on a fallback port answered $code"
"$script" stop > /dev/null

# A gateway slow to come up, as on a machine busy with other work: the process the script started
# is not the gateway yet when the script first looks at it. The script waits for it.
late="$(mktemp -d)"
cat > "$late/late-start" <<EOT
#!/usr/bin/env bash
sleep 1
exec "$VELMORA_GATEWAY_BIN" "\$@"
EOT
chmod +x "$late/late-start"
slow="$(VELMORA_GATEWAY_BIN="$late/late-start" "$script" start 2> "$said")" || fail "start with a gateway slow to come up failed"
code="$(curl -s -o /dev/null -w '%{http_code}' "$(value API_URL "$slow")/__stand_in/health")"
[ "$code" = 200 ] || fail "the gateway slow to come up answered $code"
"$script" stop > /dev/null
rm -rf "$late"

# A database whose files changed is upgraded by start, keeping its rows, and so is a running
# stand-in by upgrade; a change of the rows' shape that no migration makes is refused, leaving the
# database as it was; reset makes it anew. The files change through an extra folder's function.
extra="$(mktemp -d)"
answer() {
  printf 'create function public.lifecycle_answer() returns integer language sql as $$ select %s $$;\n' "$1" > "$extra/probe.sql"
  printf 'grant execute on function public.lifecycle_answer() to anon;\n%s\n' "${2:-}" >> "$extra/probe.sql"
}
asked() {
  curl -s -X POST -H "apikey: $anon_key" -H "Content-Type: application/json" -d '{}' \
    "$(value API_URL "$1")/rest/v1/rpc/lifecycle_answer"
}
export VELMORA_BACKEND_EXTRA_SQL="$extra" VELMORA_API_PORT=auto VELMORA_DB_PORT=auto VELMORA_BACKEND_FRESH=1
answer 1
made="$("$script" start 2> "$said")" || fail "start with an extra folder failed"
unset VELMORA_BACKEND_FRESH
anon_key="$(value ANON_KEY "$made")"
conninfo="$(value DB_CONNINFO "$made")"
[ "$(asked "$made")" = 1 ] || fail "the extra folder's function answered $(asked "$made")"
psql -X -q "$conninfo" -c "insert into storage.buckets (id) values ('lifecycle')"
kept() { psql -X -q -At "$conninfo" -c "select count(*) from storage.buckets where id = 'lifecycle'"; }

answer 2
upgraded="$("$script" start 2> "$said")" || fail "start after the files changed failed"
grep -q "it is upgraded, keeping its rows" "$said" || fail "start did not say it upgraded the database"
[ "$(asked "$upgraded")" = 2 ] || fail "after start the function answered $(asked "$upgraded"), not the changed files' 2"
[ "$(kept)" = 1 ] || fail "start's upgrade lost a row"
[ "$(value ANON_KEY "$upgraded")" = "$anon_key" ] || fail "the upgrade changed the key"

answer 3
"$script" upgrade > /dev/null 2> "$said" || fail "upgrade of the running stand-in failed"
running="$("$script" status)" || fail "the stand-in does not run after its upgrade"
[ "$(asked "$running")" = 3 ] || fail "after upgrade the function answered $(asked "$running")"
[ "$(kept)" = 1 ] || fail "upgrade lost a row"

answer 4 'create table public.lifecycle_rows (id integer);'
if "$script" start > /dev/null 2> "$said"; then fail "start upgraded past a new table without a migration"; fi
grep -qF 'table public.lifecycle_rows: missing' "$said" || fail "the refusal does not name the new table"
[ "$(psql -X -q -At "$conninfo" -c "select public.lifecycle_answer()")" = 3 ] || fail "the refused upgrade changed the database"
[ "$(kept)" = 1 ] || fail "the refused upgrade lost a row"
reset="$("$script" reset 2> "$said")" || fail "reset after a refused upgrade failed"
[ "$(asked "$reset")" = 4 ] || fail "after reset the function answered $(asked "$reset")"
[ "$(kept)" = 0 ] || fail "reset kept a row"
"$script" stop > /dev/null
unset VELMORA_BACKEND_EXTRA_SQL
rm -rf "$extra"

rm -rf "$VELMORA_BACKEND_DIR"
echo "lifecycle ok"
