#pragma once

#include "backend/schema/structs/sectors_struct.h"

#include <optional>

// Opens the sector dialog: a new sector of the current branch when `sector` is none, else that
// sector to change or delete, with the way into its table map.
struct CrudSectorRequest {
    using Result = void;
    std::optional<SectorsStruct> sector;
};
