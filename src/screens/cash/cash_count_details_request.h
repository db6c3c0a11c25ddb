#pragma once

#include "backend/schema/structs/cash_counts_struct.h"

// Opens a cash count's details (and, for an open count, its closing form); completes when the
// dialog has closed for whatever reason.
struct CashCountDetailsRequest {
    using Result = void;
    CashCountsStruct count;
};
