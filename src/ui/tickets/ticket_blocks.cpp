/*
 * Supplies the pieces the order tickets are assembled from: page width, date line, staff, item
 * lines, discounts, totals and footer. Blocks that depend on cached records return an optional and
 * describe the missing record in `failure`; the caller must test the result before using it. The
 * other blocks are computed directly from their arguments. Amounts go through CvMoney, and dates
 * through the same local-time conversion, so the tickets format them alike.
 */
#include "ui/tickets/ticket_blocks.h"

#include "backend/app_settings.h"
#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "backend/schema/structs/user_preferences_struct.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"

#include <QUrl>

namespace ticket {

namespace {

// Scans from the front and compares the text returned by the accessor `key`, so the first of
// several equal ids wins. The result points into `list`, which must stay alive and unchanged while
// the pointer is used; null means no match.
template <class R, class Key> const R *firstWhere(const QList<R> &list, Key key, const QString &value)
{
    for (const R &row : list)
        if ((row.*key)() == value)
            return &row;
    return nullptr;
}

// Lets a lookup record its reason and leave in one return statement. `failure` may be null when
// the caller does not want the reason.
std::optional<TicketBlock> missing(QString *failure, const QString &what)
{
    if (failure)
        *failure = what;
    return std::nullopt;
}

// Only the label is expanded, and one style serves both texts, so a bold or italic line is
// uniform.
TicketBlock labelAndAmount(const QString &label, const QString &amount, TicketTextStyle style = {})
{
    return TicketBlock::row({TicketBlock::text(label, style).expanded(), TicketBlock::text(amount, style)});
}

} // namespace

TicketPageFormat pageFormat(const UserPreferencesStruct &preferences)
{
    // A width of zero or less counts as not set and falls back to defaultPaperWidth; a stored 58
    // is used as 58.
    const qint64 width = preferences.ticketWidth();
    return TicketPageFormat::forPaperWidth(static_cast<double>(width > 0 ? width : defaultPaperWidth));
}

// Takes percentage points, not a fraction: a stored 15 goes to the formatter as 0.15.
QString percent(double percentage)
{
    // The number format's percent pattern multiplies by 100; the order keeps the percentage itself.
    return formatNumber(percentage / 100.0, FormatType::percent);
}

QString date(const QString &isoText)
{
    return dateTimeFormat(QStringLiteral("dd/MM/yy"), stringToDateTimeLocal(isoText));
}

QString time(const QString &isoText)
{
    return dateTimeFormat(QStringLiteral("HH:mm:ss"), stringToDateTimeLocal(isoText));
}

// Both halves are made from the same text, so the day and the time cannot come from different
// moments. The day comes first: 5 March begins with 05/03.
TicketBlock dateLine(const QString &isoText)
{
    return TicketBlock::row({TicketBlock::text(date(isoText)).expanded(), TicketBlock::text(time(isoText))});
}

std::optional<TicketBlock> sectorWaiterTable(const OrdersStruct &order, const CacheManagerStruct &cache,
                                             QString *failure)
{
    const SectorsStruct *sector = firstWhere(cache.sectors(), &SectorsStruct::sectorId, order.sectorId());
    if (!sector)
        return missing(failure, QStringLiteral("no cached sector has sector_id '%1'").arg(order.sectorId()));
    // createdBy holds a user role id, not a user id, so the waiter is reached in two steps: order
    // to role, then role to user.
    const UserRolesStruct *role =
        firstWhere(cache.allUserRoles(), &UserRolesStruct::userRoleId, order.createdBy());
    if (!role)
        return missing(failure,
                       QStringLiteral("no cached user role has user_role_id '%1'").arg(order.createdBy()));
    const UsersStruct *waiter = firstWhere(cache.allUsers(), &UsersStruct::userId, role->userId());
    if (!waiter)
        return missing(failure, QStringLiteral("no cached user has user_id '%1'").arg(role->userId()));

    std::vector<TicketBlock> waiterRow{
        TicketBlock::text(QStringLiteral("Mozo: ") + waiter->userName()).expanded()};
    // An order without a table id is valid and prints the waiter alone. An id that is set but not
    // cached fails the whole block.
    if (!order.tableId().isEmpty()) {
        const TablesStruct *table = firstWhere(cache.tables(), &TablesStruct::tableId, order.tableId());
        if (!table)
            return missing(failure, QStringLiteral("no cached table has table_id '%1'").arg(order.tableId()));
        waiterRow.push_back(
            TicketBlock::text(QStringLiteral("Mesa: ") + QString::number(table->tableNumber())));
    }
    return TicketBlock::column({
        TicketBlock::text(QStringLiteral("Sector: ") + sector->sectorName()),
        TicketBlock::space(3),
        TicketBlock::row(std::move(waiterRow)),
    });
}

// Goes from item to variant to product. One unresolved item discards the lines already made, so a
// ticket is not printed with items left out; an empty list gives an empty column.
std::optional<TicketBlock> itemLines(const QList<SubOrderItemsStruct> &items, const CacheManagerStruct &cache,
                                     QString *failure)
{
    std::vector<TicketBlock> lines;
    // Two blocks per item, the row and the space after it: 3 items reserve 6 places.
    lines.reserve(static_cast<size_t>(items.size()) * 2);
    for (const SubOrderItemsStruct &item : items) {
        const ProductVariantsStruct *variant = firstWhere(
            cache.productVariants(), &ProductVariantsStruct::productVariantId, item.productVariantId());
        if (!variant)
            return missing(failure, QStringLiteral("no cached product variant has product_variant_id '%1'")
                                        .arg(item.productVariantId()));
        const ProductsStruct *product =
            firstWhere(cache.products(), &ProductsStruct::productId, variant->productId());
        if (!product)
            return missing(failure,
                           QStringLiteral("no cached product has product_id '%1'").arg(variant->productId()));

        // A product "Café" with variant "Doble" prints "Café - Doble". When hasVariants is false,
        // the name still comes from the variant record, not from the product.
        const QString name = product->hasVariants() ? product->productName() + QStringLiteral(" - ") +
                                                          variant->productVariantName()
                                                    : variant->productVariantName();
        // The unit price is the one the menu holds now; the amount is what the item was charged.
        const QString quantity = QString::number(item.quantity()) + QStringLiteral(" x ") +
                                 CvMoney::displayTextOf(variant->price());
        // The two prices may differ. With quantity 2, a menu price of 120 now and a charged
        // subtotal of 200, the left side shows 2 x 120 and the right side 200.
        lines.push_back(TicketBlock::row({
            TicketBlock::column({TicketBlock::text(name), TicketBlock::text(quantity)}, TicketAlign::Start)
                .expanded(),
            TicketBlock::text(CvMoney::displayTextOf(item.subOrderItemSubtotal())),
        }));
        lines.push_back(TicketBlock::space(6));
    }
    return TicketBlock::column(std::move(lines));
}

TicketBlock subtotalLine(double amount)
{
    TicketTextStyle italic;
    italic.italic = true;
    return labelAndAmount(QStringLiteral("Subtotal"), CvMoney::displayTextOf(amount), italic);
}

// Returns nothing when all four values are zero, so callers can leave out the heading as well. The
// minus signs are added here as text, which means the order is expected to hold discounts as
// positive amounts.
std::optional<TicketBlock> discounts(const OrdersStruct &order)
{
    const double fixed = order.discountAmount();
    const double percentage = order.discountPercentage();
    const double byPercentage = order.discountPercentageAmount();
    const double loyalty = order.discountBalance();
    if (fixed == 0 && percentage == 0 && byPercentage == 0 && loyalty == 0)
        return std::nullopt;

    TicketTextStyle underlined;
    underlined.underline = true;
    std::vector<TicketBlock> lines{TicketBlock::text(QStringLiteral("Descuentos:"), underlined)};
    if (fixed != 0)
        lines.push_back(labelAndAmount(QStringLiteral("Descuento por Monto Fijo"),
                                       QStringLiteral("-") + CvMoney::displayTextOf(fixed)));
    // Needs both the rate and its amount, since the line shows the two together: 10 and 250 print
    // as minus 10 percent, followed by minus 250 in brackets.
    if (percentage != 0 && byPercentage != 0)
        lines.push_back(labelAndAmount(QStringLiteral("Descuento por Porcentaje"),
                                       QStringLiteral("-") + percent(percentage) + QStringLiteral(" ( -") +
                                           CvMoney::displayTextOf(byPercentage) + QStringLiteral(" )")));
    if (loyalty != 0)
        lines.push_back(labelAndAmount(QStringLiteral("Descuento por Fidelización"),
                                       QStringLiteral("-") + CvMoney::displayTextOf(loyalty)));
    // Keeps the discounts apart from whatever the caller adds below, such as VAT lines or the
    // total.
    lines.push_back(TicketBlock::space(12));
    return TicketBlock::column(std::move(lines), TicketAlign::Start);
}

// The caller chooses the amount: the control ticket passes the order's total, the invoice ticket
// the invoice's.
TicketBlock totalLine(double amount)
{
    TicketTextStyle bold;
    bold.bold = true;
    return labelAndAmount(QStringLiteral("Total"), CvMoney::displayTextOf(amount), bold);
}

TicketBlock footer(const AppSettings &settings)
{
    TicketTextStyle small;
    small.size = 6;
    // Prints the host alone, without scheme or path. QUrl finds a host only when the address has a
    // scheme or a leading "//"; otherwise this text is empty.
    const QString host = QUrl(settings.value(QStringLiteral("productWebsiteUrl"))).host();
    return TicketBlock::column(
        {TicketBlock::text(QStringLiteral("Desarrollado por"), small, TicketAlign::Center),
         TicketBlock::text(host, small, TicketAlign::Center)});
}

} // namespace ticket
