#pragma once

#include "backend/schema/structs/tables_struct.h"

// The table dialog of the branch set-up: the table's number, or deleting it.
struct EditTableRequest {
    using Result = void;
    TablesStruct table;
};
