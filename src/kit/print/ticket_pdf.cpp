#include "kit/print/ticket_pdf.h"

#include "kit/print/ticket_block.h"
#include "kit/print/ticket_layout.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

// Device units per inch of the PDF writer: fine enough that positions and QR modules land
// where they are asked to, whatever the paper.
constexpr int kResolution = 1200;

// The PDF writer keeps page sizes in whole points, so a page asked for 164.41 points is written
// 164 points wide. The width is written back exactly into the page's media box, in the same
// number of characters, so that no offset of the file's cross-reference table moves. The height
// is whole already, and the content is placed from the top, so it stays as it is.
void writeExactWidth(QByteArray &pdf, double widthPoints)
{
    static const QByteArray key("/MediaBox [0 0 ");
    const qsizetype start = pdf.indexOf(key);
    if (start < 0)
        return;
    const qsizetype from = start + key.size();
    const qsizetype to = pdf.indexOf(' ', from);
    if (to < 0)
        return;
    const qsizetype length = to - from;
    const QByteArray whole = QByteArray::number(static_cast<qint64>(std::floor(widthPoints)));
    const qsizetype decimals = length - whole.size() - 1;
    if (decimals < 1)
        return;
    const QByteArray exact = QByteArray::number(widthPoints, 'f', static_cast<int>(decimals));
    if (exact.size() == length)
        pdf.replace(from, length, exact);
}

} // namespace

TicketPdf renderTicketPdf(const TicketPageFormat &format, const TicketBlock &column)
{
    const double contentWidth = format.contentWidthPoints();
    if (!(contentWidth > 0))
        return TicketPdf::failed(QStringLiteral("a page %1 points wide leaves no room within its margins")
                                     .arg(format.widthPoints, 0, 'f', 2));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    const double unitsPerPoint = kResolution / 72.0;

    QString error;
    const std::optional<TicketLayout> layout =
        TicketLayout::lay(column, contentWidth, &writer, unitsPerPoint, &error);
    if (!layout)
        return TicketPdf::failed(error);

    const double height = std::ceil(layout->heightPoints() + 2 * format.marginPoints);
    const QPageSize pageSize(QSizeF(format.widthPoints, height), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
    if (!pageSize.isValid() || !writer.setPageSize(pageSize))
        return TicketPdf::failed(QStringLiteral("the PDF writer refused a page of %1 by %2 points")
                                     .arg(format.widthPoints, 0, 'f', 2)
                                     .arg(height, 0, 'f', 2));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);

    QPainter painter;
    if (!painter.begin(&writer))
        return TicketPdf::failed(QStringLiteral("the PDF document could not be started"));
    const double margin = format.marginPoints * unitsPerPoint;
    layout->paint(painter, QPointF(margin, margin));
    if (!painter.end())
        return TicketPdf::failed(QStringLiteral("the PDF document could not be finished"));
    buffer.close();

    TicketPdf pdf;
    pdf.bytes = bytes;
    pdf.format = format;
    pdf.column = std::make_shared<const TicketBlock>(column);
    writeExactWidth(pdf.bytes, format.widthPoints);
    return pdf;
}
