/*
 * A request carrying a shift's id, answered by a shift or none.
 */
#pragma once

struct ShiftMoveRequest final {
    using Result = std::optional<ShiftsStruct>;
    QString shiftId;
};
