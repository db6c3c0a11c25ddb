/*
 * Fills a PostgreSQL database with one test branch and a year of its sales. ensure() drives it: it
 * counts the orders, plays kFrame when the branch is absent, then kYear statement by statement,
 * and finishes in ensureTotals(). The SQL goes through run() on the one connection, which matters
 * because kYear's temporary tables and its session_replication_role setting belong to that
 * session. Under replica, ordinary triggers do not fire during the bulk inserts; origin brings
 * them back. run() rewrites m_error at each call, so a result has to be checked before the next
 * query.
 */
#include "bench_branch.h"

#include <libpq-fe.h>

#include <vector>

// kFrame repeats this id as its constant b, while kYear receives it as $1. Changing only one of
// them would make the queries look for a branch that kFrame does not create.
const QString BenchBranch::branchId = QStringLiteral("bb000000-0000-4000-8000-000000000001");
// kFrame builds the role ids from a prefix and a number g: g = 1 gives this one, tied to the user
// with the address below, and 2 to 5 give the other sellers. kYear shares the orders out with 1 +
// n % 5, so order 5 belongs to this role and order 6 to the next.
const QString BenchBranch::userRoleId = QStringLiteral("eb000000-0000-4000-8000-000000000001");
// Must equal the address kFrame writes to both auth.users and "USERS".
const QString BenchBranch::email = QStringLiteral("banco@velmora.test");
// kFrame carries the same text and stores its bcrypt hash, so the two have to change together.
const QString BenchBranch::password = QStringLiteral("Banco-2024");

namespace {

// The company, its owner and four more sellers, the branch (which brings its counter sector and
// register), a menu of twenty dishes and two thousand clients.
const char *const kFrame = R"sql(
do $$
declare
    c constant uuid := 'cb000000-0000-4000-8000-000000000001';
    b constant uuid := 'bb000000-0000-4000-8000-000000000001';
    v_role uuid := 'ab000000-0000-4000-8000-000000000001';
    v_category uuid;
    v_product uuid;
    i int;
begin
    insert into auth.users (id, email, encrypted_password, email_confirmed_at)
    values ('55555555-5555-4555-8555-555555555555', 'banco@velmora.test',
            extensions.crypt('Banco-2024', extensions.gen_salt('bf')), now());
    insert into "USERS" (user_id, user_name, user_surname, email)
    values ('55555555-5555-4555-8555-555555555555', 'Banca', 'Pruebas', 'banco@velmora.test');
    for i in 2..5 loop
        insert into auth.users (id, email, encrypted_password, email_confirmed_at)
        values (format('56565656-5656-4565-8565-56565656560%s', i)::uuid, format('mozo%s@banco.test', i),
                extensions.crypt('Banco-2024', extensions.gen_salt('bf')), now());
        insert into "USERS" (user_id, user_name, user_surname, email)
        values (format('56565656-5656-4565-8565-56565656560%s', i)::uuid, 'Mozo', i::text, format('mozo%s@banco.test', i));
    end loop;
    insert into "COMPANIES" (company_id, company_name, tax_identification, tax_situation)
    values (c, 'Banco de pruebas', '30700000017', 'Responsable Inscripto');
    perform app.default_payment_methods(c);
    perform app.create_owner_role(c, v_role);
    insert into "BRANCHES" (branch_id, company_id, branch_name, branch_number) values (b, c, 'Año completo', 1);
    insert into "USER_ROLES" (user_role_id, role_id, user_id, branch_id)
    select format('eb000000-0000-4000-8000-00000000000%s', g)::uuid, v_role,
           case when g = 1 then '55555555-5555-4555-8555-555555555555'::uuid
                else format('56565656-5656-4565-8565-56565656560%s', g)::uuid end, b
      from generate_series(1, 5) g;
    insert into "CATEGORIES" (branch_id, category_name) values (b, 'Carta') returning category_id into v_category;
    for i in 1..20 loop
        insert into "PRODUCTS" (category_id, branch_id, product_name) values (v_category, b, 'Plato ' || i)
        returning product_id into v_product;
        insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price)
        values (v_product, 'Plato ' || i, i, 1000 + 250 * i);
    end loop;
    insert into "CLIENTS" (company_id, client_name, client_surname, national_identity_number)
    select c, 'Cliente', 'N' || g, (50000000 + g)::text from generate_series(1, 2000) g;
