/*
 * A request carrying a branch id, whose answer may hold no shift.
 */
#pragma once

struct ShiftDialogRequest {
    using Result = std::optional<ShiftsStruct>;
    QString branchId;
};
