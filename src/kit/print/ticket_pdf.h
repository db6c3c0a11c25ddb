#pragma once

#include "kit/print/ticket_page_format.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TicketBlock;

// A ticket saved as a PDF document, or why it could not be made. It keeps the content and the
// page format it was made from, so that a printer can set the same ticket as text on a page of
// its own width rather than as a picture of the document.
struct TicketPdf {
    QByteArray bytes;
    QString error;
    TicketPageFormat format;
    std::shared_ptr<const TicketBlock> column;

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
