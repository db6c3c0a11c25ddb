#pragma once

#include "kit/util/cv_money.h"

#include <QList>
#include <QString>
#include <QStringList>

class CacheManagerStruct;
class MetricsStruct;
class VwCashRegistersMetricsStruct;
class VwTopProductsSelledStruct;

// What the home page's panels show, worked out from the metrics held in the application state
// and the cached menu, without a widget: the grid's columns, the panels' tables as texts, the
// registers' total, and the two figures of each two-part pie. Every figure comes as the backend
// sent it; an absent one reads as empty or zero.
namespace dashboardPanels {

// The grid's columns for a window `windowWidth` wide, by its width class: 1 on a phone's width
// (below 479), 2 on a tablet's (below 991), else 3.
int gridColumns(int windowWidth);

// A count as a plain whole number ("1234"), a fraction of one as a whole percentage ("25%"); money
// is CvMoney::displayTextOf ("$1,234.5").
QString countText(qint64 count);
QString percentText(double fraction);

// "Producto" of a best-selling row: the product's name and the row's variant when the product
// has variants ("Pizza - Grande"), the cached variant's own name when it has none; empty when the
// variant is no longer in the cache.
QString productLabel(const VwTopProductsSelledStruct &row, const CacheManagerStruct &cache);

// The registers' totals added up in cents; a total that is absent (or no number) counts as 0.
CvMoney cashRegistersTotal(const QList<VwCashRegistersMetricsStruct> &rows);

// A table panel: its column titles and its rows of texts, in the answer's order.
struct Table {
    QStringList columns;
    QList<QStringList> rows;
};

Table cashRegistersTable(const MetricsStruct &metrics);
// The note under the counts' panel when sales of the period belong to no count (charged into a
// register without an open count), so that the counts' figures falling short of the sales do
// not go unexplained; empty when every sale is in a count.
QString salesOutsideCountsNote(const MetricsStruct &metrics);
Table topProductsTable(const MetricsStruct &metrics, const CacheManagerStruct &cache);
Table paymentMethodsTable(const MetricsStruct &metrics);
Table salesByUserTable(const MetricsStruct &metrics);
Table frequentCustomersTable(const MetricsStruct &metrics);
// Always its two rows, with and without fiscal validity.
Table billingTable(const MetricsStruct &metrics);

// The figures of a pie of two parts and whether the panel has anything to show: it shows its
// empty text when both of its counts are 0 (for the invoicing panel the pie's parts are amounts,
// its counts are orders).
struct TwoParts {
    double first = 0;
    double second = 0;
    bool empty = true;
};
TwoParts loyalCustomers(const MetricsStruct &metrics);
TwoParts recurrence(const MetricsStruct &metrics);
TwoParts billing(const MetricsStruct &metrics);

// The payment methods' pie: each row's number of orders and its name, in the answer's order.
QList<double> paymentMethodOrders(const MetricsStruct &metrics);
QStringList paymentMethodNames(const MetricsStruct &metrics);

} // namespace dashboardPanels
