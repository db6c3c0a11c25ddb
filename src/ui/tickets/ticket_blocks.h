#pragma once

#include "kit/print/ticket_block.h"
#include "kit/print/ticket_page_format.h"

#include <QList>
#include <QString>

#include <optional>

class AppSettings;
class CacheManagerStruct;
class OrdersStruct;
class SubOrderItemsStruct;
class UserPreferencesStruct;

// What the control, invoice and loyalty tickets share: the page format, the forms of numbers
// and dates on paper, and the blocks that more than one ticket prints. Absent numbers count as 0
// and absent texts as the empty text throughout.
namespace ticket {

// The paper is as wide as the ticket width preference, in millimetres. A preference that is
// absent or not above 0 (a record restored without it, a width typed as something that is not
// a number) prints on the default 80 mm paper rather than on a page of no width.
inline constexpr qint64 defaultPaperWidth = 80;
TicketPageFormat pageFormat(const UserPreferencesStruct &preferences);

// A percentage from 0 to 100, as the discount dialog and the backend keep it, rounded to a
// whole number: 10 gives 10%, 12.5 gives 13%.
QString percent(double percentage);
// "dd/MM/yy" and "HH:mm:ss" of the local time of a backend time stamp; the empty text when it is
// absent or unreadable.
QString date(const QString &isoText);
QString time(const QString &isoText);

// The date at the left, taking the free width, and the time at the right.
TicketBlock dateLine(const QString &isoText);

// "Sector: " and the sector's name; under it "Mozo: " and the waiter's name, followed by
// "Mesa: " and the table's number when the order has a table. None, with the reason in
// `failure`, when the sector, the creator's user role, its user or the table is not cached.
std::optional<TicketBlock> sectorWaiterTable(const OrdersStruct &order, const CacheManagerStruct &cache,
                                             QString *failure);

// Every item in the order given, cancelled ones too: its name and "quantity x unit price" at the
// left, the item's amount at the right, 6 points apart. None, with the reason in `failure`, when
// an item's variant or that variant's product is not cached.
std::optional<TicketBlock> itemLines(const QList<SubOrderItemsStruct> &items, const CacheManagerStruct &cache,
                                     QString *failure);

// "Subtotal" and the amount, in italics.
TicketBlock subtotalLine(double amount);

// "Descuentos:" and one line per discount of the order, followed by 12 points; none when the
// order has no discount at all.
std::optional<TicketBlock> discounts(const OrdersStruct &order);

// "Total" and the amount, in bold.
TicketBlock totalLine(double amount);

// "Desarrollado por" and the host of the product's web address, small.
TicketBlock footer(const AppSettings &settings);

} // namespace ticket
