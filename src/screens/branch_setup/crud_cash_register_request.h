#pragma once

#include "backend/schema/structs/cash_registers_struct.h"

#include <optional>

// Opens the cash register dialog: a new register of the current branch when `cashRegister` is
// none, else that register to rename or delete. The cached lists show the change.
struct CrudCashRegisterRequest {
    using Result = void;
    std::optional<CashRegistersStruct> cashRegister;
};