end $$;
)sql";

// The year of sales, written as they stand (no order rules, which would take hours): orders
// spread over the last 365 days, nine in ten paid (a third of those invoiced, half of the cash
// ones with change) into the count of their day, one in twenty cancelled, the rest open; two dishes
// each; six in ten with a client; a count closed every day, whose system side is worked out from
// its orders' lines with the totals.
const char *const kYear = R"sql(
set session_replication_role = replica;
create temp table bench_variants as
    select row_number() over (order by v.product_variant_number) - 1 as k, v.product_variant_id, v.price
      from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id) where p.branch_id = $1::uuid;
create temp table bench_clients as
    select row_number() over (order by client_id) - 1 as k, client_id
      from "CLIENTS" where company_id = 'cb000000-0000-4000-8000-000000000001';
create temp table bench_orders as
    select gen_random_uuid() as order_id, gen_random_uuid() as sub_order_id, g as n,
           now() - random() * interval '365 days' as created_at, random() as fate, random() as paid_with,
           ((g * 7) % 20) as first_dish, ((g * 13 + 5) % 20) as second_dish, 1 + g % 3 as quantity
      from generate_series(1, $2::int) g;
alter table bench_orders add column total numeric(14,2);
update bench_orders o set total = o.quantity * a.price + b.price
  from bench_variants a, bench_variants b where a.k = o.first_dish and b.k = o.second_dish;
alter table bench_orders add column invoice_id uuid;
create temp table bench_counts as
    select d, gen_random_uuid() as cash_count_id from generate_series(1, 365) d;
insert into "CASH_COUNTS" (cash_count_id, cash_register_id, branch_id, cash_count_number, initial_amount,
                           created_at, updated_at, closed_at)
    select c.cash_count_id, (select cash_register_id from "CASH_REGISTERS" where branch_id = $1::uuid limit 1),
           $1::uuid, c.d, 5000, now() - make_interval(days => c.d, hours => 12), now() - make_interval(days => c.d),
           now() - make_interval(days => c.d)
      from bench_counts c;
update bench_orders set invoice_id = gen_random_uuid() where fate < 0.30;
insert into "ORDER_INVOICES" (order_invoice_id, branch_id, created_at)
    select invoice_id, $1::uuid, created_at from bench_orders where invoice_id is not null;
insert into "ORDERS" (order_id, created_by, client_id, sector_id, branch_id, order_invoice_id, order_number,
                      sub_order_count, order_subtotal, total, order_is_canceled, closing_at, paid_at, created_at,
                      updated_at, cash_count_id)
    select o.order_id, format('eb000000-0000-4000-8000-00000000000%s', 1 + o.n % 5)::uuid,
           case when o.n % 10 < 6 then (select client_id from bench_clients c where c.k = o.n % 2000) end,
           (select sector_id from "SECTORS" where branch_id = $1::uuid and is_counter limit 1), $1::uuid,
           case when o.fate < 0.90 then o.invoice_id end, o.n, 1, o.total, o.total, o.fate >= 0.95,
           case when o.fate < 0.90 then o.created_at + interval '40 minutes' end,
           case when o.fate < 0.90 then o.created_at + interval '45 minutes' end, o.created_at, o.created_at,
           case when o.fate < 0.90 then c.cash_count_id end
      from bench_orders o
      join bench_counts c on c.d = least(365, greatest(1, ceil(extract(epoch from now() - o.created_at) / 86400)));
