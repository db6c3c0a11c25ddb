#pragma once

#include "corvane/print/ticket_print_sink.h"

#include <QPointer>
#include <QWidget>

class QPrinter;

// Prints tickets through the operating system's print dialog. The dialog opens over the window of
// `parent` without blocking it (open(), awaited), proposes the ticket's own page size, and on
// "Print" the ticket is printed as it was saved, whatever page format was chosen.
class DialogTicketPrintSink final : public TicketPrintSink
{
public:
    explicit DialogTicketPrintSink(QWidget *parent) : m_parent(parent) {}

    QCoro::Task<TicketPrintOutcome> print(QByteArray pdf) override;

    // Prints the first page of `pdf` on a printer that is set up already, at its natural size
    // from the top left corner of the paper. Gives the reason when it cannot, else the empty text.
    static QString printPdf(const QByteArray &pdf, QPrinter &printer);

private:
    QPointer<QWidget> m_parent;
};
