/*
 * Gives the optional order screens default bodies that log what was asked for and finish at once,
 * so a sequence awaiting one carries on as if the screen had closed.
 */
#include "session/order_screens.h"

#include <QDebug>

namespace {

// An already finished task, for a function that returns a task without being a coroutine itself.
QCoro::Task<> nothing()
{
    co_return;
}

} // namespace

// The screens below came after the first implementations of this interface; one that does not
// draw them opens nothing.

QCoro::Task<> OrderScreens::newSimpleOrder(QString sectorId, CvAsyncAction onDone)
{
    // Nothing is created here, so the follow-up to a creation is not run.
    Q_UNUSED(onDone)
    qInfo() << "The simple-order dialog is not available for sector" << sectorId;
    co_return;
}

QCoro::Task<> OrderScreens::configureSimpleOrders()
{
    qInfo() << "The simple-order settings are not available";
    // Makes the function a coroutine; without it no task would be returned.
    co_return;
}

QCoro::Task<> OrderScreens::printArgTicket(OrdersStruct order, QList<SubOrderItemsStruct> items,
                                           ArgInvoicesStruct invoice)
{
    Q_UNUSED(items)
    Q_UNUSED(invoice)
    qInfo() << "The invoice ticket of order" << order.orderId() << "cannot be printed here";
    co_return;
}

QCoro::Task<> OrderScreens::printLoyaltyTicket(OrdersStruct order)
{
    qInfo() << "The loyalty ticket of order" << order.orderId() << "cannot be printed here";
    // This body has no co_return of its own, so it has to hand back a task made elsewhere.
    return nothing();
}

void OrderScreens::openAddress(QString address)
{
    qInfo() << "No browser to open" << address << "in";
}

void OrderScreens::openSettings()
{
    qInfo() << "No window to show the settings in";
}
