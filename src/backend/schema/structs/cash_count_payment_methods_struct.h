/*
 * Declares the record that splits a cash count by payment method. It refers to the count and to
 * the payment method by id only and embeds neither of them.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// One record has room for one payment method and one amount, so a count closed with two methods
// takes two records that share a cashCountId and differ in paymentMethodId.
#define VELMORA_CASH_COUNT_PAYMENT_METHODS_STRUCT_FIELDS(F)                                                  \
    F(Text, cashCountPaymentMethodId, CashCountPaymentMethodId, "cash_count_payment_method_id")              \
    F(Text, cashCountId, CashCountId, "cash_count_id")                                                       \
    F(Text, paymentMethodId, PaymentMethodId, "payment_method_id")                                           \
    F(Real, paymentMethodAmount, PaymentMethodAmount, "payment_method_amount")                               \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of CASH_COUNT_PAYMENT_METHODS; the closing form sends these by their map form.
class CashCountPaymentMethodsStruct final : public BaseStruct
{
    // The keys in the field list also matter when sending, since the closing form passes these
    // records on in their map form.
    VELMORA_RECORD(CashCountPaymentMethodsStruct, VELMORA_CASH_COUNT_PAYMENT_METHODS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(CashCountPaymentMethodsStruct)
};
