#pragma once

#include "backend/schema/structs/product_variants_struct.h"

#include <optional>

// The menu catalogue: kept (`isEditing`) or, in picker mode, giving the variant whose sellable
// line was pressed; none when it closed without a pick.
struct MenuManagementRequest {
    using Result = std::optional<ProductVariantsStruct>;
    bool isEditing = false;
};
