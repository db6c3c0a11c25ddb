#pragma once

#include "kit/util/busy_action.h"

#include <QString>

// The detail sheet of an order; `onChanged` is what its close buttons await first.
struct OrderDetailRequest {
    using Result = void;
    QString orderId;
    CvAsyncAction onChanged;
};
