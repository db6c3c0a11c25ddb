// The dashboard's figures come from running totals that the writes of orders, their parts and
// their payments keep. Whatever the writes, the totals must say what the rows say: a branch gets
// a long random history (orders over more than a year, paid in every way, with change, invoices
// and clients; items and sub-orders added and cancelled, orders cancelled and restored, payment
// lines refunded and changed, orders moved in time and between cash counts, deleted, a client
// removed, a method turned into cash and back, several orders in one transaction, part of a
// transaction undone, cash movements made, moved, changed, cancelled and deleted), and after
// it the metrics call through the gateway answers, for every period, what the plain aggregate of
// the rows answers, and the kept totals are those the rows give. Payments made at the same moment
// all count. The database's own check of the kept figures (the cash counts' system side among
// them) finds nothing then, and names what was spoiled on purpose until the figures are rebuilt.
#include "database.h"
#include "metric_checks.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Ids are written into the SQL text because the changes run inside DO blocks, which take no
// parameters. An empty id becomes null, which is how maybeClient() and maybeCount() express "no
// client" and "no cash count".
QString quoted(const QString &id)
{
    return id.isEmpty() ? QStringLiteral("null") : QStringLiteral("'%1'::uuid").arg(id);
}

// The rows of a query's first column as texts.
QStringList column(const QString &query, const QStringList &params)
{
    // The value is the first key of the row's JSON object, and QJsonObject keeps its keys sorted
    // by name, so a query given here should select a single column. It must also be cast to text,
    // since toString() gives an empty string for any other type.
    QStringList values;
    for (const QJsonValue &row : Database::instance().rows(query, params))
        values << row.toObject().begin().value().toString();
    return values;
}

// Makes the random history of one branch. The constructor prepares what the changes draw from
// (menu, methods, clients, cash counts), step() picks one change and writes it as SQL, and run()
// executes it as one transaction. The private helpers only build SQL text, except newOrder(),
// which also fetches an id and notes it, so that a change can join several of them. The object
// tracks ids but no expected figures: the truth is read from the rows afterwards.
class History final
{
public:
    // Keeps a reference to the company, which must therefore outlive this object. The seed fixes
    // the draws of m_random, but not the rows that random() picks inside the SQL.
    History(const SalesCompany &c, quint32 seed) : m_c(c), m_random(seed)
    {
        Database &db = Database::instance();
        m_variants =
            column(QStringLiteral("select v.product_variant_id::text from \"PRODUCT_VARIANTS\" v "
                                  "join \"PRODUCTS\" p using (product_id) where p.branch_id = $1::uuid "
                                  "order by 1"),
                   {c.branchId});
        m_cheque =
            db.value(QStringLiteral("insert into \"PAYMENT_METHODS\" (company_id, payment_method_name) "
                                    "values ($1, 'Cheque') returning payment_method_id::text"),
                     {c.companyId})
                .toString();
        // Change methods are left out because payment() adds their lines itself, with a negative
        // amount that matches what was overpaid.
        m_methods = column(QStringLiteral("select payment_method_id::text from \"PAYMENT_METHODS\" "
                                          "where company_id = $1::uuid and not is_change order by 1"),
                           {c.companyId});
        for (int i = 0; i < 6; ++i)
            m_clients << c.newClient(0);
        // One open count on each of two registers, so orders and movements can be moved from one
        // to the other.
        m_counts =
            column(QStringLiteral("insert into \"CASH_COUNTS\" (cash_register_id, initial_amount) "
                                  "values ($1::uuid, 1000), ($2::uuid, 0) returning cash_count_id::text"),
                   {c.hallRegister, c.mainRegister});
    }

    // To be asked before the first step(): pick() needs lists that are not empty, and a client or
    // cheque that could not be made is an empty id, which quoted() would silently turn into null.
    QString setupError() const
    {
        if (m_variants.size() < 2 || m_methods.size() < 3 || m_cheque.isEmpty() ||
            m_clients.contains(QString()) || m_counts.size() != 2)
            return QStringLiteral("the branch's menu, methods or clients could not be read");
        return {};
    }

