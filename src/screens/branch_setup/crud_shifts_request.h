#pragma once

#include "backend/schema/structs/shifts_struct.h"

#include <optional>

// Opens the shift dialog: a new shift of the current branch when `shift` is none, else that
// shift to change or delete.
struct CrudShiftsRequest {
    using Result = void;
    std::optional<ShiftsStruct> shift;
};
