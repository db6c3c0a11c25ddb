/*
 * Turns the dashboard's metrics into column titles, cell texts and pie figures, using plain
 * functions that keep no state. The table functions give their titles even for default-built
 * metrics, so a caller can create its headers before there are figures and take the rows later.
 * Texts for money, counts and percentages go through shared formatters, which keeps the panels
 * alike. The pie functions return raw numbers, leaving colours and wording to the widget.
 */
#include "screens/home/dashboard_panels_model.h"

#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/metrics_struct.h"
#include "backend/schema/util/order_lookups.h"
#include "kit/util/corvane_util.h"
#include "kit/util/cv_money.h"

namespace dashboardPanels {

int gridColumns(int windowWidth)
{
    switch (widthClassOf(windowWidth)) {
    case WidthClass::phone:
        return 1;
    case WidthClass::tablet:
    case WidthClass::tabletLandscape:
        return 2;
    case WidthClass::desktop:
        return 3;
    }
    // Reached only if the width class is none of the four above. The switch has no default, so a
    // compiler can warn when a new class is added without its own case.
    return 3;
}

QString countText(qint64 count)
{
    return QString::number(count);
}

QString percentText(double fraction)
{
    // The input is a fraction, not a value already multiplied by 100: 0.25 gives "25%".
    return formatNumber(fraction, FormatType::percent);
}

// The row carries only a variant id, so the lookup takes two steps: the id finds the cached
// variant, and that variant's product id finds the product. The product's name then comes from the
// cache, but the variant's name after the dash comes from the row.
QString productLabel(const VwTopProductsSelledStruct &row, const CacheManagerStruct &cache)
{
    const std::optional<ProductVariantsStruct> variant = orderLookups::variant(cache, row.productVariantId());
    if (!variant)
        return QString();
    for (const ProductsStruct &product : cache.products()) {
        if (product.productId() != variant->productId())
            continue;
        if (product.hasVariants())
            return product.productName() + QStringLiteral(" - ") + row.productVariantName();
        // The product is found and has no variants, so searching further is pointless. The
        // fallback below also serves a variant whose product is not in the cache.
        break;
    }
    return variant->productVariantName();
}

CvMoney cashRegistersTotal(const QList<VwCashRegistersMetricsStruct> &rows)
{
    CvMoney total;
    // An unusable total becomes zero instead of spoiling the sum: 10.50, an absent total and 4.25
    // give 14.75.
    for (const VwCashRegistersMetricsStruct &row : rows)
        total += CvMoney::fromBackendNumber(row.cashRegisterTotal()).value_or(CvMoney());
    return total;
}

Table cashRegistersTable(const MetricsStruct &metrics)
{
    Table table{{QStringLiteral("Caja"), QStringLiteral("Ingresos"), QStringLiteral("Egresos"),
                 QStringLiteral("Total")},
                {}};
    // Each row's cells must stay in the order of the titles above, because nothing but position
    // ties a cell to its column.
    for (const VwCashRegistersMetricsStruct &row : metrics.vwCashRegistersMetrics())
        table.rows.append({row.cashRegisterName(), CvMoney::displayTextOf(row.cashRegisterIncome()),
                           CvMoney::displayTextOf(row.cashRegisterEgress()),
                           CvMoney::displayTextOf(row.cashRegisterTotal())});
    return table;
}

QString salesOutsideCountsNote(const MetricsStruct &metrics)
{
    const qint64 orders = metrics.ordersWithoutCashCount();
    if (orders <= 0)
        return QString();
    return QStringLiteral(
               "Ventas fuera de todo arqueo: %1 por %2. Se cobraron en una caja sin arqueo abierto, "
               "así que no suman en estas cifras.")
        .arg(countText(orders), CvMoney::displayTextOf(metrics.salesWithoutCashCount()));
}

Table topProductsTable(const MetricsStruct &metrics, const CacheManagerStruct &cache)
{
    Table table{{QStringLiteral("Producto"), QStringLiteral("Cantidad"), QStringLiteral("Monto Total")}, {}};
    for (const VwTopProductsSelledStruct &row : metrics.vwTopProductsSelled())
        table.rows.append(
            {productLabel(row, cache), countText(row.quantitySelled()), CvMoney::displayTextOf(row.total())});
    return table;
}

Table paymentMethodsTable(const MetricsStruct &metrics)
{
    Table table{{QStringLiteral("Método de Pago"), QStringLiteral("Ordenes"), QStringLiteral("%"),
                 QStringLiteral(" Total")},
                {}};
    // The percentage is taken from the row as it stands; it is not worked out again from the
    // orders listed here.
    for (const VwOrdersByPaymentMethodsStruct &row : metrics.vwOrdersByPaymentMethods())
        table.rows.append({row.paymentMethodName(), countText(row.orders()), percentText(row.percentage()),
                           CvMoney::displayTextOf(row.total())});
    return table;
}

Table salesByUserTable(const MetricsStruct &metrics)
{
    Table table{
        {QStringLiteral("Nombre y Apellido"), QStringLiteral("Ordenes"), QStringLiteral("Monto Total")}, {}};
    for (const VwSalesByUserStruct &row : metrics.vwSalesByUser())
        table.rows.append({row.userName() + QLatin1Char(' ') + row.userSurname(), countText(row.orders()),
                           CvMoney::displayTextOf(row.total())});
    return table;
}

Table frequentCustomersTable(const MetricsStruct &metrics)
{
    Table table{{QStringLiteral("Nombre y Apellido"), QStringLiteral("Número de visitas"),
                 QStringLiteral("Monto Total")},
                {}};
    for (const VwTopFrequentCustomersStruct &row : metrics.vwTopFrequentCustomers())
        table.rows.append({row.clientName() + QLatin1Char(' ') + row.clientSurname(),
                           countText(row.numberVisits()), CvMoney::displayTextOf(row.totalPaid())});
    return table;
}

Table billingTable(const MetricsStruct &metrics)
{
    // One comparison record supplies both rows, so the table has no empty state of its own: with
    // no orders it shows two rows of zeros.
    const VwOrdersBillingComparisonStruct billing = metrics.vwOrdersBillingComparison();
    return {
        {QStringLiteral("Tipo"), QStringLiteral("Ordenes"), QStringLiteral("%"), QStringLiteral(" Total")},
        {{QStringLiteral("Con validez fiscal"), countText(billing.ordersWithFiscalValidity()),
          percentText(billing.percentageWithFiscalValidity()),
          CvMoney::displayTextOf(billing.totalAmountWithFiscalValidity())},
         {QStringLiteral("Sin validez fiscal"), countText(billing.ordersWithoutFiscalValidity()),
          percentText(billing.percentageWithoutFiscalValidity()),
          CvMoney::displayTextOf(billing.totalAmountWithoutFiscalValidity())}}};
}

// The emptiness test uses the whole counts, before they become doubles. Both must be 0: none
// registered and 5 without a client still gives a pie, with one part of size zero.
TwoParts loyalCustomers(const MetricsStruct &metrics)
{
    const VwLoyalCustomersPerBranchStruct loyal = metrics.vwLoyalCustomersPerBranch();
    return {double(loyal.loyalCustomers()), double(loyal.withoutClient()),
            loyal.loyalCustomers() == 0 && loyal.withoutClient() == 0};
}

TwoParts recurrence(const MetricsStruct &metrics)
{
    const VwRecurrenceRateStruct rate = metrics.vwRecurrenceRate();
    return {double(rate.activeClients()), double(rate.inactiveClients()),
            rate.activeClients() == 0 && rate.inactiveClients() == 0};
}

// The slices are amounts but emptiness goes by orders, so two orders that add up to 0 still count
// as something to show.
TwoParts billing(const MetricsStruct &metrics)
{
    const VwOrdersBillingComparisonStruct billing = metrics.vwOrdersBillingComparison();
    return {billing.totalAmountWithFiscalValidity(), billing.totalAmountWithoutFiscalValidity(),
            billing.ordersWithFiscalValidity() == 0 && billing.ordersWithoutFiscalValidity() == 0};
}

// Walks the same rows in the same order as paymentMethodNames(), since the caller pairs the two
// lists by index. Skipping or sorting rows in just one of them would put wrong names on the
// slices.
QList<double> paymentMethodOrders(const MetricsStruct &metrics)
{
    QList<double> orders;
    for (const VwOrdersByPaymentMethodsStruct &row : metrics.vwOrdersByPaymentMethods())
        orders.append(double(row.orders()));
    return orders;
}

QStringList paymentMethodNames(const MetricsStruct &metrics)
{
    QStringList names;
    for (const VwOrdersByPaymentMethodsStruct &row : metrics.vwOrdersByPaymentMethods())
        names.append(row.paymentMethodName());
    return names;
}

} // namespace dashboardPanels
