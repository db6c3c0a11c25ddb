/*
 * Builds a list of ready-made dialog openers from what a signed-in AppSession holds. appDialogs
 * takes sectors, tables and other set-up rows from the application state's cache, and fetches an
 * open order, a paid order and a client over REST with the session's token. It packs them into
 * request objects, and each request is stored in a closure that hands it to the session's
 * ScreenRequests when called. Building the list opens no dialog; a test picks an entry and calls
 * its open function. The closures refer to the session's ScreenRequests, so the AppSession must
 * outlive the list.
 */
#pragma once

// The dialogs the window opens through its requests, each opened on a demo row of the seeded
// stand-in where it edits one, for the flow tests that walk them all (the widths, the wheel, the
// unsaved input, the text bounds). The demo owner is signed in; nothing is written.

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/schema/util/record_rows.h"
#include "flow_backend.h"
#include "kit/util/busy_action.h"
#include "kit/util/cv_money.h"
#include "screens/branch_setup/crud_branch_request.h"
#include "screens/branch_setup/crud_cash_register_request.h"
#include "screens/branch_setup/crud_payment_method_request.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/crud_shifts_request.h"
#include "screens/branch_setup/edit_table_request.h"
#include "screens/cash/crud_cash_count_request.h"
#include "screens/cash/crud_cash_register_movement_request.h"
#include "screens/clients/search_clients_request.h"
#include "screens/menu/menu_management_request.h"
#include "screens/orders/arg_invoice_request.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/discounts_request.h"
#include "screens/orders/edit_order_request.h"
#include "screens/orders/edit_product_variant_request.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/pay_order_request.h"
#include "screens/orders/table_map_fullscreen_request.h"
#include "screens/settings/config_printing_request.h"
#include "screens/settings/config_simple_order_request.h"
#include "screens/settings/crud_company_request.h"
#include "screens/settings/crud_loyalty_request.h"
#include "screens/users/crud_invited_user_request.h"
#include "screens/users/crud_roles_and_role_permissions_request.h"
#include "screens/users/user_info_request.h"
#include "session/screen_requests.h"
#include "support/app_session.h"

#include <QJsonArray>

#include <functional>
#include <optional>

