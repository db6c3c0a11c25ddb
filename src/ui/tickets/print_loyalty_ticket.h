#pragma once

#include "kit/print/ticket_pdf.h"
#include "ui/tickets/ticket_frame.h"

#include <QCoroTask>
#include <QString>

class AppSettings;
class CvAppState;
class OrdersStruct;
class TicketPrintSink;

// The address at which the customer adds the order's loyalty gift to their account:
// `productWebsiteUrl`, "/redeem?order_id=" and the order's id as it is.
QString loyaltyRedeemLink(const QString &productWebsiteUrl, const OrdersStruct &order);

// The loyalty ticket: the company's name, the payment date, the QR code of the redeem link and
// the minutes the customer has to redeem it. No items, no amounts.
//
// Reads, when called, the ticket width preference and the current company of `state`, and the
// product's web address of `settings`.
TicketPdf loyaltyTicketPdf(const CvAppState &state, const AppSettings &settings, const OrdersStruct &order);

// Makes the loyalty ticket and prints it through `sink`; ends when the sink is done or the
// failure has been handed to `reportFailure` (see printTicket). Changes no state. `state`,
// `settings` and `sink` must outlive the task; the caller awaits it.
QCoro::Task<> printLoyaltyTicket(const CvAppState &state, const AppSettings &settings, OrdersStruct order,
                                 TicketPrintSink &sink, TicketFailureReporter reportFailure);
