#pragma once

#include "backend/schema/structs/payment_methods_struct.h"

#include <optional>

// Opens the payment method dialog: a new method of the current company when `paymentMethod` is
// none, else that method to rename or delete.
struct CrudPaymentMethodRequest {
    using Result = void;
    std::optional<PaymentMethodsStruct> paymentMethod;
};
