/*
 * Opens the dialogs, sheets and tickets that the order views ask for, on one session and over one
 * window. Some screens come from m_providers: an entry that is set is called, and for an unset one
 * either a built-in dialog takes over or the request is only logged. The dialog methods are
 * coroutines that finish when the awaited screen does, so a caller can go on with its own work
 * after them. The three ticket methods share one pattern: make a sink, build a failure reporter,
 * then await the print.
 */
#include "orders/widget_order_screens.h"

#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/app_settings.h"
#include "components/search_clients_widget.h"
#include "corvane/print/dialog_ticket_print_sink.h"
#include "corvane/router/cv_router.h"
#include "corvane/ui_util/corvane_ui_util.h"
#include "custom_code/actions/print_arg_ticket.h"
#include "custom_code/actions/print_control_ticket.h"
#include "custom_code/actions/print_loyalty_ticket.h"
#include "custom_dialogs/menu_managment_widget.h"
#include "my_app.h"
#include "orders/create_order_widget.h"
#include "orders/create_simple_order_widget.h"
#include "orders/discounts_widget.h"
#include "orders/edit_order_widget.h"
#include "orders/edit_product_variant_widget.h"
#include "orders/order_detail_widget.h"
#include "orders/pay_order_widget.h"
#include "session/cv_session.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/web_view_widget.h"

#include <QDebug>

WidgetOrderScreens::WidgetOrderScreens(QWidget *window, CvSession &session)
    : m_window(window), m_session(session)
{
}

WidgetOrderScreens::~WidgetOrderScreens() = default;

QCoro::Task<std::optional<ClientsStruct>> WidgetOrderScreens::searchClient()
{
    // Without a window there is nothing to open the search over, and the caller gets an empty
    // optional.
    if (!m_window)
        co_return std::nullopt;
    co_return co_await SearchClientsWidget::pick(m_session, m_window);
}

QCoro::Task<> WidgetOrderScreens::showClientInfo(ClientsStruct client)
{
    // There is no built-in dialog to fall back on here. The user sees nothing, and the log line
    // does not tell a missing window from an unset provider.
    if (!m_window || !m_providers.showClientInfo) {
        qInfo() << "The client information dialog is not available";
        co_return;
    }
    co_await m_providers.showClientInfo(m_session, m_window, client);
}

QCoro::Task<std::optional<ProductVariantsStruct>> WidgetOrderScreens::pickProductVariant()
{
    if (!m_window)
        co_return std::nullopt;
    // The menu dialog in picker mode: a press on a sellable line closes it with that variant.
    co_return co_await MenuManagmentWidget::open(m_session, m_window, false);
}

// The order is taken by value, so the copy lives in the coroutine for as long as the dialog is
// open, whatever the caller does with its own.
QCoro::Task<> WidgetOrderScreens::editOrder(OrdersStruct order)
{
    if (m_window)
        co_await EditOrderWidget::openAndWait(m_session, m_window, order);
}

QCoro::Task<> WidgetOrderScreens::editDiscounts(OrdersStruct order)
{
    if (!m_window)
        co_return;
    // A provider that is set replaces the built-in dialog completely.
    if (m_providers.editDiscounts)
        co_await m_providers.editDiscounts(m_session, m_window, order);
    else
        co_await DiscountsWidget::openAndWait(m_session, m_window, order);
}

// The total is also passed by value: the built-in dialog keeps showing the figure it was opened
// with, even if the order changes meanwhile.
QCoro::Task<> WidgetOrderScreens::payOrder(QString orderId, CvMoney total, QString sectorId)
{
    if (!m_window)
        co_return;
    if (m_providers.payOrder)
        co_await m_providers.payOrder(m_session, m_window, orderId, total, sectorId);
    else
        co_await PayOrderWidget::openAndWait(m_session, m_window, orderId, total, sectorId);
}

QCoro::Task<> WidgetOrderScreens::issueInvoice(OrdersStruct order)
{
    if (!m_window || !m_providers.issueInvoice) {
        qInfo() << "The invoice sheet is not available";
        co_return;
    }
    co_await m_providers.issueInvoice(m_session, m_window, order);
}

// The caller owns the sink and has to keep it until its print is over.
std::unique_ptr<TicketPrintSink> WidgetOrderScreens::makePrintSink() const
{
    if (m_providers.printSink)
        return m_providers.printSink(m_window);
    return std::make_unique<DialogTicketPrintSink>(m_window);
}

