#pragma once

#include "kit/util/cv_money.h"

#include <QString>

// The payment dialog of a closed order of `total` in sector `sectorId`.
struct PayOrderRequest {
    using Result = void;
    QString orderId;
    CvMoney total;
    QString sectorId;
};
