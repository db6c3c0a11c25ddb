#pragma once

#include "kit/util/busy_action.h"

#include <QString>

// The dialog "Crear una orden" for a sector, at a table ("" for none); once it has created the
// order it opens the order's detail sheet, whose close buttons await `onDone`. Completes when
// the dialog, and the sheet it opened, have closed. `onDone` also reloads the opener when the
// creation is refused because another person took the table meanwhile.
struct CreateOrderRequest {
    using Result = void;
    QString sectorId;
    QString tableId;
    CvAsyncAction onDone;
};
