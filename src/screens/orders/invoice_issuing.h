#pragma once

#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/orders_struct.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class CvSession;
class QWidget;
class TicketPrintSink;

// The invoice of a paid order from the order screens: the invoice sheet over `window`, and once
// the invoice has been issued, its ticket printed through `sink` with the order's items read from
// the backend. A ticket that cannot be made or printed is reported for the support team and the
// user is told; the invoice stays issued. Gives the issued invoice, or none when the sheet closed
// without one. The task keeps `sink` until it has printed.
QCoro::Task<std::optional<ArgInvoicesStruct>> issueInvoiceAndPrint(CvSession &session, QWidget *window,
                                                                   OrdersStruct order,
                                                                   std::shared_ptr<TicketPrintSink> sink);

// The same, printing through the print dialog over `window`: what the window's order screens
// open for a paid order.
QCoro::Task<> issueInvoiceWithPrintDialog(CvSession &session, QWidget *window, OrdersStruct order);
