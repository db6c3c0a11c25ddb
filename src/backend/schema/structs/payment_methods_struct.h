/*
 * Describes a way to pay that a company offers, with flags that tell code how to treat it.
 * Payments refer to it by payment_method_id, and the name and flags are kept here, not copied into
 * OrderPaymentMethodsStruct.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The four flags are independent entries: the list lets a record be default but not active, or
// cash but not change. Code that needs a usable default must therefore test both isDefault and
// isActive. Nor does the list limit a company to one default.
#define VELMORA_PAYMENT_METHODS_STRUCT_FIELDS(F)                                                             \
    F(Text, paymentMethodId, PaymentMethodId, "payment_method_id")                                           \
    F(Text, companyId, CompanyId, "company_id")                                                              \
    F(Text, paymentMethodName, PaymentMethodName, "payment_method_name")                                     \
    F(Text, description, Description, "description")                                                         \
    F(Bool, isActive, IsActive, "is_active")                                                                 \
    F(Bool, isDefault, IsDefault, "is_default")                                                              \
    F(Bool, isChange, IsChange, "is_change")                                                                 \
    F(Bool, isCash, IsCash, "is_cash")                                                                       \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of PAYMENT_METHODS.
class PaymentMethodsStruct final : public BaseStruct
{
    VELMORA_RECORD(PaymentMethodsStruct, VELMORA_PAYMENT_METHODS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(PaymentMethodsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(PaymentMethodsStruct)
};
