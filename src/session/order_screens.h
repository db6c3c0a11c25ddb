#pragma once

#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/clients_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "corvane/util/busy_action.h"
#include "corvane/util/cv_money.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The screens that the order sequences open: sheets and dialogs of their own and of their
// neighbours. Like the prompts, the application's implementation draws them over its window and
// a test answers them itself, so the sequences run without widgets. Each completes when its
// screen has closed.
class OrderScreens
{
public:
    virtual ~OrderScreens() = default;

    // The client search sheet: the tapped client, or none when it was closed otherwise.
    virtual QCoro::Task<std::optional<ClientsStruct>> searchClient() = 0;
    // The client information dialog.
    virtual QCoro::Task<> showClientInfo(ClientsStruct client) = 0;
    // The menu in picker mode: the picked variant from the cached menu, or none.
    virtual QCoro::Task<std::optional<ProductVariantsStruct>> pickProductVariant() = 0;
    // The comment and cutlery editor of an order.
    virtual QCoro::Task<> editOrder(OrdersStruct order) = 0;
    // The discounts dialog of a closed order.
    virtual QCoro::Task<> editDiscounts(OrdersStruct order) = 0;
    // The payment dialog of a closed order.
    virtual QCoro::Task<> payOrder(QString orderId, CvMoney total, QString sectorId) = 0;
    // The invoice sheet of a paid order; completes when it has closed, issued or not.
    virtual QCoro::Task<> issueInvoice(OrdersStruct order) = 0;
    // The control ticket of the order with the given item rows, through the print dialog. Its
    // failures are reported inside; the caller is never told.
    virtual QCoro::Task<> printControlTicket(OrdersStruct order, QList<SubOrderItemsStruct> items) = 0;
    // The detail sheet of an order; `onChanged` is what its close buttons await first.
    virtual QCoro::Task<> openOrderDetail(QString orderId, CvAsyncAction onChanged) = 0;
    // The new sub-order panel in a sheet of its own, with a model of its own.
    virtual QCoro::Task<> openNewSubOrder(QString orderId, CvAsyncAction onConfirmed) = 0;
    // A page of the user manual: the manual's address followed by `path`.
    virtual QCoro::Task<> openHelp(QString path) = 0;

    // The simple-order dialog for the branch's simple sector; `onDone` is awaited after a
    // creation, before it closes.
    virtual QCoro::Task<> newSimpleOrder(QString sectorId, CvAsyncAction onDone);
    // The simple-order settings dialog (the default cash register and payment method of this
    // device); completes when it has closed.
    virtual QCoro::Task<> configureSimpleOrders();
    // The electronic-invoice ticket and the loyalty ticket, through the print dialog. Their
    // failures are reported inside; the caller is never told.
    virtual QCoro::Task<> printArgTicket(OrdersStruct order, QList<SubOrderItemsStruct> items,
                                         ArgInvoicesStruct invoice);
    virtual QCoro::Task<> printLoyaltyTicket(OrdersStruct order);
    // An address in the browser; a failure to open it is not reported.
    virtual void openAddress(QString address);
    // The settings page, in place of the current location.
    virtual void openSettings();
    // By default the two below open nothing, so that a test's screens need not answer them.
    // The dialog "Crear una orden" for a sector, at a table ("" for none); once it has created
    // the order it opens the order's detail sheet, whose close buttons await `onDone`. Completes
    // when the dialog, and the sheet it opened, have closed.
    virtual QCoro::Task<> createOrder(QString sectorId, QString tableId, CvAsyncAction onDone)
    {
        Q_UNUSED(sectorId)
        Q_UNUSED(tableId)
        Q_UNUSED(onDone)
        co_return;
    }
    // The table dialog of the branch set-up: the table's number, or deleting it.
    virtual QCoro::Task<> editTable(TablesStruct table)
    {
        Q_UNUSED(table)
        co_return;
    }

protected:
    OrderScreens() = default;
    OrderScreens(const OrderScreens &) = default;
    OrderScreens &operator=(const OrderScreens &) = default;
};
