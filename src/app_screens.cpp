/*
 * Connects the request types that screens send through the session to the dialogs, browser calls
 * and ticket printers that answer them. registerScreens enters one handler per request type, a
 * small lambda that unpacks the request and returns the task of the work it starts;
 * registerTicketPrinting does the same for the tickets and asks for a sink per job. The handlers
 * that use the session and the window hold plain pointers to them, so both must exist whenever
 * such a request is answered. A requester needs to know just the request, not the widget behind
 * it.
 */
#include "app_screens.h"

#include "actions/error_actions.h"
#include "backend/app_settings.h"
#include "kit/print/cv_printing.h"
#include "kit/print/ticket_print_sink.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/branch_setup/crud_branch_request.h"
#include "screens/branch_setup/crud_branch_widget.h"
#include "screens/branch_setup/crud_cash_register_request.h"
#include "screens/branch_setup/crud_cash_register_widget.h"
#include "screens/branch_setup/crud_payment_method_request.h"
#include "screens/branch_setup/crud_payment_method_widget.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/crud_sector_widget.h"
#include "screens/branch_setup/crud_shifts_request.h"
#include "screens/branch_setup/crud_shifts_widget.h"
#include "screens/branch_setup/crud_table_widget.h"
#include "screens/branch_setup/edit_table_request.h"
#include "screens/cash/cash_count_details_request.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/crud_cash_count_request.h"
#include "screens/cash/crud_cash_count_widget.h"
#include "screens/cash/crud_cash_register_movement_request.h"
#include "screens/cash/crud_cash_register_movement_widget.h"
#include "screens/clients/client_info_widget.h"
#include "screens/clients/search_clients_request.h"
#include "screens/clients/search_clients_widget.h"
#include "screens/menu/menu_management_request.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/orders/arg_invoice_request.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/create_simple_order_request.h"
#include "screens/orders/create_simple_order_widget.h"
#include "screens/orders/discounts_request.h"
#include "screens/orders/discounts_widget.h"
#include "screens/orders/edit_order_request.h"
#include "screens/orders/edit_order_widget.h"
#include "screens/orders/edit_product_variant_request.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/invoice_issuing.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/pay_order_request.h"
#include "screens/orders/pay_order_widget.h"
#include "screens/orders/table_map_fullscreen_request.h"
#include "screens/orders/table_map_fullscreen_widget.h"
#include "screens/settings/config_printing_request.h"
#include "screens/settings/config_printing_widget.h"
#include "screens/settings/config_simple_order_request.h"
#include "screens/settings/config_simple_order_widget.h"
#include "screens/settings/crud_company_request.h"
#include "screens/settings/crud_company_widget.h"
#include "screens/settings/crud_loyalty_request.h"
#include "screens/settings/crud_loyalty_widget.h"
#include "screens/users/crud_invited_user_request.h"
#include "screens/users/crud_invited_user_widget.h"
#include "screens/users/crud_roles_and_role_permissions_request.h"
#include "screens/users/crud_roles_and_role_permissions_widget.h"
#include "screens/users/user_info_request.h"
#include "screens/users/user_info_widget.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/web_view_widget.h"
#include "ui/tickets/print_arg_ticket.h"
#include "ui/tickets/print_control_ticket.h"
#include "ui/tickets/print_loyalty_ticket.h"
#include "ui/tickets/ticket_requests.h"

#include <QPointer>

namespace {

// Shows a page of the manual in a shell dialog, or does nothing when the window is already gone.
// The address is the configured manualUrl with the path appended as it stands, so a separating
// slash has to come from one of the two: a base ending in "manual" and the path "orders" give
// "manualorders".
QCoro::Task<> showHelp(CvSession &session, QPointer<QWidget> window, QString path)
{
    if (window)
        co_await showShellDialog(
            window, new WebViewWidget(session.settings().value(QStringLiteral("manualUrl")) + path));
}

// Does its work without suspending; it is a coroutine just so that its handler can return a task
// like the others.
QCoro::Task<> openAddress(QString address)
{
    // A browser that does not open is not the user's concern here.
    (void)launchURL(address);
    co_return;
}

// A ticket's failure is reported for the support team and the user is told; printing does not
// wait for the report. The printer may answer after the session has gone: nothing is reported then.
TicketFailureReporter reporterFor(CvSession &session)
{
    // A QPointer turns null when the session is destroyed; a captured reference would dangle by
    // the time a late failure arrives.
    const QPointer<CvSession> alive(&session);
    return [alive](const QString &errorText, const QString &userMessage) {
        if (!alive)
            return;
        // The task is dropped at the end of this block without being awaited. A QCoro coroutine
        // goes on after its task object is destroyed, so that does not cut the report short, and
        // the reporter can stay an ordinary function.
        auto reporting = criticalError(*alive, errorText, true, userMessage);
    };
}

// The sink and the request are taken by value so that they live in the coroutine's frame until the
// printing has finished: the sink is passed on as a plain reference, and the shared pointer held
// here keeps it alive after the handler has returned.
QCoro::Task<> printControl(CvSession &session, std::shared_ptr<TicketPrintSink> sink,
                           PrintControlTicketRequest request)
{
    co_await printControlTicket(session.appState(), session.settings(), request.order, request.items, *sink,
                                reporterFor(session));
}

// Works as printControl does, with the invoice handed on beside the order and its items. All three
// are members of the request kept in the frame, so they last across the await.
QCoro::Task<> printArg(CvSession &session, std::shared_ptr<TicketPrintSink> sink,
                       PrintArgTicketRequest request)
{
    co_await printArgTicket(session.appState(), session.settings(), request.order, request.items,
                            request.invoice, *sink, reporterFor(session));
}

QCoro::Task<> printLoyalty(CvSession &session, std::shared_ptr<TicketPrintSink> sink,
                           PrintLoyaltyTicketRequest request)
{
    co_await printLoyaltyTicket(session.appState(), session.settings(), request.order, *sink,
                                reporterFor(session));
}

} // namespace

