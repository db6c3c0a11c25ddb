#pragma once

#include "backend/schema/structs/branches_struct.h"

#include <optional>

// Opens the branch dialog: a new branch of the current company when `branch` is none, else that
// branch to change. A saved branch shows in the lists once the cache has been brought up to date.
struct CrudBranchRequest {
    using Result = void;
    std::optional<BranchesStruct> branch;
};
