/*
 * Declares the record for one payment method's share of the orders, built from a single field list
 * that the .cpp expands again.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The percentage is a received value, not worked out here from orders or total. The method's
// identifier and name use the same keys as in the cash count details.
#define VELMORA_VW_ORDERS_BY_PAYMENT_METHODS_STRUCT_FIELDS(F)                                                \
    F(Text, paymentMethodId, PaymentMethodId, "payment_method_id")                                           \
    F(Text, paymentMethodName, PaymentMethodName, "payment_method_name")                                     \
    F(Int, orders, Orders, "orders")                                                                         \
    F(Real, percentage, Percentage, "percentage")                                                            \
    F(Real, total, Total, "total")

// Orders paid with one payment method; read only as an element of the metrics.
class VwOrdersByPaymentMethodsStruct final : public BaseStruct
{
    VELMORA_RECORD(VwOrdersByPaymentMethodsStruct, VELMORA_VW_ORDERS_BY_PAYMENT_METHODS_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_MAP(VwOrdersByPaymentMethodsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwOrdersByPaymentMethodsStruct)
};
