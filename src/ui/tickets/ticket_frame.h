#pragma once

#include "kit/print/ticket_pdf.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class OrdersStruct;
class TicketPrintSink;

// Hands a ticket that could not be made or printed to the common failure report: `errorText` is
// filed for the support team, `userMessage` is what the user is told. The printer calls it once
// and returns without waiting for the report to be filed. In the application it starts
// criticalError(context, errorText, true, userMessage) for the screen that printed, unawaited.
using TicketFailureReporter = std::function<void(const QString &errorText, const QString &userMessage)>;

// The end every ticket printer shares: the saved document goes to `sink`, and the printer's task
// ends when the sink is done. When the document could not be made, or the sink failed to print
// it, `reportFailure` gets "Error: " and the reason, " Order: " and the order's text form, with
// `userMessage`, and the reason is written to the log. The user closing the print dialog without
// printing is no failure. Nothing is thrown.
QCoro::Task<> printTicket(TicketPdf pdf, TicketPrintSink &sink, TicketFailureReporter reportFailure,
                          OrdersStruct order, QString userMessage);
