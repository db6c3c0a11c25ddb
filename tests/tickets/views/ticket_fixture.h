/*
 * Supplies the ticket tests with a complete, consistent world: app state filled with cached rows
 * and a company, settings, an order with its items and an invoice, a sink that records instead of
 * printing, and a log of failure reports. A test builds one TicketFixture, adjusts copies of the
 * static order, items or invoice, and passes state, settings, sink and the log's reporter to the
 * code under test. Some cached rows are deliberately duplicated or dangling so that lookups can be
 * tested. The expected texts in the tests depend on these exact values, so changing one here means
 * changing them there.
 */
#pragma once

#include "app_state.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/print/ticket_print_sink.h"
#include "state/secure_store.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"

#include <QList>
#include <QPair>

#include <memory>

namespace tickets_test {

// Keeps what it is asked to print and answers as told.
class CapturePrintSink final : public TicketPrintSink
{
public:
    // The PDF is recorded before the answer is given, so printed also counts documents whose print
    // is then cancelled or failed. A test that wants another outcome sets answer before it starts
    // the print.
    QCoro::Task<TicketPrintOutcome> print(QByteArray pdf) override
    {
        printed.append(pdf);
        // Returns a copy, so answer stays in place for further prints.
        co_return TicketPrintOutcome(answer);
    }

    QList<QByteArray> printed;
    TicketPrintOutcome answer = TicketPrintOutcome::printed();
};

// The failure reports a printer hands on: error text and user message.
struct FailureLog {
    QList<QPair<QString, QString>> reports;

    auto reporter()
    {
        // The callback holds a pointer to this log, so the log must stay where it is for as long
        // as a print may still report.
        return [this](const QString &error, const QString &message) { reports.append({error, message}); };
    }
};

// A company "Café Sur" working in branch b1 with sector s1 "Salón", its table t1 (number 7), the
// waiter Juan (user u1, user role ur1), and a menu of a pizza with variants and water without.
// Paper width 80 mm unless a test sets another.
class TicketFixture
{
public:
    TicketFixture()
        : store(std::make_unique<SecureStore>(dir.path(), SecureStore::KeySource::KeyFile)),
          state(std::make_unique<CvAppState>(*store))
    {
        // Sector s0 stands before the s1 that the order names, so taking simply the first sector
        // would print the wrong name. Role ur2 points to a user that is not in the cache, for the
        // failing lookup of a role's user.
        CacheManagerStruct cache;
        cache.setSectors(QList<SectorsStruct>{
            SectorsStruct({.sectorId = QStringLiteral("s0"), .sectorName = QStringLiteral("Terraza")}),
            SectorsStruct({.sectorId = QStringLiteral("s1"), .sectorName = QStringLiteral("Salón")})});
        cache.setAllUserRoles(QList<UserRolesStruct>{
            UserRolesStruct({.userRoleId = QStringLiteral("ur1"), .userId = QStringLiteral("u1")}),
            UserRolesStruct({.userRoleId = QStringLiteral("ur2"), .userId = QStringLiteral("u-gone")})});
        // Two users share the id u1. The expected tickets carry the name of the first, so a lookup
        // has to stop at the first match.
        cache.setAllUsers(QList<UsersStruct>{
            UsersStruct({.userId = QStringLiteral("u1"), .userName = QStringLiteral("Juan")}),
            UsersStruct({.userId = QStringLiteral("u1"), .userName = QStringLiteral("Duplicado")})});
        cache.setTables(QList<TablesStruct>{TablesStruct(
            {.tableId = QStringLiteral("t1"), .sectorId = QStringLiteral("s1"), .tableNumber = 7})});
        // hasVariants decides how an item is named: the pizza prints as product and variant,
        // "Pizza - Muzzarella", while the water prints its variant name alone, "Agua sin gas".
        cache.setProducts(QList<ProductsStruct>{
            ProductsStruct({.productId = QStringLiteral("p1"),
                            .productName = QStringLiteral("Pizza"),
                            .hasVariants = true}),
            ProductsStruct({.productId = QStringLiteral("p2"),
                            .productName = QStringLiteral("Agua"),
                            .hasVariants = false}),
            ProductsStruct({.productId = QStringLiteral("p3"), .productName = QStringLiteral("Ñoquis")})});
        // v3 belongs to a product that is not cached, so an item with v3 finds its variant and
        // then fails on the product.
        cache.setProductVariants(QList<ProductVariantsStruct>{
            ProductVariantsStruct({.productVariantId = QStringLiteral("v1"),
                                   .productId = QStringLiteral("p1"),
                                   .productVariantName = QStringLiteral("Muzzarella"),
                                   .price = 1500.0}),
            ProductVariantsStruct({.productVariantId = QStringLiteral("v2"),
                                   .productId = QStringLiteral("p2"),
                                   .productVariantName = QStringLiteral("Agua sin gas"),
                                   .price = 800.5}),
            ProductVariantsStruct({.productVariantId = QStringLiteral("v3"),
                                   .productId = QStringLiteral("p-gone"),
                                   .productVariantName = QStringLiteral("Huérfana"),
                                   .price = 10.0})});
        state->setCacheManager(cache);

        CurrentCompanyStruct current;
        current.setCompany(CompaniesStruct({.companyId = QStringLiteral("c1"),
                                            .companyName = QStringLiteral("Café Sur"),
                                            .legalName = QStringLiteral("Café Sur S.R.L."),
                                            .startOfActivities = QStringLiteral("2020-03-01"),
                                            .taxIdentification = QStringLiteral("30-71234567-8"),
                                            .taxSituation = QStringLiteral("Responsable Inscripto"),
                                            .grossIncomeNumber = QStringLiteral("901-123456-7"),
                                            .timeToRedeem = 30}));
        current.setBranch(BranchesStruct({.branchId = QStringLiteral("b1"),
                                          .address = QStringLiteral("Av. Corrientes 1234"),
                                          .branchNumber = 3}));
        state->setCurrentCompany(current);
        setPaperWidth(80);

        // The tickets end with this address without its scheme, "velmora.example". The second
        // address is the start of the text in the invoice's QR code.
        settings.setValue(QStringLiteral("productWebsiteUrl"), QStringLiteral("https://velmora.example"));
        settings.setValue(QStringLiteral("taxAuthorityQrUrl"), QStringLiteral("https://www.afip.gob.ar"));
    }
    // The body runs before the members are destroyed, so the store and its directory still exist
    // while its outstanding work is waited for.
    ~TicketFixture() { velmora::test::runSync(store->whenIdle()); }
    TicketFixture(const TicketFixture &) = delete;
    TicketFixture &operator=(const TicketFixture &) = delete;

