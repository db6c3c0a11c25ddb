#pragma once

#include <QCoroTask>

#include <functional>

// Opens the dialog that records an income or an expense in a register of the current branch.
// `onChanged` runs with true once a movement was saved, before the dialog closes.
struct CrudCashRegisterMovementRequest {
    using Result = void;
    std::function<QCoro::Task<>(bool)> onChanged;
};
