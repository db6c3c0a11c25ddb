#pragma once

#include "kit/print/ticket_pdf.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// What became of a ticket handed over for printing. Closing the print dialog without printing
// is `Cancelled`, not a failure.
struct TicketPrintOutcome {
    enum class Status { Printed, Cancelled, Failed };

    Status status = Status::Printed;
    QString error; // why it failed; empty otherwise

    static TicketPrintOutcome printed() { return {Status::Printed, QString()}; }
    static TicketPrintOutcome cancelled() { return {Status::Cancelled, QString()}; }
    static TicketPrintOutcome failed(QString why) { return {Status::Failed, std::move(why)}; }
};

// Where the PDF document of a ticket goes to be printed: the print dialog in the application,
// something that keeps the bytes in tests. The task ends when the document has been printed, the
// user has declined, or printing failed; it never throws.
class TicketPrintSink
{
public:
    virtual ~TicketPrintSink() = default;

    virtual QCoro::Task<TicketPrintOutcome> print(QByteArray pdf) = 0;

    // The ticket as it was made: the document and the content it was painted from. A sink that
    // prints on paper sets the content as text; the others take the document's bytes.
    virtual QCoro::Task<TicketPrintOutcome> printTicket(TicketPdf ticket) { return print(ticket.bytes); }

protected:
    TicketPrintSink() = default;
    TicketPrintSink(const TicketPrintSink &) = default;
    TicketPrintSink &operator=(const TicketPrintSink &) = default;
};
