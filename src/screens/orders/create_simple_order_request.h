#pragma once

#include "kit/util/busy_action.h"

#include <QString>

// The simple-order dialog for the branch's simple sector; `onDone` is awaited after a creation,
// before it closes.
struct SimpleOrderRequest {
    using Result = void;
    QString sectorId;
    CvAsyncAction onDone;
};
