#pragma once

#include "kit/util/busy_action.h"

#include <QString>

// The new sub-order panel of an order in a sheet of its own, with a model of its own;
// `onConfirmed` is awaited once the sub-order is created.
struct NewSubOrderRequest {
    using Result = void;
    QString orderId;
    CvAsyncAction onConfirmed;
};
