#include "printing/dialog_ticket_print_sink.h"

#include "kit/overlay_result.h"
#include "kit/print/ticket_block.h"
#include "kit/print/ticket_layout.h"
#include "kit/print/ticket_page_format.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The ticket is drawn on the printer as an image of its page. Receipt printers have about 200
// dots per inch; beyond 300 the image only grows.
constexpr double kMostDotsPerInch = 300.0;

QString loadError(QPdfDocument::Error error)
{
    return QStringLiteral("the ticket's PDF document could not be read (error %1)")
        .arg(static_cast<int>(error));
}

void setExactPage(QPrinter &printer, const QSizeF &points)
{
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Lays the content out with the printer's font metrics and makes the printer's page as wide as
// the paper and as long as the content; none when the content cannot be laid out.
std::optional<TicketLayout> layOnPrinter(const TicketPageFormat &format, const TicketBlock &column,
                                         QPrinter &printer, QString *error)
{
    const double contentWidth = format.contentWidthPoints();
    if (!(contentWidth > 0)) {
        *error = QStringLiteral("a page %1 points wide leaves no room within its margins")
                     .arg(format.widthPoints, 0, 'f', 2);
        return std::nullopt;
    }
    const double unitsPerPoint = printer.resolution() / 72.0;
    std::optional<TicketLayout> layout =
        TicketLayout::lay(column, contentWidth, &printer, unitsPerPoint, error);
    if (!layout)
        return std::nullopt;
    const double height = std::ceil(layout->heightPoints() + 2 * format.marginPoints);
    setExactPage(printer, QSizeF(format.widthPoints, height));
    return layout;
}

} // namespace

QString DialogTicketPrintSink::printColumn(const TicketPageFormat &format, const TicketBlock &column,
                                           QPrinter &printer)
{
    QString error;
    const std::optional<TicketLayout> layout = layOnPrinter(format, column, printer, &error);
    if (!layout)
        return error;
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("the printer could not be started");
    const double margin = format.marginPoints * printer.resolution() / 72.0;
    layout->paint(painter, QPointF(margin, margin));
    if (!painter.end())
        return QStringLiteral("the printer did not take the ticket");
    return QString();
}

QString DialogTicketPrintSink::printPdf(const QByteArray &pdf, QPrinter &printer)
{
    QByteArray data = pdf;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return loadError(document.error());

    const QSizeF points = document.pagePointSize(0);
    const double dpi = std::min(kMostDotsPerInch, static_cast<double>(printer.resolution()));
    const QSize pixels(static_cast<int>(std::ceil(points.width() * dpi / 72.0)),
                       static_cast<int>(std::ceil(points.height() * dpi / 72.0)));
    QImage page(pixels, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QImage rendered = document.render(0, pixels);
    if (rendered.isNull())
        return QStringLiteral("the ticket could not be drawn for the printer");
    {
        QPainter onWhite(&page);
        onWhite.drawImage(0, 0, rendered);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("the printer could not be started");
    const double scale = printer.resolution() / 72.0;
    painter.drawImage(QRectF(0, 0, points.width() * scale, points.height() * scale), page);
    if (!painter.end())
        return QStringLiteral("the printer did not take the ticket");
    return QString();
}

QCoro::Task<TicketPrintOutcome> DialogTicketPrintSink::print(QByteArray pdf)
{
    // Read the page size before the dialog opens, so that a document that cannot be read fails
    // without asking the user anything.
    QSizeF pagePoints;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
            co_return TicketPrintOutcome::failed(loadError(document.error()));
        pagePoints = document.pagePointSize(0);
    }

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setExactPage(*printer, pagePoints);
    if (!co_await askToPrint(*printer))
        co_return TicketPrintOutcome::cancelled();

    const QString error = printPdf(pdf, *printer);
    if (!error.isEmpty())
        co_return TicketPrintOutcome::failed(error);
    co_return TicketPrintOutcome::printed();
}

QCoro::Task<TicketPrintOutcome> DialogTicketPrintSink::printTicket(TicketPdf ticket)
{
    if (!ticket.column)
        co_return co_await print(std::move(ticket.bytes));

    // The page proposed in the dialog is the ticket's own; the content is laid out again once the
    // printer is chosen, since its resolution and fonts decide the length of the page.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QString error;
    if (!layOnPrinter(ticket.format, *ticket.column, *printer, &error))
        co_return TicketPrintOutcome::failed(error);
    if (!co_await askToPrint(*printer))
        co_return TicketPrintOutcome::cancelled();

    error = printColumn(ticket.format, *ticket.column, *printer);
    if (!error.isEmpty())
        co_return TicketPrintOutcome::failed(error);
    co_return TicketPrintOutcome::printed();
}

QCoro::Task<bool> DialogTicketPrintSink::askToPrint(QPrinter &printer)
{
    QWidget *window = m_parent ? m_parent->window() : nullptr;
    auto *dialog = new QPrintDialog(&printer, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer reaches this task even when the dialog goes with its window before it answers.
    OverlayResult result;
    result.take(dialog, &QDialog::finished, static_cast<int>(QDialog::Rejected));
    auto answer = qCoro(&result, &OverlayResult::ready);
    dialog->open();
    const QVariant code = co_await std::move(answer);
    co_return code.toInt() == QDialog::Accepted;
}