namespace velmora::test {

// The demo company's first branch, "Casa central".
inline const QString kDemoBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");

// One dialog: its name in a test's report, the request that opens it, and how to open it (the
// request's task is let go, as the pages let it go).
struct AppDialog {
    // Tells entries apart where one request type serves both editing and creating, as with
    // "register" and "new register".
    QString name;
    // The request's type name as text. It is typed by hand beside each entry, so renaming a
    // request type means changing it here too.
    QString request;
    // Can be called more than once: the request it holds is const inside the closure and is not
    // used up by opening.
    std::function<void()> open;
};

// One demo row of a REST path and query, as the signed-in user reads it.
template <class Record> std::optional<Record> demoRow(AppSession &app, const QString &pathAndQuery)
{
    // Without a sign-in the token falls back to an empty string, and the read goes out with that
    // instead of stopping here.
    const QJsonArray rows =
        flows::readRows(app.session->auth().authenticationToken().value_or(QString()), pathAndQuery);
    // Takes the first row the backend returns. No rows gives nullopt, which the callers below turn
    // into a default-constructed record.
    return rows.isEmpty() ? std::nullopt : readRecord<Record>(rows.first());
}

// The demo branch's dining room.
inline SectorsStruct diningRoom(AppSession &app)
{
    // A branch can also have counter, delivery and simple sectors; the first sector in cache order
    // that is none of these is taken as the dining room.
    for (const SectorsStruct &sector : app.state().cacheManager().sectors())
        if (sector.branchId() == kDemoBranch && !sector.isCounter() && !sector.isDelivery() &&
            !sector.isSimple())
            return sector;
    // With no match the caller gets a default-constructed sector rather than an error, so the
    // requests built from it carry its default sector id.
    return SectorsStruct();
}

// Every dialog the pages open through a request, by name.
inline QList<AppDialog> appDialogs(AppSession &app)
{
    // Held by reference and captured that way by each closure, while the rows below are copied
    // into the requests.
    ScreenRequests &requests = app.session->requests();
    const CacheManagerStruct &cache = app.state().cacheManager();
    const SectorsStruct salon = diningRoom(app);
    // There is no break in the loop, so the last matching table in cache order is kept. With no
    // match the table stays default-constructed.
    TablesStruct table;
    for (const TablesStruct &each : cache.tables())
        if (each.sectorId() == salon.sectorId())
            table = each;
    // The shared start of both order queries: one row at most, from the demo branch. The callers
    // append their own filters, each starting with an ampersand.
    const QString orders = QStringLiteral("/ORDERS?select=*&limit=1&branch_id=eq.") + kDemoBranch;
    // An order that is neither closed nor cancelled, for the dialogs that edit, discount, split or
    // pay one. The query names no sort order, so which such order comes back is up to the backend.
    const OrdersStruct open =
        demoRow<OrdersStruct>(app, orders + QStringLiteral("&closing_at=is.null&order_is_canceled=eq.false"))
            .value_or(OrdersStruct());
    // The invoice entry works on an order that has its payment time set, so it gets a row of its
    // own instead of the open order.
    const OrdersStruct paid =
        demoRow<OrdersStruct>(app, orders + QStringLiteral("&paid_at=not.is.null")).value_or(OrdersStruct());
    // Not filtered by branch, unlike the orders: the first client the signed-in user can read will
    // do.
    const ClientsStruct client =
        demoRow<ClientsStruct>(app, QStringLiteral("/CLIENTS?select=*&limit=1")).value_or(ClientsStruct());
    // Stands in for the callbacks that some requests take. The co_return makes the lambda a
    // coroutine, so a dialog that awaits it gets a task that finishes at once.
    const CvAsyncAction nothing = []() -> QCoro::Task<> { co_return; };
    // Turns a request of any type into the plain function that AppDialog stores. The request is
    // copied into the closure because the temporaries in the list below are gone by the time it
    // runs. The trailing underscore keeps the name apart from the open order above.
    const auto open_ = [&requests](auto request) {
        return [&requests, request] { auto opening = requests.open(request); };
    };
    // value(0) gives a default-constructed record when a cached list is empty, so a missing demo
    // row does not stop the list from being built. Where a type appears twice, the entry without a
    // record is the creating form: "shift" passes the first cached shift, "new shift" passes none.
    // The payment entry likewise falls back to a default amount when the order's total cannot be
    // converted.
    return {
        {QStringLiteral("client information"), QStringLiteral("ClientInfoRequest"),
         open_(ClientInfoRequest{.client = client})},
        {QStringLiteral("client search"), QStringLiteral("SearchClientRequest"),
         open_(SearchClientRequest{})},
        {QStringLiteral("loyalty"), QStringLiteral("CrudLoyaltyRequest"), open_(CrudLoyaltyRequest{})},
        {QStringLiteral("company"), QStringLiteral("CrudCompanyRequest"), open_(CrudCompanyRequest{})},
        {QStringLiteral("simple-order settings"), QStringLiteral("ConfigSimpleOrderRequest"),
         open_(ConfigSimpleOrderRequest{})},
        {QStringLiteral("printing"), QStringLiteral("ConfigPrintingRequest"), open_(ConfigPrintingRequest{})},
        {QStringLiteral("new count"), QStringLiteral("CrudCashCountRequest"), open_(CrudCashCountRequest{})},
        {QStringLiteral("movement"), QStringLiteral("CrudCashRegisterMovementRequest"),
         open_(CrudCashRegisterMovementRequest{.onChanged = [](bool) -> QCoro::Task<> { co_return; }})},
        {QStringLiteral("invitation"), QStringLiteral("CrudInvitedUserRequest"),
         open_(CrudInvitedUserRequest{})},
        {QStringLiteral("menu"), QStringLiteral("MenuManagementRequest"),
         open_(MenuManagementRequest{.isEditing = true})},
        {QStringLiteral("register"), QStringLiteral("CrudCashRegisterRequest"),
         open_(CrudCashRegisterRequest{.cashRegister = cache.cashRegisters().value(0)})},
        {QStringLiteral("new register"), QStringLiteral("CrudCashRegisterRequest"),
         open_(CrudCashRegisterRequest{})},
        {QStringLiteral("branch"), QStringLiteral("CrudBranchRequest"),
         open_(CrudBranchRequest{.branch = cache.branches().value(0)})},
        {QStringLiteral("sector"), QStringLiteral("CrudSectorRequest"),
         open_(CrudSectorRequest{.sector = salon})},
        {QStringLiteral("table"), QStringLiteral("EditTableRequest"),
         open_(EditTableRequest{.table = table})},
        {QStringLiteral("shift"), QStringLiteral("CrudShiftsRequest"),
         open_(CrudShiftsRequest{.shift = cache.shifts().value(0)})},
        {QStringLiteral("new shift"), QStringLiteral("CrudShiftsRequest"), open_(CrudShiftsRequest{})},
        {QStringLiteral("payment method"), QStringLiteral("CrudPaymentMethodRequest"),
         open_(CrudPaymentMethodRequest{.paymentMethod = cache.paymentMethods().value(0)})},
        {QStringLiteral("role"), QStringLiteral("CrudRolesAndRolePermissionsRequest"),
         open_(CrudRolesAndRolePermissionsRequest{.role = cache.roles().value(0),
                                                  .rolePermissions = cache.rolePermissions().value(0)})},
        {QStringLiteral("user information"), QStringLiteral("UserInfoRequest"),
         open_(UserInfoRequest{.userId = app.session->currentUserUid()})},
        {QStringLiteral("order sheet"), QStringLiteral("OrderDetailRequest"),
         open_(OrderDetailRequest{.orderId = open.orderId(), .onChanged = {}})},
        {QStringLiteral("new order"), QStringLiteral("CreateOrderRequest"),
         open_(CreateOrderRequest{
             .sectorId = salon.sectorId(), .tableId = table.tableId(), .onDone = nothing})},
        {QStringLiteral("order edit"), QStringLiteral("EditOrderRequest"),
         open_(EditOrderRequest{.order = open})},
        {QStringLiteral("discounts"), QStringLiteral("DiscountsRequest"),
         open_(DiscountsRequest{.order = open})},
        {QStringLiteral("payment"), QStringLiteral("PayOrderRequest"),
         open_(PayOrderRequest{.orderId = open.orderId(),
                               .total = CvMoney::fromBackendNumber(open.total()).value_or(CvMoney()),
                               .sectorId = open.sectorId()})},
        {QStringLiteral("invoice"), QStringLiteral("IssueInvoiceRequest"),
         open_(IssueInvoiceRequest{.order = paid})},
        {QStringLiteral("new sub-order"), QStringLiteral("NewSubOrderRequest"),
         open_(NewSubOrderRequest{.orderId = open.orderId(), .onConfirmed = nothing})},
        {QStringLiteral("full-screen map"), QStringLiteral("TableMapFullscreenRequest"),
         open_(TableMapFullscreenRequest{.sectorId = salon.sectorId()})},
    };
}

} // namespace velmora::test