    // One random change, in a transaction of its own; false when the database refused it (a rule
    // of the orders may refuse a random change, which then changes nothing).
    bool step()
    {
        const int what = int(m_random.bounded(22));
        // New orders take 6 of the 22 draws, and every draw while fewer than four orders are
        // known. That fills the list at the start and refills it after deletions, so the changes
        // below have orders to choose from.
        if (what < 6 || m_orders.size() < 4)
            return run(newOrder());
        const QString order = pick(m_orders);
        switch (what) {
        case 6:
        case 7:
            // Nothing asks whether the order is already paid, so an order may be paid more than
            // once and its lines then add up to more than its total.
            return run(payment(order) + paid(order));
        case 8:
            return run(QStringLiteral("update \"ORDERS\" set order_is_canceled = true where order_id = %1;")
                           .arg(quoted(order)));
        case 9:
            return run(QStringLiteral("update \"ORDERS\" set order_is_canceled = false where order_id = %1;")
                           .arg(quoted(order)));
        case 10: // a refund: a payment line taken back
            // For an order without payment lines the inner select gives null, which equals no id,
            // so the change touches no row and still counts as taken.
            return run(
                QStringLiteral("delete from \"ORDER_PAYMENT_METHODS\" where order_payment_methods_id = "
                               "(select order_payment_methods_id from \"ORDER_PAYMENT_METHODS\" "
                               "where order_id = %1 order by random() limit 1);")
                    .arg(quoted(order)));
        case 11:
            // Amount and method change in one update, so the old method has to lose the old amount
            // while the new one gains a different amount.
            return run(
                QStringLiteral("update \"ORDER_PAYMENT_METHODS\" set order_payment_method_amount = %2, "
                               "payment_method_id = %3 where order_payment_methods_id = "
                               "(select order_payment_methods_id from \"ORDER_PAYMENT_METHODS\" "
                               "where order_id = %1 order by random() limit 1);")
                    .arg(quoted(order), amount(), quoted(pick(m_methods))));
        case 12:
            // Flips the flag, so repeated draws both cancel an item and bring it back.
            return run(
                QStringLiteral("update \"SUB_ORDER_ITEMS\" set sub_order_item_is_canceled = "
                               "not sub_order_item_is_canceled where sub_order_item_id = "
                               "(select i.sub_order_item_id from \"SUB_ORDER_ITEMS\" i join \"SUB_ORDERS\" s "
                               "using (sub_order_id) where s.order_id = %1 order by random() limit 1);")
                    .arg(quoted(order)));
        case 13:
            return run(
                QStringLiteral("update \"SUB_ORDERS\" set sub_order_is_canceled = not sub_order_is_canceled "
                               "where sub_order_id = (select sub_order_id from \"SUB_ORDERS\" "
                               "where order_id = %1 order by random() limit 1);")
                    .arg(quoted(order)));
        case 14:
            return run(subOrder(order));
        case 15:
            // Moving an order in time has to take its figures out of the old day and month and add
            // them to the new ones; for example, from 31 March to 1 April both buckets change. The
            // client is replaced or removed in the same write.
            return run(
                QStringLiteral("update \"ORDERS\" set client_id = %2, created_at = now() - interval '%3 "
                               "seconds' where order_id = %1;")
                    .arg(quoted(order), quoted(maybeClient()), QString::number(moment())));
        case 16:
            // The item may land in another order, so one update changes the figures of two orders,
            // and its quantity changes too. When the same order is drawn twice, the item stays
            // within it.
            return run(
                QStringLiteral(
                    "update \"SUB_ORDER_ITEMS\" set sub_order_id = (select sub_order_id from "
                    "\"SUB_ORDERS\" where order_id = %2 limit 1), quantity = %3 "
                    "where sub_order_item_id = (select i.sub_order_item_id from \"SUB_ORDER_ITEMS\" i "
                    "join \"SUB_ORDERS\" s using (sub_order_id) where s.order_id = %1 "
                    "order by random() limit 1);")
                    .arg(quoted(order), quoted(pick(m_orders)), QString::number(1 + m_random.bounded(4))));
        case 17: // several orders in one transaction, part of it undone
        {
            const QString other = pick(m_orders);
            // The inner block ends in an exception that its own handler catches, so the
            // cancellation of the second order is rolled back while the payment, the added
            // sub-order and the later discount stay. Totals gathered during the transaction must
            // forget only the undone part.
            return run(
                QStringLiteral("do $$ begin %1 %2 begin %3 raise exception 'undone'; "
                               "exception when raise_exception then null; end; %4 end $$;")
                    .arg(payment(order) + paid(order), subOrder(other),
                         QStringLiteral("update \"ORDERS\" set order_is_canceled = true where order_id = "
                                        "%1;")
                             .arg(quoted(other)),
                         QStringLiteral("update \"ORDERS\" set discount_amount = 100 where order_id = %1;")
                             .arg(quoted(other))));
        }
        case 18:
            // One draw in four deletes the order; the others flip whether the cheque counts as
            // cash, which affects every order that has a cheque line and not just the one drawn.
            if (m_random.bounded(4) == 0) {
                // The id leaves the list before the delete runs. If the database refuses, the
                // order is just no longer drawn; the final comparison still sees it, because it
                // reads the rows and not this list.
                m_orders.removeOne(order);
                return run(QStringLiteral("delete from \"ORDERS\" where order_id = %1;").arg(quoted(order)));
            }
            return run(QStringLiteral("update \"PAYMENT_METHODS\" set is_cash = not is_cash where "
                                      "payment_method_id = %1;")
                           .arg(quoted(m_cheque)));
        case 20:
            // Either count or none may be drawn, so an order can move between counts, leave its
            // count or enter one, whether or not it is paid.
            return run(QStringLiteral("update \"ORDERS\" set cash_count_id = %2 where order_id = %1;")
                           .arg(quoted(order), quoted(maybeCount())));
        case 21:
            return run(movement());
        default:
            // Clients are deleted only while more than three are left, so at least three of the
            // six remain and pick() never meets an empty list.
            if (m_clients.size() > 3 && m_random.bounded(3) == 0) {
                const QString client = m_clients.takeLast();
                return run(
                    QStringLiteral("delete from \"CLIENTS\" where client_id = %1;").arg(quoted(client)));
            }
            // The invoice is any of the branch's, so two orders may come to share one. While the
            // branch has none, the select gives null and the order ends up without an invoice.
            return run(
                QStringLiteral("update \"ORDERS\" set order_invoice_id = (select order_invoice_id from "
                               "\"ORDER_INVOICES\" where branch_id = %2 order by random() limit 1) "
                               "where order_id = %1;")
                    .arg(quoted(order), quoted(m_c.branchId)));
        }
    }

