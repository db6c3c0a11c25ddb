/*
 * A request carrying a shift's id, answered by true or false.
 */
#pragma once

struct ShiftDeleteRequest {
    using Result = bool;
    QString shiftId;
};
