// The dashboard metrics of a branch with a year of sales (200,000 orders unless told otherwise),
// for the "12M" period:
//   - the stand-in's fn_metrics, called in SQL as the branch's owner;
//   - the plain aggregate SQL of the same figures, run directly on the same rows, one query
//     each, and the ratio of the two;
//   - the metrics call as the client makes it, through the gateway;
//   - twelve calls in a row on one connection, in SQL and through the gateway (whose kept-alive
//     connection is served by one database connection), each timed: a plan that the database
//     keeps after the fifth call of a statement must not make the later calls slower;
//   - the home page's redraw once an answer is stored (the cards, tables and pies drawn again,
//     laid out and painted), alternating the answers of two periods so that every pie changes.
// It needs a running stand-in; the branch is made in it on the first run and kept.
//
//   build/bench/metrics/metrics_bench <status file of the stand-in> [orders] [runs]
//
// The status file is the one `scripts/local-backend status` prints (API_URL, ANON_KEY,
// DB_CONNINFO). Run it under a display or with QT_QPA_PLATFORM=offscreen.

#include "bench_branch.h"
#include "test_backend.h"

#include "app_state.h"
#include "screens/home/home_model.h"
#include "screens/home/home_widget.h"
#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/run_sync.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kCompany = QStringLiteral("cb000000-0000-4000-8000-000000000001");

struct Figures {
    double median = 0;
    double best = 0;
    double worst = 0;
};

Figures timeIt(int runs, const std::function<void()> &work)
{
    work(); // warm the caches once
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.front(), times.back()};
}

void print(const char *what, const Figures &f)
{
    std::printf("%-46s median %8.1f ms   best %8.1f   worst %8.1f\n", what, f.median, f.best, f.worst);
}

// Each of `calls` calls in a row, timed on its own.
std::vector<double> inARow(int calls, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

void printRow(const char *what, const std::vector<double> &times)
{
    std::printf("%-46s", what);
    for (const double t : times)
        std::printf(" %6.0f", t);
    std::printf("   worst %.1f ms\n", *std::max_element(times.begin(), times.end()));
}

// The same figures as the function's, each as the plain query a person would write.
// $1 branch, $2 from, $3 to, $4 company.
const QStringList kPlainQueries = {
    // Amount cards.
    QStringLiteral(
        R"(select coalesce(sum(total) filter (where paid_at is not null and not order_is_canceled), 0),
                             coalesce(sum(total) filter (where paid_at is null and not order_is_canceled), 0),
                             coalesce(sum(total) filter (where order_is_canceled), 0)
                        from "ORDERS" where branch_id = $1::uuid and created_at between $2::timestamptz and $3::timestamptz)"),
    // Sales per user.
    QStringLiteral(R"(select u.user_name, u.user_surname, s.orders, s.total
                        from (select created_by, count(*) as orders, sum(total) as total from "ORDERS"
                               where branch_id = $1::uuid and created_at between $2::timestamptz and $3::timestamptz
                                 and paid_at is not null and not order_is_canceled group by created_by) s
                        join "USER_ROLES" r on r.user_role_id = s.created_by join "USERS" u on u.user_id = r.user_id)"),
    // Best sellers.
    QStringLiteral(R"(select i.product_variant_id, sum(i.quantity) as q, sum(i.sub_order_item_subtotal) as t
                        from "ORDERS" o join "SUB_ORDERS" s on s.order_id = o.order_id and not s.sub_order_is_canceled
                        join "SUB_ORDER_ITEMS" i on i.sub_order_id = s.sub_order_id and not i.sub_order_item_is_canceled
                       where o.branch_id = $1::uuid and o.created_at between $2::timestamptz and $3::timestamptz
                         and o.paid_at is not null and not o.order_is_canceled
                       group by i.product_variant_id order by q desc, t desc limit 10)"),
    // Registers.
    QStringLiteral(R"(select cash_register_id, sum(income_system), sum(egress_system) from "CASH_COUNTS"
                       where branch_id = $1::uuid and closed_at between $2::timestamptz and $3::timestamptz
                       group by cash_register_id)"),
    // Payment methods, the change taken off the cash line.
    QStringLiteral(R"(with lines as (
                          select l.order_id, l.payment_method_id, m.is_cash, m.is_change, l.order_payment_method_amount as a
                            from "ORDERS" o join "ORDER_PAYMENT_METHODS" l on l.order_id = o.order_id
                            join "PAYMENT_METHODS" m on m.payment_method_id = l.payment_method_id
                           where o.branch_id = $1::uuid and o.created_at between $2::timestamptz and $3::timestamptz
                             and o.paid_at is not null and not o.order_is_canceled),
                      change as (select order_id, sum(a) as a from lines where is_change group by order_id),
                      ranked as (select *, row_number() over (partition by order_id order by is_cash desc, a desc) as k
                                   from lines where not is_change)
                      select r.payment_method_id, count(distinct r.order_id),
                             sum(r.a + case when r.k = 1 and r.is_cash then coalesce(c.a, 0) else 0 end)
                        from ranked r left join change c on c.order_id = r.order_id group by r.payment_method_id)"),
    // Most frequent clients.
    QStringLiteral(R"(select client_id, count(*) as v, sum(total) as t from "ORDERS"
                       where branch_id = $1::uuid and created_at between $2::timestamptz and $3::timestamptz
                         and paid_at is not null and not order_is_canceled and client_id is not null
                       group by client_id order by v desc, t desc limit 10)"),
    // Registered clients or not.
    QStringLiteral(R"(select count(client_id), count(*) - count(client_id) from "ORDERS"
                       where branch_id = $1::uuid and created_at between $2::timestamptz and $3::timestamptz
                         and paid_at is not null and not order_is_canceled)"),
    // Recurrence.
    QStringLiteral(R"(select count(a.client_id), count(*) - count(a.client_id)
                        from "CLIENTS" c left join (select distinct client_id from "ORDERS"
                                                     where branch_id = $1::uuid
                                                       and created_at between $2::timestamptz and $3::timestamptz
                                                       and paid_at is not null and not order_is_canceled) a
                          on a.client_id = c.client_id
                       where c.company_id = $4::uuid)"),
    // Electronic invoicing.
    QStringLiteral(
        R"(select count(*) filter (where order_invoice_id is not null), count(*) filter (where order_invoice_id is null),
                             coalesce(sum(total) filter (where order_invoice_id is not null), 0),
                             coalesce(sum(total) filter (where order_invoice_id is null), 0)
                        from "ORDERS" where branch_id = $1::uuid and created_at between $2::timestamptz and $3::timestamptz
                         and paid_at is not null and not order_is_canceled)"),
    // Sales that belong to no cash count.
    QStringLiteral(R"(select count(*), coalesce(sum(total), 0) from "ORDERS"
                       where branch_id = $1::uuid and created_at between $2::timestamptz and $3::timestamptz
                         and paid_at is not null and not order_is_canceled and cash_count_id is null)"),
};