    void setPaperWidth(std::optional<qint64> millimetres)
    {
        // An absent value is written through as well, which clears the 80 mm set by the
        // constructor.
        state->updateUserPreferencesStruct(
            [millimetres](UserPreferencesStruct &p) { p.setTicketWidth(millimetres); });
    }

    // Paid on 5 March 2026 at 15:30:15 local time, at table 7 of the Salón, by Juan; two pizzas
    // and a water; every kind of discount.
    static OrdersStruct order()
    {
        // The sums agree: 3800.5 - 100 - 380.05 - 50 = 3270.45, where 380.05 is 10% of the
        // subtotal. The stamps are in UTC and the tickets print local time, so the expected texts
        // need a local zone three hours behind UTC: 18:30:15 becomes 15:30:15. The two stamps
        // differ by half an hour, which shows which of them a ticket used.
        return OrdersStruct({.orderId = QStringLiteral("o-1"),
                             .createdBy = QStringLiteral("ur1"),
                             .tableId = QStringLiteral("t1"),
                             .sectorId = QStringLiteral("s1"),
                             .orderSubtotal = 3800.5,
                             .total = 3270.45,
                             .discountBalance = 50.0,
                             .discountAmount = 100.0,
                             .discountPercentage = 10.0,
                             .discountPercentageAmount = 380.05,
                             .closingAt = QStringLiteral("2026-03-05T18:00:00+00:00"),
                             .paidAt = QStringLiteral("2026-03-05T18:30:15.123456+00:00")});
    }

    static QList<SubOrderItemsStruct> items()
    {
        // The subtotals add up to the order's: 2 × 1500 + 800.5 = 3800.5. The water is flagged as
        // cancelled, and the expected tickets still list it.
        return {
            SubOrderItemsStruct(
                {.productVariantId = QStringLiteral("v1"), .quantity = 2, .subOrderItemSubtotal = 3000.0}),
            SubOrderItemsStruct({.productVariantId = QStringLiteral("v2"),
                                 .quantity = 1,
                                 .subOrderItemSubtotal = 800.5,
                                 .subOrderItemIsCanceled = true})};
    }

    // An invoice A of point of sale 3, number 125, to a registered buyer; 64-bit CUIT, document
    // and CAE.
    static ArgInvoicesStruct invoice()
    {
        // Net and VAT add up to the total: 2702.85 + 567.6 = 3270.45, with the VAT being 21% of
        // the net, rounded to cents. The time is 47 seconds after the payment, so an invoice
        // ticket that printed the order's time instead would be noticed.
        return ArgInvoicesStruct({.argInvoiceId = QStringLiteral("ai-1"),
                                  .cuit = 30712345678,
                                  .puntoVenta = 3,
                                  .tipoComprobante = 1,
                                  .tipoDocumentoComprador = 80,
                                  .numeroDocumentoComprador = 20304050607,
                                  .numeroComprobante = 125,
                                  .fechaComprobante = QStringLiteral("2026-03-05T18:31:02+00:00"),
                                  .cae = 74123456789012,
                                  .caeFechaVencimiento = QStringLiteral("2026-03-15"),
                                  .alicuotaId = 5,
                                  .importeTotal = 3270.45,
                                  .importeNeto = 2702.85,
                                  .importeIva = 567.6});
    }

    // The order of these members matters: the store is built on the directory and the state on the
    // store. They are destroyed in reverse, so the state goes before the store it refers to, and
    // the directory goes after both.
    velmora::test::TempDir dir;
    std::unique_ptr<SecureStore> store;
    std::unique_ptr<CvAppState> state;
    AppSettings settings;
    CapturePrintSink sink;
    FailureLog failures;
};

} // namespace tickets_test
