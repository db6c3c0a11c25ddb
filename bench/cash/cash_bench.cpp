// A cash count with 2,000 paid orders and 6,000 payment lines (cash, card and the change of each
// order): the time to open its details, that is to read its orders, movements and money lines,
// work out the breakdown and draw the dialog, against the same dialog for an empty count; the
// breakdown alone; and, against a running stand-in, the reads of such a count and its closing
// call through the gateway.
//
// The client's figures come from a loopback server answering the same rows every run. The
// stand-in's figures need a stand-in started as the tests' fixture starts it (its status file
// under VELMORA_BINARY_DIR); without one they are left out.
//
//   build-release/bench/cash/cash_bench [runs]
//
// Build it in a release folder for figures that mean something.

#include "app_state.h"
#include "backend/api_requests/api_calls/cash_registers_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/cash_count_breakdown.h"
#include "database.h"
#include "flow_backend.h"
#include "kit/util/ordered_json.h"
#include "screens/cash/cash_count_details_model.h"
#include "screens/cash/cash_count_details_widget.h"
#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "test_backend.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kOrders = 2000;
const QString kCompany = QStringLiteral("company-1");

// The answer to the dialog's read of the orders. With `busy` false the loop's condition fails at
// once and the body is an empty JSON array, which is the empty count.
QByteArray ordersBody(bool busy)
{
    QJsonArray rows;
    for (int i = 0; busy && i < kOrders; ++i) {
        rows.append(QJsonObject{{"order_id", QStringLiteral("o%1").arg(i)},
                                {"order_number", kOrders - i},
                                {"sub_order_count", 2},
                                {"total", 1500.0},
                                {"cutlery", 2},
                                {"created_by", "role-1"},
                                {"created_at", "2024-05-01T12:00:00+00:00"},
                                {"closing_at", "2024-05-01T12:30:00+00:00"},
                                {"paid_at", "2024-05-01T12:40:00+00:00"}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// The money lines as records, three for each order: 1000.5 + 500.25 - 0.75 = 1500, the total
// ordersBody gives each order. Both the loopback answer and breakdownAlone take their rows from
// here, so the two figures are about the same data.
QList<VwCashCountDetailsStruct> detailRows(bool busy)
{
    QList<VwCashCountDetailsStruct> rows;
    // The ids are plain ASCII, but the names carry accents ("débito"), so they have to be read as
    // UTF-8 and not as Latin-1.
    const auto line = [&rows](int order, const char *method, const char *name, double amount) {
        VwCashCountDetailsStruct row;
        row.setMovementType(QStringLiteral("Venta"));
        row.setOrderId(QStringLiteral("o%1").arg(order));
        row.setPaymentMethodId(QString::fromLatin1(method));
        row.setPaymentMethodName(QString::fromUtf8(name));
        row.setAmount(amount);
        rows.append(row);
    };
    for (int i = 0; busy && i < kOrders; ++i) {
        line(i, "cash", "Efectivo", 1000.5);
        line(i, "card", "Tarjeta de débito", 500.25);
        line(i, "change", "Vuelto", -0.75);
    }
    return rows;
}

// Turns the records into the answer's body through their own toMap, so the keys are the ones the
// struct itself writes and need no second list here.
QByteArray detailsBody(bool busy)
{
    QJsonArray rows;
    for (const VwCashCountDetailsStruct &row : detailRows(busy))
        rows.append(QJsonDocument::fromJson(row.toMap().toCompactJson()).object());
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// The payment methods put in the session's cached state. Their ids must stay the ones detailRows
// uses, and their company the one openDetails makes current.
QList<PaymentMethodsStruct> methods()
{
    QList<PaymentMethodsStruct> list;
    // All three tuples deduce to the same type (two C strings, two flags); the braced list would
    // not compile otherwise.
    for (const auto &[id, name, cash, change] :
         {std::tuple{"cash", "Efectivo", true, false}, std::tuple{"card", "Tarjeta de débito", false, false},
          std::tuple{"change", "Vuelto", false, true}}) {
        PaymentMethodsStruct m;
        m.setPaymentMethodId(QString::fromLatin1(id));
        m.setCompanyId(kCompany);
        m.setPaymentMethodName(QString::fromUtf8(name));
        m.setIsCash(cash);
        m.setIsChange(change);
        list.append(m);
    }
    return list;
}

// Takes its own copy because it sorts. The values must not be empty, which holds because main
// never passes fewer than one run. With 11 values it returns index 5, the sixth smallest; with an
// even number, the upper of the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Opening the details of a count, from building the dialog to its first frame with every read
// answered and drawn.
struct OpenFigures {
    double open = 0;
    double reads = 0; // the model's reads alone: request, answer, JSON and records
};

// Sets up one session against a loopback server, then in each run times a model's reads by
// themselves and after that a whole dialog, which has a model of its own and reads everything
// again. So `open` includes a full set of reads, and `reads` shows roughly how much of it they
// take. Returns the median of each in milliseconds.
OpenFigures openDetails(bool busy, int runs)
{
    // The folder is declared before the store and the store before the session, so they are
    // destroyed in the opposite order and the folder goes last.
    QTemporaryDir folder;
    SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
    CvSession session(store);
    velmora::test::LoopbackServer server;
    // Both bodies are built once, ahead of the runs, so that making the JSON is not counted in the
    // server's answer time.
    const QByteArray orders = ordersBody(busy);
    const QByteArray details = detailsBody(busy);
    // Told apart by the end of the path alone; the query is not looked at. Any other read gets an
    // empty array, so it is answered too and does not hold up the dialog.
    server.setHandler([&](const velmora::test::RecordedRequest &request) {
        velmora::test::ScriptedReply reply;
        const QByteArray path = request.path();
        reply.body = path.endsWith("/ORDERS")                  ? orders
                     : path.endsWith("/vw_cash_count_details") ? details
                                                               : "[]";
        return reply;
    });
    session.setBackend(server.baseUrl(), QStringLiteral("anon-key"));
    CurrentCompanyStruct current;
    CompaniesStruct company;
    company.setCompanyId(kCompany);
    current.setCompany(company);
    session.appState().setCurrentCompany(current);
    CacheManagerStruct cache;
    cache.setPaymentMethods(methods());
    session.appState().setCacheManager(cache);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    window.resize(1280, 800);
    // Shown, and its events handled, before the first timer starts, so that the window's own
    // appearance is not part of the first run.
    window.show();
    QCoreApplication::processEvents();

    CashCountsStruct count;
    count.setCashCountId(QStringLiteral("count-1"));
    count.setCashCountNumber(7);
    count.setTotalSystem(busy ? 3001000.0 : 0.0);
    count.setClosedAt(QStringLiteral("2024-05-01T20:00:00+00:00"));
    std::vector<double> times;
    std::vector<double> reads;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Lives to the end of the run, alongside the dialog. Its construction is inside the timed
        // stretch, as the dialog's is below.
        CashCountDetailsModel alone(session, count);
        velmora::test::runSync(alone.reload());
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        auto *dialog = new CashCountDetailsWidget(session, count);
        column->addWidget(dialog);
        CashCountDetailsModel *model = dialog->model();
        // The dialog counts as read once all four results hold a value. WaitForMoreEvents sleeps
        // between events, so the wait does not spin the processor while the server, in the same
        // process, answers.
        while (!model->orders() || !model->movements() || !model->detailRows() || !model->storedMethods())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // One more pass handles what the last answer has queued; grab() then renders the dialog at
        // once, so the drawing falls within the time.
        QCoreApplication::processEvents();
        (void)dialog->grab();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Deleting the dialog also takes it out of the layout and the window, so each run starts
        // from an empty column. It happens after the time is taken.
        delete dialog;
    }
    // The store has to finish its work before the permissions are changed and the folder is
    // removed.
    velmora::test::runSync(store.whenIdle());
    QDirIterator files(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    // Gives the owner full rights on every entry so that the temporary folder can delete itself: a
    // directory needs read, write and execute for its entries to be listed and removed.
    while (files.hasNext())
        QFile::setPermissions(files.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return {median(times), median(reads)};
}

// Times the calculation with no network, model or drawing. The rows are built once outside the
// timer.
double breakdownAlone(int runs)
{
    const QList<VwCashCountDetailsStruct> rows = detailRows(true);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const CashCountBreakdown breakdown = cashCountBreakdown(rows);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The rows use three payment methods, yet two income entries are expected. A different
        // number is only reported; the time is kept all the same.
        if (breakdown.income.size() != 2)
            std::printf("unexpected breakdown\n");
    }
    return median(times);
}

// The stand-in: a count of `orders` paid orders of three lines each in the demo's "Casa central",
// made straight in the database; its reads and its closing through the gateway as the owner.
struct StandInFigures {
    double detailsRead = 0;
    double ordersRead = 0;
    double detailsSql = 0; // the same reads straight in SQL, as the database's owner
    double ordersSql = 0;
    double detailsHttp = 0; // the reads' requests through the gateway, their answers taken as bytes
    double ordersHttp = 0;
    // Taken from a single call, not a median like the other figures, as closing changes the count.
    double close = 0;
};

// Fills the database directly, times the reads in three ways and closes the count last. Returns
// nothing when the database is not open or the data could not be made; in the second case it has
// already printed why.
std::optional<StandInFigures> standIn(int orders, int runs)
{
    Database &db = Database::instance();
    if (!db.isOpen())
        return std::nullopt;
    const QString branch = flows::seed::kBranch;
    // The time in milliseconds keeps the register's name apart from those that earlier runs left
    // in the same database.
    const QString suffix = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString registerId =
        db.value(QStringLiteral(
                     "insert into \"CASH_REGISTERS\" (sector_id, branch_id, cash_register_name, description)"
                     " select sector_id, branch_id, 'Caja de medición ' || $2, '' from \"SECTORS\""
                     " where branch_id = $1 and is_counter returning cash_register_id"),
                 {branch, suffix})
            .toString();
    const QString countId =
        db.value(QStringLiteral("insert into \"CASH_COUNTS\" (cash_register_id, initial_amount)"
                                " values ($1, 10000) returning cash_count_id"),
                 {registerId})
            .toString();
    // The one register row is crossed with generate_series, giving `orders` rows that share its
    // sector and branch. Closing and payment times are set so that the orders count as paid, and
    // $2 ties them to the count.
    db.rows(QStringLiteral(
                "insert into \"ORDERS\" (created_by, sector_id, branch_id, cutlery, closing_at, paid_at,"
                " cash_count_id) select $4, r.sector_id, r.branch_id, 1, now(), now(), $2"
                " from \"CASH_REGISTERS\" r, generate_series(1, $3::int) where r.cash_register_id = $1"
                " returning order_id"),
            {registerId, countId, QString::number(orders), flows::seed::kOwnerRole});
    if (!db.error().isEmpty()) {
        std::printf("  stand-in: could not make the orders: %s\n", qPrintable(db.error()));
        return std::nullopt;
    }
    // The join gives each order one line per matching method of its company. The case tests
    // is_change first, then is_cash, and the rest is the card, with the same amounts as the
    // loopback rows.
    db.rows(
        QStringLiteral(
            "insert into \"ORDER_PAYMENT_METHODS\" (order_id, payment_method_id, order_payment_method_amount)"
            " select o.order_id, m.payment_method_id,"
            "   case when m.is_change then -0.75 when m.is_cash then 1000.5 else 500.25 end"
            " from \"ORDERS\" o join \"PAYMENT_METHODS\" m on m.company_id = app.branch_company(o.branch_id)"
            " where o.cash_count_id = $1 and (m.is_change or m.payment_method_name in"
            "   ('Efectivo', 'Tarjeta de débito')) returning order_payment_methods_id"),
        {countId});
    // Has to follow the inserts of orders and lines; the count's total_system is read back below
    // for the closing call.
    db.value(QStringLiteral("select app.recompute_cash_count($1)::text"), {countId});
    // The empty id is checked as well because an insert that selects no row returns no id without
    // being an error.
    if (!db.error().isEmpty() || countId.isEmpty()) {
        std::printf("  stand-in: could not make the count: %s\n", qPrintable(db.error()));
        return std::nullopt;
    }
    // Counted from the view, not assumed to be three per order, so the report shows what was
    // really read.
    const int lines =
        db.value(QStringLiteral("select count(*)::int from vw_cash_count_details where cash_count_id = $1"),
                 {countId})
            .toInt();

    const flows::Session owner = flows::signIn(flows::seed::kOwner);
    StandInFigures figures;
    QElapsedTimer timer;
    GetCashCountDetailsCall::Args details;
    details.supabaseAccessToken = owner.token;
    details.cashCountId = countId;
    GetOrdersByCashCountCall::Args ordersArgs;
    ordersArgs.supabaseAccessToken = owner.token;
    ordersArgs.cashCountId = countId;
    ordersArgs.userRoleId = flows::seed::kOwnerRole;
    // Kept outside the loop so that the last round's answers can be counted in the report.
    ApiCallResponse read;
    ApiCallResponse orderRows;
    // Each read through the gateway as the owner, and the statement it makes (the rows as one JSON
    // text) run directly as the database's owner, which no row visibility applies to: the
    // difference is the gateway's and the visibility rules' share.
    std::vector<double> detailsRead, ordersRead, detailsSql, ordersSql, detailsHttp, ordersHttp;
    const velmora::test::TestBackend &gateway = velmora::test::TestBackend::instance();
    const velmora::test::HeaderPairs headers{{"Authorization", "Bearer " + owner.token.toUtf8()},
                                             {"user_role_id", flows::seed::kOwnerRole.toUtf8()}};
    // A QElapsedTimer must be started before restart() may be called on it; this first start
    // measures nothing.
    timer.start();
    // Runs one round more than asked, 12 for 11 runs, because the first is dropped below. Taking
    // all six measurements in every round spreads any change in the machine's load over all of
    // them.
    for (int run = 0; run <= runs; ++run) {
        timer.restart();
        (void)gateway.send("GET", "/rest/v1/vw_cash_count_details?cash_count_id=eq." + countId, {}, headers);
        detailsHttp.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        (void)gateway.send("GET", "/rest/v1/ORDERS?cash_count_id=eq." + countId + "&order=order_number.desc",
                           {}, headers);
        ordersHttp.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        read = flows::run(CashRegistersGroup::getCashCountDetailsCall, details);
        detailsRead.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        orderRows = flows::run(OrdersGroup::getOrdersByCashCountCall, ordersArgs);
        ordersRead.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        db.rows(QStringLiteral("select * from public.vw_cash_count_details where cash_count_id = $1"),
                {countId});
        detailsSql.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        db.rows(
            QStringLiteral("select * from \"ORDERS\" where cash_count_id = $1 order by order_number desc"),
            {countId});
        ordersSql.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The first round warms the caches.
    for (auto *list : {&detailsRead, &ordersRead, &detailsSql, &ordersSql, &detailsHttp, &ordersHttp})
        list->erase(list->begin());
    figures.detailsRead = median(detailsRead);
    figures.ordersRead = median(ordersRead);
    figures.detailsSql = median(detailsSql);
    figures.ordersSql = median(ordersSql);
    figures.detailsHttp = median(detailsHttp);
    figures.ordersHttp = median(ordersHttp);

    PostCloseCashCountCall::Args close;
    close.supabaseAccessToken = owner.token;
    close.pCashCountId = countId;
    close.pFinalCommnet = QStringLiteral("Medición");
    close.userRoleId = flows::seed::kOwnerRole;
    close.pCashCountPaymentMethodsJson = QList<OrderedJson>{};
    // The total the database itself holds, fetched before the timer restarts so that this query is
    // not part of the closing time.
    close.pTotalSystem =
        db.value(QStringLiteral("select total_system from \"CASH_COUNTS\" where cash_count_id = $1"),
                 {countId})
            .toDouble();
    timer.restart();
    const ApiCallResponse closed = flows::run(CashRegistersGroup::postCloseCashCountCall, close);
    figures.close = double(timer.nsecsElapsed()) / 1e6;
    // The row counts and the status let a failed call be noticed beside its figure: a body that is
    // not an array counts as 0 rows.
    std::printf(
        "  stand-in count: %d orders, %d money lines (read %lld rows, %lld orders); closing answered %d\n",
        orders, lines, qlonglong(read.jsonBody.toArray().size()),
        qlonglong(orderRows.jsonBody.toArray().size()), closed.statusCode);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, as are negative numbers, so
    // there is at least one sample for each median.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 11;
    // Once unmeasured: fonts, styles and the first paint's caches.
    (void)openDetails(false, 1);
    const OpenFigures empty = openDetails(false, runs);
    const OpenFigures busy = openDetails(true, runs);
    const double breakdown = breakdownAlone(runs);
    std::printf("Cash count details, median of %d runs\n", runs);
    std::printf("  empty count:                        open %8.2f ms   (its reads alone %8.2f ms)\n",
                empty.open, empty.reads);
    std::printf("  2,000 orders, 6,000 payment lines:  open %8.2f ms   (its reads alone %8.2f ms, breakdown "
                "alone %6.2f ms)\n",
                busy.open, busy.reads, breakdown);
    std::printf("  ratio busy / empty:                 open %8.2f\n", busy.open / empty.open);

    if (flows::standInRunning()) {
        if (const auto figures = standIn(kOrders, runs)) {
            std::printf(
                "  stand-in, the client's calls (answers read into JSON): money lines %8.2f ms, orders "
                "%8.2f ms, closing call %8.2f ms\n",
                figures->detailsRead, figures->ordersRead, figures->close);
            std::printf(
                "  the same requests through the gateway (answers as bytes): money lines %8.2f ms, orders "
                "%8.2f ms\n",
                figures->detailsHttp, figures->ordersHttp);
            std::printf("  the same statements in SQL:  money lines %8.2f ms, orders %8.2f ms\n",
                        figures->detailsSql, figures->ordersSql);
            // Uses the answers taken as bytes, so the client's JSON reading stays out of the
            // ratio: 30 ms through the gateway against 20 ms in SQL would give 1.50, just within
            // the goal.
            std::printf(
                "  ratio gateway / SQL:         money lines %8.2f,    orders %8.2f   (goal: at most 1.5)\n",
                figures->detailsHttp / figures->detailsSql, figures->ordersHttp / figures->ordersSql);
        }
    } else {
        std::printf(
            "  stand-in: none running (start one as the tests' fixture does), its figures left out\n");
    }
    return 0;
}
