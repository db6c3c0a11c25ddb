#pragma once

// The simple-order settings dialog (this device's default cash register and payment method);
// completes when it has closed.
struct ConfigSimpleOrderRequest {
    using Result = void;
};