    int refused = 0;
    // Only the latest refusal is kept, for the message shown when too few changes were taken.
    QString lastRefusal;

private:
    bool run(const QString &statements)
    {
        // Everything runs as one DO block, which makes several statements a single transaction and
        // lets the nested blocks of subOrder() declare their variable. Text that is already such a
        // block, as the partly undone transaction is, goes through unchanged.
        const bool body = statements.startsWith(QStringLiteral("do "));
        if (Database::instance().exec(body ? statements
                                           : QStringLiteral("do $$ begin %1 end $$;").arg(statements)))
            return true;
        ++refused;
        lastRefusal = Database::instance().error();
        return false;
    }

    // The list must not be empty. Step() keeps it so for orders and clients, and setupError() has
    // checked the others.
    QString pick(const QStringList &list) { return list.at(int(m_random.bounded(quint32(list.size())))); }
    QString maybeClient() { return m_random.bounded(3) == 0 ? QString() : pick(m_clients); }
    QString maybeCount() { return m_random.bounded(3) == 0 ? QString() : pick(m_counts); }
    // Seconds before now: mostly within the last year, some older, some in the last hour.
    qint64 moment()
    {
        // Of six equal chances, one falls in the last hour, one in the last three days, one
        // between 365 and 425 days ago, and three anywhere in the last year. The short spans give
        // the quarter-hour and one-hour periods something to count; the old one gives orders that
        // only a longer look back finds.
        switch (m_random.bounded(6)) {
        case 0:
            return qint64(m_random.bounded(3600));
        case 1:
            return qint64(m_random.bounded(3 * 86400));
        case 2:
            return 365 * 86400 + qint64(m_random.bounded(60 * 86400));
        default:
            return qint64(m_random.bounded(365 * 86400));
        }
    }
    // From 100.25 to 20099.25. It is built as text so that the fraction reaches the SQL exactly as
    // written.
    QString amount() { return QString::number(100 + m_random.bounded(20000)) + QStringLiteral(".25"); }

