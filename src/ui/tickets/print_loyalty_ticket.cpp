/*
 * Builds a ticket that invites the customer to redeem an order, and prints it. It needs only the
 * current company, the order and the settings, with no lookup in the cached lists, so it has no
 * early failure return of its own. The coroutine at the end builds the PDF first and then awaits
 * printTicket.
 */
#include "ui/tickets/print_loyalty_ticket.h"

#include "app_state.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/orders_struct.h"
#include "ui/tickets/ticket_blocks.h"

namespace {

const QString kUserMessage =
    QStringLiteral("Hubo un problema al generar/imprimir el ticket de fidelización.");

} // namespace

QString loyaltyRedeemLink(const QString &productWebsiteUrl, const OrdersStruct &order)
{
    // The path starts with a slash, so the address should end without one. An order id of A1 gives
    // a link ending in "/redeem?order_id=A1".
    return productWebsiteUrl + QStringLiteral("/redeem?order_id=") + order.orderId();
}

TicketPdf loyaltyTicketPdf(const CvAppState &state, const AppSettings &settings, const OrdersStruct &order)
{
    const CompaniesStruct company = state.currentCompany().company();
    TicketTextStyle title;
    title.size = 24;
    title.bold = true;

    // A growing list instead of one fixed column, since the QR part in the middle may be left out.
    std::vector<TicketBlock> blocks{
        TicketBlock::text(company.companyName(), title),
        TicketBlock::space(12),
        ticket::dateLine(order.paidAt()),
        TicketBlock::space(12),
    };
    // The QR code leads to the product's redeem page; without its address a code of a bare path
    // would lead nowhere, so the ticket (only the printer test asks for it then) goes without it.
    if (settings.hasAddress(QStringLiteral("productWebsiteUrl"))) {
        // The invitation to scan is pushed under the same condition as the code, so the text does
        // not appear without something to scan.
        blocks.push_back(TicketBlock::text(
            QStringLiteral("Escanea el código QR para agregar tu regalo en tu cuenta de Velmora."), {},
            TicketAlign::Center));
        blocks.push_back(TicketBlock::space(12));
        blocks.push_back(TicketBlock::qr(
            loyaltyRedeemLink(settings.value(QStringLiteral("productWebsiteUrl")), order), 0, 150));
        blocks.push_back(TicketBlock::space(12));
    }
    // Outside the condition, so the time limit is printed with or without the QR code.
    blocks.push_back(TicketBlock::text(QStringLiteral("Tienes un plazo de ") +
                                           QString::number(company.timeToRedeem()) +
                                           QStringLiteral(" minutos para canjear la orden."),
                                       {}, TicketAlign::Center));
    blocks.push_back(TicketBlock::space(6));
    blocks.push_back(ticket::footer(settings));
    // Moves the list away, so further blocks have to be pushed before this line.
    const TicketBlock column = TicketBlock::column(std::move(blocks));
    return renderTicketPdf(ticket::pageFormat(state.userPreferences()), column);
}

QCoro::Task<> printLoyaltyTicket(const CvAppState &state, const AppSettings &settings, OrdersStruct order,
                                 TicketPrintSink &sink, TicketFailureReporter reportFailure)
{
    TicketPdf pdf = loyaltyTicketPdf(state, settings, order);
    QCoro::Task<> printing = printTicket(std::move(pdf), sink, std::move(reportFailure), order, kUserMessage);
    co_await std::move(printing);
}
