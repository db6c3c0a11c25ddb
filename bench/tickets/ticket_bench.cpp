// Time to turn an order into the PDF bytes of its ticket: the measuring pass, the QR code and the
// PDF writer, without the print dialog. Fifty item lines; the control ticket as printed, and the
// invoice ticket, which adds the tax authority's QR code to the same lines.
//
//   build-release/bench/tickets/ticket_bench [renders]
//
// Build it in a release folder for figures that mean something.

#include "app_state.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "state/secure_store.h"
#include "ui/tickets/print_arg_ticket.h"
#include "ui/tickets/print_control_ticket.h"
#include "ui/tickets/print_loyalty_ticket.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// seed() makes this many variants and main() as many order lines, so that each line finds its
// variant, v0 to v49.
constexpr int kItems = 50;

// Fills the state with what the order in main() refers to by id: sector s1, table t1 and user role
// ur1, which leads on to user u1. The ids have to stay the same in both places.
void seed(CvAppState &state)
{
    CacheManagerStruct cache;
    cache.setSectors(QList<SectorsStruct>{
        SectorsStruct({.sectorId = QStringLiteral("s1"), .sectorName = QStringLiteral("Salón")})});
    cache.setAllUserRoles(QList<UserRolesStruct>{
        UserRolesStruct({.userRoleId = QStringLiteral("ur1"), .userId = QStringLiteral("u1")})});
    cache.setAllUsers(QList<UsersStruct>{
        UsersStruct({.userId = QStringLiteral("u1"), .userName = QStringLiteral("Juan")})});
    cache.setTables(QList<TablesStruct>{TablesStruct({.tableId = QStringLiteral("t1"), .tableNumber = 12})});
    QList<ProductsStruct> products;
    QList<ProductVariantsStruct> variants;
    // Variant i belongs to product i, so v4 leads to p4 and costs 1254.5. Products with an even
    // number are marked as having variants and the others are not, so both cases are among the
    // lines.
    for (int i = 0; i < kItems; ++i) {
        const QString id = QString::number(i);
        products.append(ProductsStruct({.productId = QStringLiteral("p") + id,
                                        .productName = QStringLiteral("Milanesa napolitana %1").arg(i),
                                        .hasVariants = i % 2 == 0}));
        variants.append(ProductVariantsStruct({.productVariantId = QStringLiteral("v") + id,
                                               .productId = QStringLiteral("p") + id,
                                               .productVariantName = QStringLiteral("Con papas fritas"),
                                               .price = 1250.5 + i}));
    }
    cache.setProducts(products);
    cache.setProductVariants(variants);
    state.setCacheManager(cache);

    CurrentCompanyStruct current;
    current.setCompany(CompaniesStruct({.companyName = QStringLiteral("Café Sur"),
                                        .legalName = QStringLiteral("Café Sur S.R.L."),
                                        .startOfActivities = QStringLiteral("2020-03-01"),
                                        .taxIdentification = QStringLiteral("30-71234567-8"),
                                        .taxSituation = QStringLiteral("Responsable Inscripto"),
                                        .grossIncomeNumber = QStringLiteral("901-123456-7"),
                                        .timeToRedeem = 30}));
    current.setBranch(BranchesStruct({.address = QStringLiteral("Av. Corrientes 1234")}));
    state.setCurrentCompany(current);
    state.setUserPreferences(CvAppState::initialUserPreferences());
}

