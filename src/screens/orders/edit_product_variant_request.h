#pragma once

#include "kit/util/busy_action.h"

#include <QPointer>
#include <QString>

class OrderDetailModel;

// The new sub-order panel of an order in a sheet of its own, with a model of its own;
// `onConfirmed` is awaited once the sub-order is created. `detail`, the order sheet's model
// beneath it, gives the order as last read: the panel checks its sums against the order's, and
// closes once the order reads as no longer open (paid, cancelled or closed meanwhile).
struct NewSubOrderRequest {
    using Result = void;
    QString orderId;
    CvAsyncAction onConfirmed;
    QPointer<OrderDetailModel> detail{};
};
