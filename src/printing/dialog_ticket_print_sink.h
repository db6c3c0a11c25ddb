#pragma once

#include "kit/print/ticket_print_sink.h"

#include <QPointer>
#include <QWidget>

class QPrinter;
class TicketBlock;
struct TicketPageFormat;

// Prints tickets through the operating system's print dialog. The dialog opens over the window of
// `parent` without blocking it (open(), awaited), proposes the ticket's own page size, and on
// "Print" the ticket is set as text on a page as wide as its paper and as long as its content,
// whatever page format was chosen.
class DialogTicketPrintSink final : public TicketPrintSink
{
public:
    explicit DialogTicketPrintSink(QWidget *parent) : m_parent(parent) {}

    QCoro::Task<TicketPrintOutcome> print(QByteArray pdf) override;
    QCoro::Task<TicketPrintOutcome> printTicket(TicketPdf ticket) override;

    // Sets `column` on `printer` as text, laid out with the printer's own font metrics, on one
    // page `format` wide and as long as the content plus the margins. Gives the reason when it
    // cannot, else the empty text.
    static QString printColumn(const TicketPageFormat &format, const TicketBlock &column, QPrinter &printer);

    // Prints the first page of `pdf` on a printer that is set up already, at its natural size
    // from the top left corner of the paper, as a picture: for a document whose content is not
    // known. Gives the reason when it cannot, else the empty text.
    static QString printPdf(const QByteArray &pdf, QPrinter &printer);

private:
    // Opens the print dialog for `printer`; true when the user chose to print.
    QCoro::Task<bool> askToPrint(QPrinter &printer);

    QPointer<QWidget> m_parent;
};