// Runs make() again and again and prints one line of figures for it. It needs renders to be at
// least 1, since the mean divides by the number of times and the minimum and maximum read the ends
// of the list.
void report(const char *name, int renders, const std::function<TicketPdf()> &make)
{
    // These renders are neither timed nor checked, so that the cost of first use stays out of the
    // figures.
    for (int i = 0; i < 5; ++i)
        make();
    std::vector<double> times;
    qsizetype bytes = 0;
    for (int i = 0; i < renders; ++i) {
        QElapsedTimer timer;
        timer.start();
        const TicketPdf pdf = make();
        // Read before the result is checked, so that only the render is measured; nanoseconds
        // divided by 1e6 are milliseconds.
        times.push_back(timer.nsecsElapsed() / 1e6);
        // One failed render ends this ticket's report without figures; main() then goes on to the
        // next ticket.
        if (!pdf.ok()) {
            std::fprintf(stderr, "%s failed: %s\n", name, qPrintable(pdf.error));
            return;
        }
        bytes = pdf.bytes.size();
    }
    // Once sorted, the first time is the minimum, the last the maximum, and the middle index the
    // median: with 100 renders that is times[50], the upper of the two middle ones.
    std::sort(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    std::printf("%-34s mean %6.2f ms  median %6.2f ms  min %6.2f ms  max %6.2f ms  (%lld bytes)\n", name,
                mean, times[times.size() / 2], times.front(), times.back(), static_cast<long long>(bytes));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QGuiApplication is constructed, which picks the platform plugin. The
    // offscreen one needs no display; a platform the caller has named is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "abc", like "0", means one render.
    const int renders = argc > 1 ? std::max(1, atoi(argv[1])) : 100;

    // Declared before the store and the state, so it is destroyed after them and the folder is
    // there for as long as they are.
    QTemporaryDir dir;
    SecureStore store(dir.path(), SecureStore::KeySource::KeyFile);
    CvAppState state(store);
    seed(state);
    AppSettings settings;
    settings.setValue(QStringLiteral("productWebsiteUrl"), QStringLiteral("https://velmora.example"));
    settings.setValue(QStringLiteral("taxAuthorityQrUrl"), QStringLiteral("https://www.afip.gob.ar"));

    // The amounts agree with each other: 150000 less the discount of 15000 is 135000.
    const OrdersStruct order({.orderId = QStringLiteral("o-1"),
                              .createdBy = QStringLiteral("ur1"),
                              .tableId = QStringLiteral("t1"),
                              .sectorId = QStringLiteral("s1"),
                              .orderSubtotal = 150000.0,
                              .total = 135000.0,
                              .discountAmount = 15000.0,
                              .paidAt = QStringLiteral("2026-03-05T18:30:15+00:00")});
    QList<SubOrderItemsStruct> items;
    for (int i = 0; i < kItems; ++i)
        items.append(SubOrderItemsStruct({.productVariantId = QStringLiteral("v%1").arg(i),
                                          .quantity = 1 + i % 3,
                                          .subOrderItemSubtotal = (1 + i % 3) * (1250.5 + i)}));
    // Matches the rest of the data: net 111570.25 and tax 23429.75 make the order's total of
    // 135000, and cuit has the digits of the company's taxIdentification without its dashes.
    const ArgInvoicesStruct invoice({.cuit = 30712345678,
                                     .puntoVenta = 3,
                                     .tipoComprobante = 1,
                                     .tipoDocumentoComprador = 80,
                                     .numeroDocumentoComprador = 20304050607,
                                     .numeroComprobante = 125,
                                     .fechaComprobante = QStringLiteral("2026-03-05T18:31:02+00:00"),
                                     .cae = 74123456789012,
                                     .caeFechaVencimiento = QStringLiteral("2026-03-15"),
                                     .alicuotaId = 5,
                                     .importeTotal = 135000.0,
                                     .importeNeto = 111570.25,
                                     .importeIva = 23429.75});

    std::printf("%d renders each, after 5 to warm up; 80 mm paper\n", renders);
    // report() has finished with the lambda by the time it returns, so capturing the locals by
    // reference is fine here and below.
    report("control ticket, 50 items", renders,
           [&] { return controlTicketPdf(state, settings, order, items); });
    report("invoice ticket, 50 items + QR", renders,
           [&] { return argTicketPdf(state, settings, order, items, invoice); });
    report("loyalty ticket (QR)", renders, [&] { return loyaltyTicketPdf(state, settings, order); });

    // Let the state's queued writes finish before the store goes.
    QEventLoop loop;
    bool idle = false;
    // The lambda takes references as parameters instead of capturing them: the closure is a
    // temporary that is gone after this statement, while the coroutine may still be suspended and
    // keeps its parameters in its own frame.
    auto waiting = [](SecureStore &s, QEventLoop &l, bool &done) -> QCoro::Task<> {
        co_await s.whenIdle();
        done = true;
        l.quit();
    }(store, loop, idle);
    // If the store was idle already, the coroutine has run to its end and its quit() came before
    // any exec(), where it has no effect. Entering the loop then would wait forever, hence the
    // flag.
    if (!idle)
        loop.exec();
    return 0;
}
