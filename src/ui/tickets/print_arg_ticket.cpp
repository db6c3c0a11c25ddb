/*
 * Builds the printed ticket of an electronic invoice and hands it to the printer. Voucher, buyer
 * and QR code come from the invoice, the issuer's data from the current company and branch, and
 * staff, items, subtotal and discounts from the order and the cached lists. The blocks that need
 * cached records are made first, so a missing record gives a failed TicketPdf before the page is
 * laid out. The coroutine at the end passes the result, good or failed, to printTicket with the
 * failure reporter.
 */
#include "ui/tickets/print_arg_ticket.h"

#include "app_state.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "kit/util/ordered_json.h"
#include "ui/tickets/ticket_blocks.h"

namespace {

const QString kUserMessage = QStringLiteral("Hubo un problema al generar/imprimir la factura.");

// Must stay equal to the case in invoiceLetter that yields B, since the VAT lines are left out by
// this number and not by the letter.
constexpr qint64 kInvoiceB = 6;
// Compared with the invoice's alicuotaId. The caption "IVA 21%" is fixed text, so it fits this id
// alone.
constexpr qint64 kVat21 = 5;

// The QR payload carries the same number unconverted, so the fallback touches only the printed
// heading: 6 gives "Factura B", 3 gives "Factura Error".
QString invoiceLetter(qint64 voucherType)
{
    switch (voucherType) {
    case 1:
        return QStringLiteral("A");
    case 6:
        return QStringLiteral("B");
    case 11:
        return QStringLiteral("C");
    default:
        return QStringLiteral("Error");
    }
}

// Gives the caption that stands before the buyer's number: type 96 with number 12345678 prints
// "D.N.I: 12345678". Type 99 has its number printed after the caption too.
QString documentLabel(qint64 documentType)
{
    switch (documentType) {
    case 80:
        return QStringLiteral("C.U.I.T");
    case 86:
        return QStringLiteral("C.U.I.L");
    case 96:
        return QStringLiteral("D.N.I");
    case 99:
        return QStringLiteral("Consumidor Final");
    default:
        return QStringLiteral("Error");
    }
}

} // namespace

QByteArray argInvoiceQrPayload(const ArgInvoicesStruct &invoice)
{
    // The members come out in the order of these inserts, so moving a line changes the text inside
    // the code.
    OrderedJson payload = OrderedJson::object();
    payload.insert(QStringLiteral("ver"), qint64(1));
    payload.insert(
        QStringLiteral("fecha"),
        dateTimeFormat(QStringLiteral("yyyy-MM-dd"), stringToDateTimeLocal(invoice.fechaComprobante())));
    payload.insert(QStringLiteral("cuit"), invoice.cuit());
    payload.insert(QStringLiteral("ptoVta"), invoice.puntoVenta());
    payload.insert(QStringLiteral("tipoCmp"), invoice.tipoComprobante());
    payload.insert(QStringLiteral("nroCmp"), invoice.numeroComprobante());
    // The ticket's total line prints this same importeTotal, which keeps the code and the paper in
    // agreement.
    payload.insert(QStringLiteral("importe"), invoice.importeTotal());
    payload.insert(QStringLiteral("moneda"), QStringLiteral("PES"));
    payload.insert(QStringLiteral("ctz"), qint64(1));
    payload.insert(QStringLiteral("tipoDocRec"), invoice.tipoDocumentoComprador());
    payload.insert(QStringLiteral("nroDocRec"), invoice.numeroDocumentoComprador());
    payload.insert(QStringLiteral("tipoCodAut"), QStringLiteral("E"));
    payload.insert(QStringLiteral("codAut"), invoice.cae());
    return payload.toCompactJson();
}

QString argInvoiceQrText(const QString &taxAuthorityQrUrl, const ArgInvoicesStruct &invoice)
{
    // The path brings its own leading slash, so the configured address is expected to end without
    // one. The payload is bytes and the encoder is given text, hence the step through fromUtf8.
    return taxAuthorityQrUrl + QStringLiteral("/fe/qr/?p=") +
           base64EncodedText(QString::fromUtf8(argInvoiceQrPayload(invoice)));
}

