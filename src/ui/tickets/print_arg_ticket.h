#pragma once

#include "kit/print/ticket_pdf.h"
#include "ui/tickets/ticket_frame.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

class AppSettings;
class ArgInvoicesStruct;
class CvAppState;
class OrdersStruct;
class SubOrderItemsStruct;
class TicketPrintSink;

// The tax authority's QR code of an electronic invoice (version 1 of its published form): compact
// JSON with the members ver, fecha, cuit, ptoVta, tipoCmp, nroCmp, importe, moneda, ctz,
// tipoDocRec, nroDocRec, tipoCodAut and codAut, in that order. Integers are exact plain digits
// (a CUIT or a CAE does not fit 32 bits), the amount is always written as a real (80.0), and
// fecha is the local date of the invoice, "yyyy-MM-dd", empty when the invoice has none.
QByteArray argInvoiceQrPayload(const ArgInvoicesStruct &invoice);

// What the QR code holds: `taxAuthorityQrUrl`, "/fe/qr/?p=" and the standard Base64 of the
// payload, "+", "/" and "=" left as they are.
QString argInvoiceQrText(const QString &taxAuthorityQrUrl, const ArgInvoicesStruct &invoice);

// The ticket of an order's electronic invoice: the issuer's tax data, the invoice's letter,
// number and date, the buyer's document, sector, waiter and table, the items, the subtotal of the
// order, its discounts, the VAT lines of the invoice, the invoice's total, the tax authority's QR
// code and the authorisation code (CAE) with its expiry.
//
// Reads, when called, the ticket width preference, the current company and branch and the
// cached lists of `state`, and the tax authority's and the product's web addresses of
// `settings`. A voucher or document type the ticket does not know prints "Error" in place of the
// letter or the document's name.
TicketPdf argTicketPdf(const CvAppState &state, const AppSettings &settings, const OrdersStruct &order,
                       const QList<SubOrderItemsStruct> &items, const ArgInvoicesStruct &invoice);

// Makes the invoice ticket and prints it through `sink`; ends when the sink is done or the
// failure has been handed to `reportFailure` (see printTicket). Changes no state. `state`,
// `settings` and `sink` must outlive the task; the caller awaits it.
QCoro::Task<> printArgTicket(const CvAppState &state, const AppSettings &settings, OrdersStruct order,
                             QList<SubOrderItemsStruct> items, ArgInvoicesStruct invoice,
                             TicketPrintSink &sink, TicketFailureReporter reportFailure);