insert into "SUB_ORDERS" (sub_order_id, order_id, sub_order_subtotal, sub_order_number, created_at, updated_at)
    select sub_order_id, order_id, total, 1, created_at, created_at from bench_orders;
insert into "SUB_ORDER_ITEMS" (product_variant_id, sub_order_id, quantity, sub_order_item_subtotal, created_at, updated_at)
    select v.product_variant_id, o.sub_order_id, o.quantity, o.quantity * v.price, o.created_at, o.created_at
      from bench_orders o join bench_variants v on v.k = o.first_dish
    union all
    select v.product_variant_id, o.sub_order_id, 1, v.price, o.created_at, o.created_at
      from bench_orders o join bench_variants v on v.k = o.second_dish;
create temp table bench_methods as
    select payment_method_name as name, payment_method_id as id from "PAYMENT_METHODS"
     where company_id = 'cb000000-0000-4000-8000-000000000001';
insert into "ORDER_PAYMENT_METHODS" (order_id, payment_method_id, order_payment_method_amount, created_at, updated_at)
    select o.order_id,
           (select id from bench_methods where name = case when o.paid_with < 0.45 then 'Efectivo'
                                                          when o.paid_with < 0.70 then 'Tarjeta de débito'
                                                          when o.paid_with < 0.90 then 'Tarjeta de crédito'
                                                          else 'Transferencia' end),
           case when o.paid_with < 0.225 then ceil(o.total / 1000) * 1000 + 1000 else o.total end,
           o.created_at, o.created_at
      from bench_orders o where o.fate < 0.90
    union all
    select o.order_id, (select id from bench_methods where name = 'Vuelto'),
           o.total - (ceil(o.total / 1000) * 1000 + 1000), o.created_at, o.created_at
      from bench_orders o where o.fate < 0.90 and o.paid_with < 0.225;
set session_replication_role = origin;
)sql";

} // namespace

BenchBranch::BenchBranch(const QString &conninfo)
{
    // Blocks until the connection is made or refused, so the temporary UTF-8 buffer lives long
    // enough. A refusal still yields a connection object, which holds the error text and must be
    // released with PQfinish.
    m_conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK)
        m_error = QString::fromUtf8(PQerrorMessage(m_conn));
    // Replaces libpq's default processor, which prints notices to stderr, so they do not mix with
    // the bench's output. Errors are unaffected: they come back through the result's status.
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
}

BenchBranch::~BenchBranch()
{
    PQfinish(m_conn);
}

bool BenchBranch::isOpen() const
{
    // libpq returns a null connection when it cannot even allocate one, hence the first test.
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

// Returns the first column of the first row as text. No rows, an SQL null and a failure all give
// an empty string, so only m_error tells a failure from an empty answer.
QString BenchBranch::run(const QString &sql, const QStringList &params)
{
    // Owns the UTF-8 bytes that pointers refers to, so it has to stay alive until the query has
    // been sent. The pointers are taken in a second pass, once no more elements are added.
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    for (const QString &p : params)
        values.push_back(p.toUtf8());
    for (const QByteArray &v : values)
        pointers.push_back(v.constData());
    const QByteArray text = sql.toUtf8();
    // Without parameters the text goes by the simple protocol. With them, PQexecParams accepts a
    // single statement; the null type, length and format arrays mean that the server infers the
    // types and the values are zero-terminated text.
    PGresult *result = params.isEmpty() ? PQexec(m_conn, text.constData())
                                        : PQexecParams(m_conn, text.constData(), int(pointers.size()),
                                                       nullptr, pointers.data(), nullptr, nullptr, 0);
    QString answer;
    const ExecStatusType status = PQresultStatus(result);
    // Row 0 may be read only after checking that there is one: a select without matches also
    // reports PGRES_TUPLES_OK.
    if (status == PGRES_TUPLES_OK && PQntuples(result) > 0) {
        answer = QString::fromUtf8(PQgetvalue(result, 0, 0));
        m_error.clear();
    } else if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        m_error.clear();
    } else {
        m_error = QString::fromUtf8(PQerrorMessage(m_conn));
    }
    // Has to come after the answer is copied, since PQgetvalue points into the result's own
    // memory.
    PQclear(result);
    return answer;
}

