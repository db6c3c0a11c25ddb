#pragma once

#include "corvane/print/ticket_page_format.h"

#include <QByteArray>
#include <QString>

class TicketBlock;

// A ticket saved as a PDF document, or why it could not be made.
struct TicketPdf {
    QByteArray bytes;
    QString error;

    bool ok() const { return error.isEmpty(); }

    static TicketPdf failed(QString why)
    {
        TicketPdf pdf;
        pdf.error = std::move(why);
        return pdf;
    }
};

// Builds the one-page PDF document of a ticket: the content column is measured first, then the
// page is made as wide as `format` says and as long as the content plus the margins (rounded up
// to a whole point), and the content is painted on it. Never throws; every failure (a QR code
// that cannot be made, a page too narrow for its margins, a document the writer refuses) comes
// back as the error.
TicketPdf renderTicketPdf(const TicketPageFormat &format, const TicketBlock &column);