    // Gives a block with one to three items of one to three pieces each; the same variant may come
    // up twice. The variable s belongs to this block, so two sub-orders in one transaction do not
    // clash. The text is PL/pgSQL and works only inside the DO block that run() or step() puts
    // around it.
    QString subOrder(const QString &order)
    {
        QString items;
        const int count = 1 + int(m_random.bounded(3));
        for (int i = 0; i < count; ++i)
            items += QStringLiteral("%1(%2, s, %3)")
                         .arg(i ? QStringLiteral(", ") : QString(), quoted(pick(m_variants)),
                              QString::number(1 + m_random.bounded(3)));
        return QStringLiteral(
                   "declare s uuid; begin insert into \"SUB_ORDERS\" (order_id) values (%1) returning "
                   "sub_order_id into s; insert into \"SUB_ORDER_ITEMS\" (product_variant_id, "
                   "sub_order_id, quantity) values %2; end;")
            .arg(quoted(order), items);
    }

    // Lines that pay the order in one or two methods; cash often with change given back.
    QString payment(const QString &order)
    {
        // The total is read when the line is inserted, not when the text is built. An order made
        // in the same transaction must therefore get its sub-orders before this runs.
        const QString sum =
            QStringLiteral("(select total from \"ORDERS\" where order_id = %1)").arg(quoted(order));
        const QString line =
            QStringLiteral("insert into \"ORDER_PAYMENT_METHODS\" (order_id, payment_method_id, "
                           "order_payment_method_amount) values (%1, %2, %3);");
        // Each way adds up to the order's total. For a total of 9500 the lines are 10000 and -500,
        // or 9400 and 100, or 9540 and -40, or 9500 alone. The third gives change on a cheque,
        // whose cash flag is flipped during the history, so change is met both with and without
        // the cheque being cash.
        switch (m_random.bounded(4)) {
        case 0:
            return line.arg(quoted(order), quoted(m_c.cash), sum + QStringLiteral(" + 500")) +
                   line.arg(quoted(order), quoted(m_c.change), QStringLiteral("-500"));
        case 1:
            return line.arg(quoted(order), quoted(pick(m_methods)), sum + QStringLiteral(" - 100")) +
                   line.arg(quoted(order), quoted(pick(m_methods)), QStringLiteral("100"));
        case 2:
            return line.arg(quoted(order), quoted(m_cheque), sum + QStringLiteral(" + 40")) +
                   line.arg(quoted(order), quoted(m_c.change), QStringLiteral("-40"));
        default:
            return line.arg(quoted(order), quoted(pick(m_methods)), sum);
        }
    }

    // Paid into one of the counts, or into none.
    QString paid(const QString &order)
    {
        return QStringLiteral("update \"ORDERS\" set closing_at = now(), paid_at = now(), cash_count_id = %2 "
                              "where order_id = %1;")
            .arg(quoted(order), quoted(maybeCount()));
    }

    // A movement into a register's open count, or one of them moved to the other count, changed,
    // cancelled or restored, or deleted.
    QString movement()
    {
        // Picks the row inside the statement. While the branch has no movement this is null and
        // the update or delete matches nothing.
        const QString one =
            QStringLiteral("(select cash_register_movement_id from \"CASH_REGISTER_MOVEMENTS\" "
                           "where branch_id = %1 order by random() limit 1)")
                .arg(quoted(m_c.branchId));
        switch (m_random.bounded(4)) {
        // The amount changes its sign as the movement changes its count, so income in one count
        // can become an expense in the other.
        case 0:
            return QStringLiteral("update \"CASH_REGISTER_MOVEMENTS\" set cash_count_id = %2, "
                                  "cash_register_movement_amount = -cash_register_movement_amount "
                                  "where cash_register_movement_id = %1;")
                .arg(one, quoted(maybeCount()));
        case 1:
            return QStringLiteral("update \"CASH_REGISTER_MOVEMENTS\" set is_canceled = not is_canceled "
                                  "where cash_register_movement_id = %1;")
                .arg(one);
        case 2:
            return QStringLiteral(
                       "delete from \"CASH_REGISTER_MOVEMENTS\" where cash_register_movement_id = %1;")
                .arg(one);
        default:
            return QStringLiteral(
                       "insert into \"CASH_REGISTER_MOVEMENTS\" (cash_register_id, payment_method_id, "
                       "cash_register_movement_amount, branch_id) values (%1, %2, %3, %4);")
                .arg(quoted(m_random.bounded(2) ? m_c.hallRegister : m_c.mainRegister),
                     quoted(pick(m_methods)),
                     (m_random.bounded(2) ? QString() : QStringLiteral("-")) + amount(),
                     quoted(m_c.branchId));
        }
    }

