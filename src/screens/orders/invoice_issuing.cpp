/*
 * Chains the invoice sheet, the read of the order's items and the printing of the ticket. Once the
 * sheet has given an invoice, every later way out returns it, whatever becomes of the ticket.
 */
#include "screens/orders/invoice_issuing.h"

#include "actions/error_actions.h"
#include "kit/print/cv_printing.h"
#include "screens/orders/arg_invoice_model.h"
#include "screens/orders/arg_invoice_widget.h"
#include "session/cv_session.h"
#include "ui/tickets/print_arg_ticket.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<std::optional<ArgInvoicesStruct>> issueInvoiceAndPrint(CvSession &session, QWidget *window,
                                                                   OrdersStruct order,
                                                                   std::shared_ptr<TicketPrintSink> sink)
{
    // The caller's window and the session may both go during an await, so they are watched from
    // the start and tested after each of the first two.
    QPointer<QWidget> guard(window);
    const QPointer<CvSession> alive(&session);
    const std::optional<ArgInvoicesStruct> invoice =
        co_await ArgInvoiceWidget::openAndWait(session, window, order.orderId());
    if (!invoice || !guard || !alive)
        co_return invoice;
    const std::optional<QList<SubOrderItemsStruct>> items =
        co_await ArgInvoiceModel::orderItems(session, order.orderId());
    if (!items || !guard || !alive)
        co_return invoice;
    // A failure is reported for the support team and the user is told; the printer does not wait.
    // The printing may end after the session has gone, which then hears of nothing.
    TicketFailureReporter report = [alive](const QString &errorText, const QString &userMessage) {
        if (alive)
            auto reporting = criticalError(*alive, errorText, true, userMessage);
    };
    // `*sink` is passed by reference; the shared pointer in this coroutine's frame keeps it valid
    // until the printing ends.
    co_await printArgTicket(session.appState(), session.settings(), order, *items, *invoice, *sink, report);
    co_return invoice;
}

QCoro::Task<> issueInvoiceWithPrintDialog(CvSession &session, QWidget *window, OrdersStruct order)
{
    // The sink is made while `window` is known to exist, before anything is awaited.
    std::shared_ptr<TicketPrintSink> sink = CvPrinting::dialogSink(window);
    co_await issueInvoiceAndPrint(session, window, std::move(order), std::move(sink));
}