void registerScreens(CvSession &session, QWidget *window)
{
    ScreenRequests &requests = session.requests();
    // A pointer the handlers can copy: they run after this function has returned, so none of them
    // may capture its locals by reference.
    CvSession *s = &session;

    // The pattern of the openAndWait handlers below: the lambda is not a coroutine but passes on
    // the task that openAndWait returns, so its captures are needed only for the length of that
    // call. What the requester awaits is the dialog's own result.
    requests.handle<SearchClientRequest>(
        window, [s, window](SearchClientRequest) { return SearchClientsWidget::openAndWait(*s, window); });
    requests.handle<ClientInfoRequest>(window, [s, window](ClientInfoRequest request) {
        return ClientInfoWidget::openAndWait(*s, window, request.client);
    });
    requests.handle<CrudLoyaltyRequest>(
        window, [s, window](CrudLoyaltyRequest) { return CrudLoyaltyWidget::openAndWait(*s, window); });
    requests.handle<MenuManagementRequest>(window, [s, window](MenuManagementRequest request) {
        return MenuManagmentWidget::openAndWait(*s, window, request.isEditing);
    });
    requests.handle<EditOrderRequest>(window, [s, window](EditOrderRequest request) {
        return EditOrderWidget::openAndWait(*s, window, request.order);
    });
    requests.handle<DiscountsRequest>(window, [s, window](DiscountsRequest request) {
        return DiscountsWidget::openAndWait(*s, window, request.order);
    });
    // Takes the id, the total and the sector instead of an order, so the amount is the one the
    // requester had when it asked; nothing is looked up here.
    requests.handle<PayOrderRequest>(window, [s, window](PayOrderRequest request) {
        return PayOrderWidget::openAndWait(*s, window, request.orderId, request.total, request.sectorId);
    });
    requests.handle<IssueInvoiceRequest>(window, [s, window](IssueInvoiceRequest request) {
        return issueInvoiceWithPrintDialog(*s, window, request.order);
    });
    // onChanged belongs to the requester and is just passed through, so whatever it captures must
    // last as long as the dialog may call it.
    requests.handle<OrderDetailRequest>(window, [s, window](OrderDetailRequest request) {
        return OrderDetailWidget::openAndWait(*s, window, request.orderId, request.onChanged);
    });
    requests.handle<NewSubOrderRequest>(window, [s, window](NewSubOrderRequest request) {
        return EditProductVariantWidget::openAndWait(*s, window, request.orderId, request.onConfirmed,
                                                     request.detail);
    });
    requests.handle<CreateOrderRequest>(window, [s, window](CreateOrderRequest request) {
        return CreateOrderWidget::openAndWait(*s, window, request.sectorId, request.tableId, request.onDone);
    });
    // Has the shape of CreateOrderRequest without the table id: the dialog is opened for a sector
    // only.
    requests.handle<SimpleOrderRequest>(window, [s, window](SimpleOrderRequest request) {
        return CreateSimpleOrderWidget::openAndWait(*s, window, request.sectorId, request.onDone);
    });
    requests.handle<ConfigSimpleOrderRequest>(window, [s, window](ConfigSimpleOrderRequest) {
        return ConfigSimpleOrderWidget::openAndWait(*s, window);
    });
    requests.handle<CrudCompanyRequest>(
        window, [s, window](CrudCompanyRequest) { return CrudCompanyWidget::openAndWait(*s, window); });
    requests.handle<ConfigPrintingRequest>(
        window, [s, window](ConfigPrintingRequest) { return ConfigPrintingWidget::openAndWait(*s, window); });
    // The request is the lambda's own by-value parameter, so its role and permissions can be moved
    // on instead of copied; the handlers for branches, sectors, tables, shifts, payment methods
    // and user details do the same with their values.
    requests.handle<CrudRolesAndRolePermissionsRequest>(
        window, [s, window](CrudRolesAndRolePermissionsRequest request) {
            return CrudRolesAndRolePermissionsWidget::openAndWait(*s, window, std::move(request.role),
                                                                  std::move(request.rolePermissions));
        });
    requests.handle<CrudCashCountRequest>(
        window, [s, window](CrudCashCountRequest) { return CrudCashCountWidget::openAndWait(*s, window); });
    requests.handle<CrudCashRegisterMovementRequest>(
        window, [s, window](CrudCashRegisterMovementRequest request) {
            return CrudCashRegisterMovementWidget::openAndWait(*s, window, request.onChanged);
        });
    requests.handle<CrudCashRegisterRequest>(window, [s, window](CrudCashRegisterRequest request) {
        return CrudCashRegisterWidget::openAndWait(*s, window, request.cashRegister);
    });
    requests.handle<CashCountDetailsRequest>(window, [s, window](CashCountDetailsRequest request) {
        return CashCountDetailsWidget::openAndWait(*s, window, request.count);
    });
    requests.handle<CrudBranchRequest>(window, [s, window](CrudBranchRequest request) {
        return CrudBranchWidget::openAndWait(*s, window, std::move(request.branch));
    });
    requests.handle<CrudSectorRequest>(window, [s, window](CrudSectorRequest request) {
        return CrudSectorWidget::openAndWait(*s, window, std::move(request.sector));
    });
    requests.handle<TableMapFullscreenRequest>(window, [s, window](TableMapFullscreenRequest request) {
        return TableMapFullscrenWidget::openAndWait(*s, window, std::move(request.sectorId),
                                                    request.isEditing);
    });
    requests.handle<EditTableRequest>(window, [s, window](EditTableRequest request) {
        return CrudTableWidget::openAndWait(*s, window, std::move(request.table));
    });
    requests.handle<CrudShiftsRequest>(window, [s, window](CrudShiftsRequest request) {
        return CrudShiftsWidget::openAndWait(*s, window, std::move(request.shift));
    });
    requests.handle<CrudPaymentMethodRequest>(window, [s, window](CrudPaymentMethodRequest request) {
        return CrudPaymentMethodWidget::openAndWait(*s, window, std::move(request.paymentMethod));
    });
    requests.handle<UserInfoRequest>(window, [s, window](UserInfoRequest request) {
        return UserInfoWidget::openAndWait(*s, window, std::move(request.userId));
    });
    // Takes nothing from the request and opens with just the session and the window, so unlike
    // UserInfoRequest it cannot be pointed at an existing user.
    requests.handle<CrudInvitedUserRequest>(window, [s, window](CrudInvitedUserRequest) {
        return CrudInvitedUserWidget::openAndWait(*s, window);
    });
    requests.handle<HelpPageRequest>(window, [s, window](HelpPageRequest request) {
        return showHelp(*s, window, std::move(request.path));
    });
    requests.handle<OpenAddressRequest>(
        window, [](OpenAddressRequest request) { return openAddress(std::move(request.address)); });
    registerTicketPrinting(session, window);
}