    QString newOrder()
    {
        // The id is fetched first because the sub-order and payment statements of the same
        // transaction have to name the order before it exists.
        const QString order =
            Database::instance().value(QStringLiteral("select gen_random_uuid()::text")).toString();
        m_orders << order;
        QString sql =
            QStringLiteral("insert into \"ORDERS\" (order_id, created_by, sector_id, branch_id, client_id, "
                           "created_at) values (%1, %2, %3, %4, %5, now() - interval '%6 seconds');")
                .arg(quoted(order), quoted(m_c.userRoleId), quoted(m_c.counterSector), quoted(m_c.branchId),
                     quoted(maybeClient()), QString::number(moment()));
        sql += subOrder(order);
        if (m_random.bounded(2) == 0)
            sql += subOrder(order);
        // Two orders in three are paid at once, and a third of those get an invoice of their own.
        // The rest stay open until a later step pays them, if one does.
        if (m_random.bounded(3) != 0) {
            sql += payment(order) + paid(order);
            if (m_random.bounded(3) == 0)
                sql += QStringLiteral("with n as (insert into \"ORDER_INVOICES\" (branch_id) values (%2) "
                                      "returning order_invoice_id) update \"ORDERS\" set order_invoice_id = "
                                      "(select order_invoice_id from n) where order_id = %1;")
                           .arg(quoted(order), quoted(m_c.branchId));
        }
        return sql;
    }

    // Not owned; the test declares the company before the history.
    const SalesCompany &m_c;
    QRandomGenerator m_random;
    QStringList m_variants;
    QStringList m_methods;
    QStringList m_clients;
    // The orders later steps may pick. Deleted ones are taken out, cancelled ones stay so that
    // they can be restored.
    QStringList m_orders;
    QStringList m_counts;
    // The one method whose cash flag the history flips.
    QString m_cheque;
};

// The kept totals and each order's kept figures against the rows, day by day and month by month,
// periods or not; what differs, or empty.
QString keptTotalsDiffer(const QString &branchId)
{
    // Each figure computed from the rows is counted twice, in its UTC day and in its UTC month:
    // one of 17 May goes to 17 May and to 1 May. Kept totals are summed per key first, and those
    // that came down to zero are dropped, since cancelled or deleted orders leave no row to match.
    // EXCEPT is taken both ways, for totals and for each order's shares, so a missing entry and a
    // surplus one both count.
    const QJsonValue apart = Database::instance().value(
        QStringLiteral(
            "with now_rows as (select * from app.order_figure_rows((select coalesce(array_agg(order_id), "
            "'{}') "
            "from \"ORDERS\" where branch_id = $1::uuid))), "
            "expected as (select g.grain, g.bucket, r.kind, r.key, sum(r.n) as n, sum(r.amount) as amount, "
            "sum(r.qty) as qty from now_rows r cross join lateral (values ('d'::\"char\", "
            "date_trunc('day', r.created_at, 'UTC')), ('m'::\"char\", date_trunc('month', r.created_at, "
            "'UTC'))) g(grain, bucket) group by 1, 2, 3, 4), "
            "kept as (select grain, bucket, kind, key, sum(n) as n, sum(amount) as amount, sum(qty) as qty "
            "from app.branch_figures where branch_id = $1::uuid group by 1, 2, 3, 4 "
            "having sum(n) <> 0 or sum(amount) <> 0 or sum(qty) <> 0), "
            "orders_now as (select order_id, kind, key, n, amount, qty from now_rows), "
            "orders_kept as (select f.order_id, x.kind, x.key, x.n, x.amount, x.qty from app.order_figures f "
            "cross join unnest(f.figures) x where f.branch_id = $1::uuid) "
            "select ((select count(*) from (select * from expected except select * from kept) a) "
            "+ (select count(*) from (select * from kept except select * from expected) b) "
            "+ (select count(*) from (select * from orders_now except select * from orders_kept) c) "
            "+ (select count(*) from (select * from orders_kept except select * from orders_now) d))::int"),
        {branchId});
    // A failed query yields no number, so the default of -1 makes it a difference, and the
    // database's error goes into the message instead of passing as agreement.
    if (apart.toInt(-1) == 0)
        return {};
    return QStringLiteral("%1 kept totals differ from the rows %2")
        .arg(apart.toInt(-1))
        .arg(Database::instance().error());
}

} // namespace

