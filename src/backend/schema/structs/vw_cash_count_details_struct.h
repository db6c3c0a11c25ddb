/*
 * Turns one money line of a cash count into a record class by expanding a single list of fields.
 * cashCountBreakdown reads these rows and sums them per payment method and movement type.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Each entry holds the value kind, the member name, its capitalised form and the column key. The
// sign of amount matters to the breakdown: above 0 is income, below 0 an expense.
#define VELMORA_VW_CASH_COUNT_DETAILS_STRUCT_FIELDS(F)                                                       \
    F(Text, movementType, MovementType, "movement_type")                                                     \
    F(Text, orderPaymentMethodsId, OrderPaymentMethodsId, "order_payment_methods_id")                        \
    F(Text, orderId, OrderId, "order_id")                                                                    \
    F(Text, paymentMethodId, PaymentMethodId, "payment_method_id")                                           \
    F(Text, paymentMethodName, PaymentMethodName, "payment_method_name")                                     \
    F(Real, amount, Amount, "amount")                                                                        \
    F(Text, cashCountId, CashCountId, "cash_count_id")

// One money line of a cash count (vw_cash_count_details).
class VwCashCountDetailsStruct final : public BaseStruct
{
    VELMORA_RECORD(VwCashCountDetailsStruct, VELMORA_VW_CASH_COUNT_DETAILS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(VwCashCountDetailsStruct)
};
