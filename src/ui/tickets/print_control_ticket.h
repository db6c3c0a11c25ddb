#pragma once

#include "kit/print/ticket_pdf.h"
#include "ui/tickets/ticket_frame.h"

#include <QCoroTask>
#include <QList>

class AppSettings;
class CvAppState;
class OrdersStruct;
class SubOrderItemsStruct;
class TicketPrintSink;

// The control ticket: the bill shown to the table before the invoice is made. The company's
// name, the date, sector, waiter and table, the items, the subtotal, the discounts and the
// total, and the request to check the order.
//
// Reads, when called, the ticket width preference, the current company and the cached sectors,
// user roles, users, tables, products and variants of `state`, and the product's web address of
// `settings`. The items are printed in the order given.
TicketPdf controlTicketPdf(const CvAppState &state, const AppSettings &settings, const OrdersStruct &order,
                           const QList<SubOrderItemsStruct> &items);

// Makes the control ticket and prints it through `sink`; ends when the sink is done or the
// failure has been handed to `reportFailure` (see printTicket). Changes no state. `state`,
// `settings` and `sink` must outlive the task; the caller awaits it.
QCoro::Task<> printControlTicket(const CvAppState &state, const AppSettings &settings, OrdersStruct order,
                                 QList<SubOrderItemsStruct> items, TicketPrintSink &sink,
                                 TicketFailureReporter reportFailure);
