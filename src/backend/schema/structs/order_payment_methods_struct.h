/*
 * Holds one payment line of an order: which order, which payment method and how much. Both parties
 * are kept by id, so details such as the method's name come from the PaymentMethodsStruct with the
 * same id. An order paid 30 one way and 20 another takes two records that share one order_id.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The quoted text names the field in the map form, so changing it also changes what is sent for a
// pending row.
#define VELMORA_ORDER_PAYMENT_METHODS_STRUCT_FIELDS(F)                                                       \
    F(Text, orderPaymentMethodsId, OrderPaymentMethodsId, "order_payment_methods_id")                        \
    F(Text, orderId, OrderId, "order_id")                                                                    \
    F(Text, paymentMethodId, PaymentMethodId, "payment_method_id")                                           \
    F(Real, orderPaymentMethodAmount, OrderPaymentMethodAmount, "order_payment_method_amount")               \
    F(Text, description, Description, "description")                                                         \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One payment of an order by one payment method (ORDER_PAYMENT_METHODS); pending payment rows
// are sent by their map form.
class OrderPaymentMethodsStruct final : public BaseStruct
{
    VELMORA_RECORD(OrderPaymentMethodsStruct, VELMORA_ORDER_PAYMENT_METHODS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(OrderPaymentMethodsStruct)
};
