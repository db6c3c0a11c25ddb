#pragma once

#include <QString>

// Opens one sector's table map over the whole window; with `isEditing` it is the editor of the
// sector's table layout, which saves each change as it is made.
struct TableMapFullscreenRequest {
    using Result = void;
    QString sectorId;
    bool isEditing = false;
};
