/*
 * Carries one ticket through printing and gathers what went wrong into a single reason text, which
 * alone decides at the end whether anything is reported and logged.
 */
#include "ui/tickets/ticket_frame.h"

#include "backend/schema/structs/orders_struct.h"
#include "kit/print/ticket_print_sink.h"
#include "kit/util/log_categories.h"

#include <QDebug>

#include <exception>

// The order and the message are taken by value, so they survive the wait; the sink is only
// referenced and must outlive the task.
QCoro::Task<> printTicket(TicketPdf pdf, TicketPrintSink &sink, TicketFailureReporter reportFailure,
                          OrdersStruct order, QString userMessage)
{
    QString failure = pdf.error;
    if (pdf.ok()) {
        try {
            QCoro::Task<TicketPrintOutcome> printing = sink.printTicket(pdf);
            const TicketPrintOutcome outcome = co_await std::move(printing);
            // A failure without a text gets one here, because an empty reason counts as success
            // below.
            if (outcome.status == TicketPrintOutcome::Status::Failed)
                failure = outcome.error.isEmpty() ? QStringLiteral("the ticket could not be printed")
                                                  : outcome.error;
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        } catch (...) {
            failure = QStringLiteral("the ticket could not be printed");
        }
    }
    if (failure.isEmpty())
        co_return;

    // Without a reporter the reason still reaches the log.
    if (reportFailure) {
        try {
            reportFailure(QStringLiteral("Error: ") + failure + QStringLiteral(" Order: ") + order.toString(),
                          userMessage);
        } catch (const std::exception &error) {
            qCWarning(lcTickets, "The ticket's failure could not be reported: %s", error.what());
        }
    }
    qCWarning(lcTickets).noquote() << QStringLiteral("Error generating or printing PDF: ") + failure;
}
