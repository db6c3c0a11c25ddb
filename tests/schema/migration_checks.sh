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
echo "migration checks passed"