// Registers the three ticket requests. makeSink decides where the tickets go: when given, it is
// called with the window for each ticket, and an empty one leaves them to the print dialog's sink.
// It is copied into the handlers through sinkFor, so the caller's own object need not outlive this
// call.
void registerTicketPrinting(CvSession &session, QWidget *window, TicketSinkMaker makeSink)
{
    ScreenRequests &requests = session.requests();
    CvSession *s = &session;
    // Each ticket gets a sink of its own, kept until it has printed.
    const auto sinkFor = [window, makeSink]() -> std::shared_ptr<TicketPrintSink> {
        if (makeSink)
            return makeSink(window);
        return CvPrinting::dialogSink(window);
    };
    // sinkFor runs inside the handler, once per request and not at registration, so two tickets
    // mean two calls of the maker. The shared pointer it returns passes into printControl's frame
    // and stays there until that ticket is done.
    requests.handle<PrintControlTicketRequest>(window, [s, sinkFor](PrintControlTicketRequest request) {
        return printControl(*s, sinkFor(), std::move(request));
    });
    requests.handle<PrintArgTicketRequest>(window, [s, sinkFor](PrintArgTicketRequest request) {
        return printArg(*s, sinkFor(), std::move(request));
    });
    requests.handle<PrintLoyaltyTicketRequest>(window, [s, sinkFor](PrintLoyaltyTicketRequest request) {
        return printLoyalty(*s, sinkFor(), std::move(request));
    });
}
