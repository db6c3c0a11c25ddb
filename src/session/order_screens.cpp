#include "session/order_screens.h"

#include <QDebug>

// The screens below came after the first implementations of this interface; one that does not
// draw them opens nothing.

QCoro::Task<> OrderScreens::createSimpleOrder(QString, CvAsyncAction)
{
    qInfo() << "The simple-order dialog is not available";
    co_return;
}

QCoro::Task<> OrderScreens::configureSimpleOrders()
{
    qInfo() << "The simple-order settings are not available";
    co_return;
}

QCoro::Task<> OrderScreens::printArgTicket(OrdersStruct, QList<SubOrderItemsStruct>, ArgInvoicesStruct)
{
    qInfo() << "The invoice ticket cannot be printed here";
    co_return;
}

QCoro::Task<> OrderScreens::printLoyaltyTicket(OrdersStruct)
{
    qInfo() << "The loyalty ticket cannot be printed here";
    co_return;
}

void OrderScreens::openAddress(QString)
{
    qInfo() << "No browser to open an address in";
}

void OrderScreens::openSettings()
{
    qInfo() << "No window to show the settings in";
}
