/*
 * Lays out the bill from the order's own amounts and prints it. Staff and item blocks are looked
 * up in the cached lists first, and a missing record turns the whole ticket into a failed
 * TicketPdf. The coroutine below gives either result to printTicket, which also receives the
 * reporter and the user message.
 */
#include "ui/tickets/print_control_ticket.h"

#include "app_state.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "ui/tickets/ticket_blocks.h"

namespace {

const QString kUserMessage = QStringLiteral("Hubo un problema al generar/imprimir el ticket de control.");

} // namespace

TicketPdf controlTicketPdf(const CvAppState &state, const AppSettings &settings, const OrdersStruct &order,
                           const QList<SubOrderItemsStruct> &items)
{
    const CacheManagerStruct &cache = state.cacheManager();
    QString failure;
    // Each lookup fills `failure` only when it returns nothing, so the text is read just on the
    // two early returns.
    const std::optional<TicketBlock> staff = ticket::sectorWaiterTable(order, cache, &failure);
    if (!staff)
        return TicketPdf::failed(failure);
    const std::optional<TicketBlock> lines = ticket::itemLines(items, cache, &failure);
    if (!lines)
        return TicketPdf::failed(failure);

    TicketTextStyle title;
    title.size = 24;
    title.bold = true;
    TicketTextStyle small;
    small.size = 8;

    // The discounts block is there only if the order has a discount; the total is pushed in either
    // case and stays last.
    std::vector<TicketBlock> closing;
    if (std::optional<TicketBlock> discounts = ticket::discounts(order))
        closing.push_back(std::move(*discounts));
    closing.push_back(ticket::totalLine(order.total()));

    // An order that is closed but not yet paid has an empty paidAt and shows its closing time;
    // once paid, the payment time wins.
    const QString paidOrClosed = order.paidAt().isEmpty() ? order.closingAt() : order.paidAt();
    const TicketBlock column = TicketBlock::column({
        TicketBlock::text(state.currentCompany().company().companyName(), title),
        TicketBlock::space(12),
        ticket::dateLine(paidOrClosed),
        TicketBlock::space(12),
        *staff,
        TicketBlock::rule(),
        *lines,
        ticket::subtotalLine(order.orderSubtotal()),
        TicketBlock::rule(),
        TicketBlock::column(std::move(closing), TicketAlign::Start),
        TicketBlock::rule(),
        TicketBlock::text(QStringLiteral("Revise su pedido así le preparamos la factura."), small,
                          TicketAlign::Center),
        TicketBlock::space(6),
        ticket::footer(settings),
    });
    return renderTicketPdf(ticket::pageFormat(state.userPreferences()), column);
}

QCoro::Task<> printControlTicket(const CvAppState &state, const AppSettings &settings, OrdersStruct order,
                                 QList<SubOrderItemsStruct> items, TicketPrintSink &sink,
                                 TicketFailureReporter reportFailure)
{
    // Built before the first suspension, so later changes to `state` do not reach this ticket.
    TicketPdf pdf = controlTicketPdf(state, settings, order, items);
    QCoro::Task<> printing = printTicket(std::move(pdf), sink, std::move(reportFailure), order, kUserMessage);
    co_await std::move(printing);
}