// A failed query gives an empty string and so 0, the same as a branch without orders; m_error
// holds the difference.
int BenchBranch::orderCount()
{
    return run(QStringLiteral(R"(select count(*) from "ORDERS" where branch_id = $1::uuid)"), {branchId})
        .toInt();
}

// Returns true once the branch holds at least the given number of orders and their totals. On a
// broken connection the count reads 0, the branch test below gets an empty string rather than "0"
// and skips kFrame, and the first statement of kYear then fails and ends the call with false.
bool BenchBranch::ensure(int orders)
{
    // Enough rows from an earlier run are reused: asking for 1,000 when 5,000 exist inserts no
    // orders and goes straight to the totals.
    if (orderCount() >= orders)
        return ensureTotals();
    if (run(QStringLiteral(R"(select count(*) from "BRANCHES" where branch_id = $1::uuid)"), {branchId}) ==
        "0") {
        // Sent whole and without parameters: the semicolons inside the do block must not be split,
        // and a do block takes no parameters.
        run(QString::fromUtf8(kFrame));
        if (!m_error.isEmpty())
            return false;
    }
    // One statement at a time: the parameters go to each.
    for (const QString &statement :
         QString::fromUtf8(kYear).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        // The raw string starts with a newline and the pieces keep their line breaks; trimming
        // leaves nothing of a blank piece, which is then skipped.
        const QString trimmed = statement.trimmed();
        if (trimmed.isEmpty())
            continue;
        // The parameter list has to match the placeholders of the single statement, so both are
        // looked for in its text. A set statement has neither and goes out with an empty list.
        const bool takesOrders = trimmed.contains(QStringLiteral("$2"));
        const bool takesBranch = trimmed.contains(QStringLiteral("$1"));
        QStringList params;
        QString sql = trimmed;
        if (takesBranch)
            params << branchId;
        // Numbering has to start at $1, or the server cannot determine the type of the unused
        // first parameter. The statement that makes bench_orders mentions only $2: it becomes $1
        // and the list holds just the order count.
        if (takesOrders && !takesBranch)
            sql.replace(QStringLiteral("$2"), QStringLiteral("$1"));
        if (takesOrders)
            params << QString::number(orders);
        run(sql, params);
        // Checked after each statement because the next successful one would clear the error, and
        // later statements read the tables made by earlier ones.
        if (!m_error.isEmpty())
            return false;
    }
    // Refreshes the planner's statistics after the bulk load, so that measured queries are not
    // planned from figures for nearly empty tables.
    run(QStringLiteral("analyze"));
    // m_error is tested first because orderCount() overwrites it. The recount confirms that the
    // orders arrived: kYear joins each to a daily count and limits the day to 1 to 365, so one
    // whose age rounds up to 366, as time passes between statements, still finds day 365.
    return m_error.isEmpty() && orderCount() >= orders && ensureTotals();
}

// The year was written without triggers, so the dashboard's running totals are worked out from
// its rows, as the demo's seed does; a branch made before the totals existed gets them too.
bool BenchBranch::ensureTotals()
{
    const QString kept =
        run(QStringLiteral("select count(*) from app.order_figures where branch_id = $1::uuid"), {branchId});
    if (!m_error.isEmpty())
        return false;
    // Compares the rows in app.order_figures with the orders, so a branch whose totals are
    // complete costs only counting queries, and a shortfall of even one row leads to a full
    // rebuild.
    if (kept.toInt() >= orderCount())
        return true;
    run(QStringLiteral("select app.rebuild_figures($1::uuid)"), {branchId});
    // The rebuild comes after the general analyze in ensure(), so the statistics of these two
    // tables need refreshing here.
    run(QStringLiteral("analyze app.order_figures, app.branch_figures"));
    return m_error.isEmpty();
}