QCoro::Task<> WidgetOrderScreens::printControlTicket(OrdersStruct order, QList<SubOrderItemsStruct> items)
{
    // The print gets the sink by reference, so this local must live until the await below has
    // finished.
    const std::unique_ptr<TicketPrintSink> sink = makePrintSink();
    // The reporter captures the session and not this object, so a report does not need this object
    // to be there still.
    CvSession &session = m_session;
    // A failure is reported for the support team and the user is told; the printer does not wait.
    TicketFailureReporter report = [&session](const QString &errorText, const QString &userMessage) {
        // The task is kept in a local and not awaited. A QCoro task starts at once and runs on
        // after its handle is gone, so the report is not cut short when the lambda returns.
        auto reporting = criticalError(session, errorText, true, userMessage);
    };
    // The leading :: selects the free function; without it the name would find this method.
    co_await ::printControlTicket(session.appState(), session.settings(), order, items, *sink, report);
}

// The callback is only passed on to the dialog. Without a window it is dropped uncalled, so a
// caller must not rely on it for work that has to happen. The same holds for the callbacks of
// openNewSubOrder(), newSimpleOrder() and createOrder().
QCoro::Task<> WidgetOrderScreens::openOrderDetail(QString orderId, CvAsyncAction onChanged)
{
    if (m_window)
        co_await OrderDetailWidget::openAndWait(m_session, m_window, orderId, onChanged);
}

QCoro::Task<> WidgetOrderScreens::openNewSubOrder(QString orderId, CvAsyncAction onConfirmed)
{
    if (m_window)
        co_await EditProductVariantWidget::openSheet(m_session, m_window, orderId, onConfirmed);
}

QCoro::Task<> WidgetOrderScreens::openHelp(QString path)
{
    // The path is added directly to the setting, with no slash put between them; where one is
    // needed, either the setting or the path has to bring it.
    if (m_window)
        co_await showShellDialog(
            m_window, new WebViewWidget(m_session.settings().value(QStringLiteral("manualUrl")) + path));
}

QCoro::Task<> WidgetOrderScreens::newSimpleOrder(QString sectorId, CvAsyncAction onDone)
{
    if (m_window)
        co_await CreateSimpleOrderWidget::openAndWait(m_session, m_window, sectorId, onDone);
}

QCoro::Task<> WidgetOrderScreens::configureSimpleOrders()
{
    // These settings open only through a provider; otherwise the method finishes at once, as it
    // would after a closed dialog.
    if (!m_window || !m_providers.configureSimpleOrders) {
        qInfo() << "The simple-order settings are not available";
        co_return;
    }
    co_await m_providers.configureSimpleOrders(m_session, m_window);
}

QCoro::Task<> WidgetOrderScreens::printArgTicket(OrdersStruct order, QList<SubOrderItemsStruct> items,
                                                 ArgInvoicesStruct invoice)
{
    const std::unique_ptr<TicketPrintSink> sink = makePrintSink();
    CvSession &session = m_session;
    // Reports like the one in printControlTicket(): by way of the session alone and without
    // holding up the print.
    TicketFailureReporter report = [&session](const QString &errorText, const QString &userMessage) {
        auto reporting = criticalError(session, errorText, true, userMessage);
    };
    co_await ::printArgTicket(session.appState(), session.settings(), order, items, invoice, *sink, report);
}

QCoro::Task<> WidgetOrderScreens::printLoyaltyTicket(OrdersStruct order)
{
    // This ticket is printed from the order alone, with no item list; the sink is again held here
    // until the print ends.
    const std::unique_ptr<TicketPrintSink> sink = makePrintSink();
    CvSession &session = m_session;
    TicketFailureReporter report = [&session](const QString &errorText, const QString &userMessage) {
        auto reporting = criticalError(session, errorText, true, userMessage);
    };
    co_await ::printLoyaltyTicket(session.appState(), session.settings(), order, *sink, report);
}

void WidgetOrderScreens::openAddress(QString address)
{
    // A browser that does not open is not the user's concern here.
    (void)launchURL(address);
}

void WidgetOrderScreens::openSettings()
{
    // MyApp::of() finds the application window both when it is a window of its own and when it
    // sits inside the first window. If there is none, or it has no router, the request is dropped
    // silently.
    if (MyApp *app = MyApp::of(m_window))
        if (CvRouter *router = app->router())
            router->go(QStringLiteral("/settings"));
}

QCoro::Task<> WidgetOrderScreens::createOrder(QString sectorId, QString tableId, CvAsyncAction onDone)
{
    if (m_window)
        co_await CreateOrderWidget::openAndWait(m_session, m_window, sectorId, tableId, onDone);
}

QCoro::Task<> WidgetOrderScreens::editTable(TablesStruct table)
{
    // The table dialog also depends on a provider, with no built-in one in its place.
    if (!m_window || !m_providers.editTable) {
        qInfo() << "The table dialog is not available";
        co_return;
    }
    co_await m_providers.editTable(m_session, m_window, table);
}