// A POST through the gateway; the answer's body, or empty.
QByteArray post(QNetworkAccessManager &network, const QString &url, const QByteArray &body,
                const QList<QPair<QByteArray, QByteArray>> &headers, int *status = nullptr)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: metrics_bench <status file of the stand-in> [orders] [runs]\n");
        return 2;
    }
    const QMap<QString, QString> status = velmora::test::readKeyValues(args.at(1));
    const int orders = args.size() > 2 ? args.at(2).toInt() : 200000;
    const int runs = args.size() > 3 ? args.at(3).toInt() : 9;
    if (status.value(QStringLiteral("API_URL")).isEmpty() ||
        status.value(QStringLiteral("DB_CONNINFO")).isEmpty()) {
        std::fprintf(stderr, "no running stand-in in %s\n", qPrintable(args.at(1)));
        return 2;
    }

    BenchBranch branch(status.value(QStringLiteral("DB_CONNINFO")));
    if (!branch.isOpen()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(branch.error()));
        return 1;
    }
    QElapsedTimer setup;
    setup.start();
    if (!branch.ensure(orders)) {
        std::fprintf(stderr, "making the branch: %s\n", qPrintable(branch.error()));
        return 1;
    }
    std::printf("branch with %d orders over a year (made or found in %.1f s)\n", branch.orderCount(),
                double(setup.elapsed()) / 1000);

    // The function in SQL, as the owner of the branch.
    branch.run(QStringLiteral(
        "select set_config('request.jwt.claims', "
        "'{\"sub\":\"55555555-5555-4555-8555-555555555555\",\"role\":\"authenticated\"}', false)"));
    branch.run(QStringLiteral("select set_config('request.headers', $1, false)"),
               {QStringLiteral("{\"user_role_id\":\"%1\"}").arg(BenchBranch::userRoleId)});
    const QString answer12 =
        branch.run(QStringLiteral("select fn_metrics($1, '12M', '04/04/1998', '04/04/1998')::text"),
                   {BenchBranch::branchId});
    if (answer12.isEmpty()) {
        std::fprintf(stderr, "fn_metrics: %s\n", qPrintable(branch.error()));
        return 1;
    }
    // A connection of its own, so that the calls in a row start from a fresh one.
    BenchBranch fresh(status.value(QStringLiteral("DB_CONNINFO")));
    fresh.run(QStringLiteral(
        "select set_config('request.jwt.claims', "
        "'{\"sub\":\"55555555-5555-4555-8555-555555555555\",\"role\":\"authenticated\"}', false)"));
    fresh.run(QStringLiteral("select set_config('request.headers', $1, false)"),
              {QStringLiteral("{\"user_role_id\":\"%1\"}").arg(BenchBranch::userRoleId)});
    const std::vector<double> sqlRow = inARow(12, [&] {
        fresh.run(QStringLiteral("select fn_metrics($1, '12M', '04/04/1998', '04/04/1998')::text"),
                  {BenchBranch::branchId});
    });
    const Figures function = timeIt(runs, [&] {
        branch.run(QStringLiteral("select fn_metrics($1, '12M', '04/04/1998', '04/04/1998')::text"),
                   {BenchBranch::branchId});
    });
    const Figures plain = timeIt(runs, [&] {
        const QString from = branch.run(QStringLiteral("select (now() - interval '12 months')::text"));
        const QString to = branch.run(QStringLiteral("select now()::text"));
        for (const QString &query : kPlainQueries) {
            QStringList params{BenchBranch::branchId, from, to};
            if (query.contains(QStringLiteral("$4")))
                params << kCompany;
            branch.run(query, params);
        }
    });
    if (!branch.error().isEmpty()) {
        std::fprintf(stderr, "plain SQL: %s\n", qPrintable(branch.error()));
        return 1;
    }

    // The call through the gateway, as the client makes it.
    QNetworkAccessManager network;
    const QString api = status.value(QStringLiteral("API_URL"));
    const QByteArray key = status.value(QStringLiteral("ANON_KEY")).toUtf8();
    const QJsonObject login =
        QJsonDocument::fromJson(post(network, api + QStringLiteral("/auth/v1/token?grant_type=password"),
                                     QJsonDocument(QJsonObject{{"email", BenchBranch::email},
                                                               {"password", BenchBranch::password}})
                                         .toJson(QJsonDocument::Compact),
                                     {{"apikey", key}}))
            .object();
    const QByteArray token = login.value(QStringLiteral("access_token")).toString().toUtf8();
    const auto call = [&](const QString &period, int *code) {
        const QByteArray body = QJsonDocument(QJsonObject{{"p_branch_id", BenchBranch::branchId},
                                                          {"period_filter", period},
                                                          {"start_date", "04/04/1998"},
                                                          {"end_date", "04/04/1998"}})
                                    .toJson(QJsonDocument::Compact);
        return post(network, api + QStringLiteral("/rest/v1/rpc/fn_metrics"), body,
                    {{"apikey", key},
                     {"Authorization", "Bearer " + token},
                     {"user_role_id", BenchBranch::userRoleId.toUtf8()}},
                    code);
    };
    int code = 0;
    const QByteArray year = call(QStringLiteral("12M"), &code);
    if (code != 200) {
        std::fprintf(stderr, "the metrics call answered %d: %s\n", code, year.constData());
        return 1;
    }
    const QByteArray half = call(QStringLiteral("6M"), &code);
    const std::vector<double> gatewayRow = inARow(12, [&] { call(QStringLiteral("12M"), nullptr); });
    const Figures gateway = timeIt(runs, [&] { call(QStringLiteral("12M"), nullptr); });

    // The page's redraw once an answer is stored.
    QTemporaryDir folder;
    SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
    CvSession session(store);
    CurrentCompanyStruct current;
    BranchesStruct place;
    place.setBranchId(BenchBranch::branchId);
    current.setBranch(place);
    session.appState().setCurrentCompany(current);
    AppValuesStruct values;
    values.setIsFirstTimeOpeningApp(false);
    session.appState().setAppValues(values);
    HomeWidget page(session);
    page.resize(1280, 900);
    page.show();
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();
    page.finishPageLoad();
    const std::optional<MetricsStruct> yearFigures = metricsOfAnswer(QJsonDocument::fromJson(year).array());
    const std::optional<MetricsStruct> halfFigures = metricsOfAnswer(QJsonDocument::fromJson(half).array());
    bool flip = false;
    const Figures redraw = timeIt(runs * 3, [&] {
        flip = !flip;
        const std::optional<MetricsStruct> shown = flip ? yearFigures : halfFigures;
        session.appState().updateCurrentCompanyStruct([&](CurrentCompanyStruct &c) { c.setMetrics(shown); });
        session.appState().update();
        QApplication::processEvents();
        page.repaint();
    });

    std::printf("\n");
    print("fn_metrics in SQL (12M)", function);
    print("plain aggregate SQL, ten queries (12M)", plain);
    std::printf("%-46s %8.2f\n", "ratio fn_metrics / plain", function.median / plain.median);
    print("metrics call through the gateway (12M)", gateway);
    std::printf("%-46s %8.2f\n", "ratio call / plain", gateway.median / plain.median);
    std::printf("\ntwelve calls in a row on one connection (ms each)\n");
    printRow("  fn_metrics in SQL, a fresh connection", sqlRow);
    printRow("  through the gateway", gatewayRow);
    const double worst = std::max(*std::max_element(sqlRow.begin(), sqlRow.end()),
                                  *std::max_element(gatewayRow.begin(), gatewayRow.end()));
    std::printf("%-46s %8.2f\n", "ratio worst call / plain", worst / plain.median);
    print("home page redraw after an answer", redraw);
    std::printf("\nanswer of %d bytes; goals: every call under 300 ms and within 1.2x the plain SQL, redraw "
                "under 50 ms\n",
                int(year.size()));
    return 0;
}