// Three tests look at the kept figures from different sides: a long random history written
// straight to the database, payments that compete at the gateway, and figures spoiled on purpose.
// Each makes a company of its own, so exact sums and lists of findings can be expected. They share
// three comparisons: metricsDiffer() for the gateway's answer, keptTotalsDiffer() for the stored
// totals and figureFindings() for the database's own check.
class TestMetricTotals final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VERIFY_STAND_IN(); }

    void totalsFollowEveryWrite()
    {
        const SalesCompany c(QStringLiteral("totales"));
        VERIFY_COMPANY(c);
        // A new seed for each run; the failure messages below print it so that the same draws can
        // be made again.
        const quint32 seed = quint32(QDateTime::currentMSecsSinceEpoch());
        History history(c, seed);
        QVERIFY2(history.setupError().isEmpty(), qPrintable(history.setupError()));
        int done = 0;
        for (int i = 0; i < 400; ++i)
            done += history.step() ? 1 : 0;
        // Refusals are allowed, but a history in which a quarter or more of the changes did
        // nothing would prove little, so at least 301 must be taken.
        QVERIFY2(done > 300,
                 qPrintable(QStringLiteral("only %1 of 400 changes were taken (seed %2), the last "
                                           "refusal: %3")
                                .arg(done)
                                .arg(seed)
                                .arg(history.lastRefusal)));

        QStringList periods{QStringLiteral("15m"),     QStringLiteral("1h"), QStringLiteral("24h"),
                            QStringLiteral("3d"),      QStringLiteral("7d"), QStringLiteral("30d"),
                            QStringLiteral("3M"),      QStringLiteral("6M"), QStringLiteral("12M"),
                            QStringLiteral("lifetime")};
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<QPair<QString, QString>> ranges;
        // A generator of its own, so the ranges depend on the seed alone and not on how many draws
        // the history used up.
        QRandomGenerator random(seed);
        for (int i = 0; i < 6; ++i) {
            // A range starts up to 420 days back and lasts up to 200 days, so it may begin before
            // the oldest common orders or end in the future: from 10 days ago plus 200 days ends
            // 190 days ahead. Its ends mostly fall inside a day, where whole-day totals alone
            // cannot give the answer.
            const QDateTime from = now.addSecs(-qint64(random.bounded(420 * 86400)));
            const QDateTime to = from.addSecs(qint64(random.bounded(200 * 86400)));
            ranges.append({from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz'Z'")),
                           to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz'Z'"))});
        }
        // Whole UTC days and months exactly, and less than a day.
        ranges.append({QStringLiteral("%1-01 00:00:00.000Z").arg(now.addMonths(-5).toString("yyyy-MM")),
                       QStringLiteral("%1-01 00:00:00.000Z").arg(now.addMonths(-1).toString("yyyy-MM"))});
        // From midnight two days ago to last midnight: two whole days, with nothing of today.
        ranges.append({now.addDays(-2).toString(QStringLiteral("yyyy-MM-dd 00:00:00.000'Z'")),
                       now.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000'Z'"))});
        // Too short to hold a whole day. Run between 00:01 and 02:00 UTC, it also crosses midnight
        // and touches two days.
        ranges.append({now.addSecs(-7200).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz'Z'")),
                       now.addSecs(-60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz'Z'"))});

        // The gaps are collected instead of failing at the first, so one run shows which of the
        // ten periods and nine ranges disagree.
        QStringList wrong;
        const auto check = [&](const QString &period, const QString &from, const QString &to) {
            const QString gap = metricsDiffer(c, period, from, to);
            if (!gap.isEmpty())
                wrong << gap;
        };
        for (const QString &period : periods)
            check(period, QStringLiteral("04/04/1998"), QStringLiteral("04/04/1998"));
        for (const auto &[from, to] : ranges)
            check(QStringLiteral("custom"), from, to);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("seed %1\n").arg(seed) + wrong.join("\n")));

        // The answers can agree for the periods asked while a stored total is off in a bucket none
        // of them used, so the totals themselves are compared too.
        const QString kept = keptTotalsDiffer(c.branchId);
        QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("seed %1: ").arg(seed) + kept));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("seed %1: ").arg(seed) + found.join("\n")));
    }

    // Orders paid at the same moment, through the gateway as the client pays, each transaction
    // adding its order to the same day's totals at its commit: none waits for ever, none is lost.
    void simultaneousPaymentsAllCount()
    {
        // All orders are made before any payment is sent, so that only the payments overlap.
        const SalesCompany c(QStringLiteral("totales-juntos"));
        VERIFY_COMPANY(c);
        QList<RawRequest> payments;
        // Even turns sell a milanesa for 9500 and odd ones a small soda for 1800, six of each. The
        // payment must match the item, hence the same condition in both lines.
        for (int i = 0; i < 12; ++i) {
            const QString order = c.counterOrder({i % 2 ? c.smallSoda : c.milanesa}, true);
            QVERIFY(!order.isEmpty());
            payments << c.payment(order, i % 2 ? 1800 : 9500);
        }
        for (const velmora::test::BackendReply &reply : fireAtOnce(payments))
            QVERIFY2(reply.status >= 200 && reply.status < 300, qPrintable(describe(reply)));
        for (const QString &period : {QStringLiteral("24h"), QStringLiteral("lifetime")}) {
            const QString gap = metricsDiffer(c, period, QString(), QString());
            QVERIFY2(gap.isEmpty(), qPrintable(gap));
        }
        // The comparison above only shows that totals and rows agree with each other. Reading the
        // paid amount itself also shows that no payment is absent from both: 6 * 1800 + 6 * 9500 =
        // 67800, on a company with no other sales.
        const QJsonObject figures =
            QJsonDocument::fromJson(c.send("POST", QStringLiteral("/rest/v1/rpc/fn_metrics"),
                                           {{QStringLiteral("p_branch_id"), c.branchId},
                                            {QStringLiteral("period_filter"), QStringLiteral("24h")},
                                            {QStringLiteral("start_date"), QString()},
                                            {QStringLiteral("end_date"), QString()}})
                                        .body)
                .array()
                .at(0)
                .toObject();
        QCOMPARE(figures.value(QStringLiteral("vw_type_of_total_sales"))
                     .toObject()
                     .value(QStringLiteral("order_amount_paid"))
                     .toDouble(),
                 6 * 1800.0 + 6 * 9500.0);
        const QString kept = keptTotalsDiffer(c.branchId);
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
        const QStringList found = figureFindings(c.branchId);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // The check of the kept figures names each one that no longer says what the rows say: a share
    // of one order, a day's or a month's total, a share lost, the shares and totals a method's flag
    // left behind when it changed unnoticed, a count's system side. After a rebuild it finds
    // nothing.
    void checkFindsSpoiledFigures_data()
    {
        QTest::addColumn<QString>("spoil");
        // The expected findings as kind and figure, in sorted order and with repeats, because the
        // test sorts what it finds and compares the whole list.
        QTest::addColumn<QStringList>("expected");
        // Only the amount of the paid share is raised by 1. The day and month totals are left
        // alone, so a single finding is expected.
        QTest::newRow("an order's share")
            << "update app.order_figures set figures = array(select row(x.kind, x.key, x.n, "
               "x.amount + case when x.kind = 'paid' then 1 else 0 end, x.qty)::app.figure "
               "from unnest(figures) x) where order_id = {order};"
            << QStringList{QStringLiteral("share paid")};
        // The branch has one order, so one daily row matches and one finding follows; the month's
        // total remains right.
        QTest::newRow("a day's total")
            << "update app.branch_figures set amount = amount + 1 where branch_id = {branch} and grain = 'd' "
               "and kind = 'paid';"
            << QStringList{QStringLiteral("day paid")};
        // Changes the count and not an amount, so the check has to compare that column too.
        QTest::newRow("a month's total")
            << "update app.branch_figures set n = n + 1 where branch_id = {branch} "
               "and grain = 'm' and kind = 'user';"
            << QStringList{QStringLiteral("month user")};
        // Every share of the order goes missing at once: one for each of its two products, two for
        // methods, and one each for the others. The day and month totals are not touched and must
        // not be named.
        QTest::newRow("a share lost")
            << "delete from app.order_figures where order_id = {order};"
            << QStringList{QStringLiteral("share method"),  QStringLiteral("share method"),
                           QStringLiteral("share outside"), QStringLiteral("share paid"),
                           QStringLiteral("share product"), QStringLiteral("share product"),
                           QStringLiteral("share user")};
        // The flag written past the triggers, as a change nobody noted: the change of the sale
        // now comes out of the card's line, which the kept figures still count whole.
        QTest::newRow("a card turned cash unnoticed")
            << "set session_replication_role = replica; update \"PAYMENT_METHODS\" set is_cash = true "
               "where payment_method_id = {debit}; set session_replication_role = origin;"
            << QStringList{QStringLiteral("day method"),   QStringLiteral("day method"),
                           QStringLiteral("month method"), QStringLiteral("month method"),
                           QStringLiteral("share method"), QStringLiteral("share method")};
        // A count written past the triggers with income that no line gives it.
        QTest::newRow("a count's income without lines")
            << "set session_replication_role = replica; insert into \"CASH_COUNTS\" (cash_register_id, "
               "branch_id, initial_amount, income_system, total_system) select cash_register_id, {branch}, "
               "0, "
               "50, 50 from \"CASH_REGISTERS\" where branch_id = {branch} limit 1; "
               "set session_replication_role = origin;"
            << QStringList{QStringLiteral("count income"), QStringLiteral("count total")};
    }

    // Proves the check in both directions: silent on a healthy branch, exact about what was
    // spoiled, and silent again after the rebuild. The order of these steps matters, since
    // findings present beforehand would blur what the spoiling caused.
    void checkFindsSpoiledFigures()
    {
        QFETCH(QString, spoil);
        QFETCH(QStringList, expected);
        const SalesCompany c(QStringLiteral("cifras-rotas"));
        VERIFY_COMPANY(c);
        // Two different products and a payment in several lines, so the order has shares of every
        // kind the rows above expect.
        const QString order = c.counterOrder({c.smallSoda, c.milanesa}, true);
        QVERIFY(!order.isEmpty());
        const auto paid = c.send("POST", QStringLiteral("/rest/v1/rpc/fn_pay_order"),
                                 c.paymentOf(order, c.debitCashAndChange()));
        QVERIFY2(paid.status == 204, qPrintable(describe(paid)));
        QVERIFY2(figureFindings(c.branchId).isEmpty(), qPrintable(figureFindings(c.branchId).join("\n")));

        Database &db = Database::instance();
        spoil.replace(QStringLiteral("{order}"), quoted(order))
            .replace(QStringLiteral("{branch}"), quoted(c.branchId))
            .replace(QStringLiteral("{debit}"), quoted(c.debit));
        // The statements run on the shared connection. Those that switch session_replication_role
        // to get past the triggers must switch it back in the same text, or later writes of this
        // connection would skip the triggers too.
        QVERIFY2(db.exec(spoil), qPrintable(db.error()));
        const QStringList found = figureFindings(c.branchId);
        QStringList named;
        // Keeps the first two words of a finding, such as "share paid", because the ids that
        // follow differ from run to run.
        for (const QString &line : found)
            named << line.section(QLatin1Char(' '), 0, 1);
        named.sort();
        QVERIFY2(named == expected, qPrintable(found.join("\n")));
        // The two words do not tell whose share is wrong, so the full line must also name the
        // order.
        for (const QString &line : found)
            if (line.startsWith(QStringLiteral("share ")))
                QVERIFY2(line.contains(order), qPrintable(line));

        // A text answer shows that the rebuild ran; a failed query gives none.
        QVERIFY2(
            db.value(QStringLiteral("select app.rebuild_figures($1::uuid)::text"), {c.branchId}).isString(),
            qPrintable(db.error()));
        QVERIFY2(figureFindings(c.branchId).isEmpty(), qPrintable(figureFindings(c.branchId).join("\n")));
        // The check and the rebuild could share a mistake, so the gateway's answer is compared
        // with the rows once more.
        QVERIFY2(metricsDiffer(c, QStringLiteral("24h")).isEmpty(),
                 qPrintable(metricsDiffer(c, QStringLiteral("24h"))));
    }
};

VELMORA_TEST(TestMetricTotals)
#include "tst_metric_totals.moc"