TicketPdf argTicketPdf(const CvAppState &state, const AppSettings &settings, const OrdersStruct &order,
                       const QList<SubOrderItemsStruct> &items, const ArgInvoicesStruct &invoice)
{
    const CacheManagerStruct &cache = state.cacheManager();
    // Shared by both lookups below. Staff is resolved before the items, so when both lack a record
    // the staff's message is the one reported.
    QString failure;
    const std::optional<TicketBlock> staff = ticket::sectorWaiterTable(order, cache, &failure);
    if (!staff)
        return TicketPdf::failed(failure);
    const std::optional<TicketBlock> lines = ticket::itemLines(items, cache, &failure);
    if (!lines)
        return TicketPdf::failed(failure);

    // A copy, so the fields used further down do not depend on how long the accessor's result
    // lives.
    const CompaniesStruct company = state.currentCompany().company();
    TicketTextStyle name;
    name.size = 10;
    name.bold = true;
    TicketTextStyle small;
    small.size = 8;
    // This helper and the next hold `small` by reference, so they may be called only while this
    // function runs and must not be stored or returned.
    const auto smallText = [&small](const QString &text) { return TicketBlock::text(text, small); };
    const auto smallRow = [&small](const QString &label, const QString &amount) {
        return TicketBlock::row(
            {TicketBlock::text(label, small).expanded(), TicketBlock::text(amount, small)});
    };

    const TicketBlock voucher = TicketBlock::column({
        TicketBlock::row({
            TicketBlock::text(QStringLiteral("Factura ") + invoiceLetter(invoice.tipoComprobante()))
                .expanded(),
            TicketBlock::text(QString::number(invoice.puntoVenta()) + QStringLiteral("-") +
                                  QString::number(invoice.numeroComprobante()),
                              {}, TicketAlign::End)
                .expanded(),
        }),
        ticket::dateLine(invoice.fechaComprobante()),
    });
    const TicketBlock buyer = TicketBlock::column({
        TicketBlock::text(QStringLiteral("Cliente:")),
        TicketBlock::text(documentLabel(invoice.tipoDocumentoComprador()) + QStringLiteral(": ") +
                          QString::number(invoice.numeroDocumentoComprador())),
    });

    // A list, because the discounts and the VAT lines are optional. The order of the pushes is the
    // order on paper, with the total last.
    std::vector<TicketBlock> closing;
    if (std::optional<TicketBlock> discounts = ticket::discounts(order))
        closing.push_back(std::move(*discounts));
    // An invoice B shows the price with the VAT in it, so only A and C break it out.
    if (invoice.alicuotaId() == kVat21 && invoice.tipoComprobante() != kInvoiceB) {
        // Rate id 5 with voucher type 1 adds these two rows; rate id 5 with type 6 adds neither,
        // nor does a different rate id with any type.
        closing.push_back(
            smallRow(QStringLiteral("Neto sin IVA"), CvMoney::displayTextOf(invoice.importeNeto())));
        closing.push_back(smallRow(QStringLiteral("IVA 21%"), CvMoney::displayTextOf(invoice.importeIva())));
    }
    closing.push_back(ticket::totalLine(invoice.importeTotal()));

    const TicketBlock authorisation = TicketBlock::column({
        TicketBlock::qr(argInvoiceQrText(settings.value(QStringLiteral("taxAuthorityQrUrl")), invoice), 75,
                        75),
        TicketBlock::space(6),
        smallText(QStringLiteral("CAE: ") + QString::number(invoice.cae())),
        smallText(QStringLiteral("CAE Vencimiento: ") + invoice.caeFechaVencimiento()),
    });

    // Rewritten with the day first for print, unlike the CAE expiry above, which is printed just
    // as the invoice holds it.
    const QString startOfActivities =
        dateTimeFormat(QStringLiteral("dd/MM/yyyy"), stringToDateTimeLocal(company.startOfActivities()));
    // `staff` and `lines` were tested at the top, so they can be dereferenced here without another
    // check. `closing` is moved into its column and must not be used afterwards.
    const TicketBlock column = TicketBlock::column({
        TicketBlock::text(company.companyName(), name),
        smallText(company.legalName()),
        smallText(QStringLiteral("C.U.I.T: ") + company.taxIdentification()),
        smallText(QStringLiteral("Ingresos Brutos: ") + company.grossIncomeNumber()),
        smallText(company.taxSituation()),
        smallText(QStringLiteral("Inicio de Actividades: ") + startOfActivities),
        smallText(QStringLiteral("Domicilio: ") + state.currentCompany().branch().address()),
        TicketBlock::rule(),
        voucher,
        TicketBlock::rule(),
        buyer,
        TicketBlock::rule(),
        *staff,
        TicketBlock::rule(),
        *lines,
        ticket::subtotalLine(order.orderSubtotal()),
        TicketBlock::rule(),
        TicketBlock::column(std::move(closing), TicketAlign::Start),
        TicketBlock::rule(),
        authorisation,
        TicketBlock::space(6),
        ticket::footer(settings),
    });
    return renderTicketPdf(ticket::pageFormat(state.userPreferences()), column);
}

QCoro::Task<> printArgTicket(const CvAppState &state, const AppSettings &settings, OrdersStruct order,
                             QList<SubOrderItemsStruct> items, ArgInvoicesStruct invoice,
                             TicketPrintSink &sink, TicketFailureReporter reportFailure)
{
    // A QCoro task starts running at the call, so `state` and `settings` are read here before the
    // first suspension. The order, items and invoice are taken by value, so the coroutine keeps
    // its own copies while printing is pending.
    TicketPdf pdf = argTicketPdf(state, settings, order, items, invoice);
    // A failed TicketPdf takes the same way as a good one, which leaves the reporting to
    // printTicket. `pdf` and `reportFailure` are moved from and must not be read after this.
    QCoro::Task<> printing = printTicket(std::move(pdf), sink, std::move(reportFailure), order, kUserMessage);
    co_await std::move(printing);
}
