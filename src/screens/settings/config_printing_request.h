#pragma once

// The dialog that sets this device's ticket paper width and prints a test ticket; completes when
// it has closed.
struct ConfigPrintingRequest {
    using Result = void;
};
