#pragma once

// Opens the dialog that opens a cash count on a register of the current branch; completes when
// it has closed, whether a count was opened or not.
struct CrudCashCountRequest {
    using Result = void;
};
