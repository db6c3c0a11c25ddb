/*
 * Declares the record for money put into or taken out of a cash register by hand. It names the
 * register, the payment method and the creator by Text values rather than embedding their records.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The sign of the amount carries the direction: 500 is an income and -200 an expense, with no
// separate type field. Cancellation is a flag of its own, so a canceled movement can still hold
// its amount, and the amount alone does not show whether the movement stands.
#define VELMORA_CASH_REGISTER_MOVEMENTS_STRUCT_FIELDS(F)                                                     \
    F(Text, cashRegisterMovementId, CashRegisterMovementId, "cash_register_movement_id")                     \
    F(Text, cashRegisterId, CashRegisterId, "cash_register_id")                                              \
    F(Text, paymentMethodId, PaymentMethodId, "payment_method_id")                                           \
    F(Int, cashRegisterMovementNumber, CashRegisterMovementNumber, "cash_register_movement_number")          \
    F(Text, createdBy, CreatedBy, "created_by")                                                              \
    F(Real, cashRegisterMovementAmount, CashRegisterMovementAmount, "cash_register_movement_amount")         \
    F(Bool, isCanceled, IsCanceled, "is_canceled")                                                           \
    F(Text, cashRegisterMovementComment, CashRegisterMovementComment, "cash_register_movement_comment")      \
    F(Text, createdAt, CreatedAt, "created_at")

// One row of CASH_REGISTER_MOVEMENTS: an income (positive) or expense (negative) by hand.
class CashRegisterMovementsStruct final : public BaseStruct
{
    VELMORA_RECORD(CashRegisterMovementsStruct, VELMORA_CASH_REGISTER_MOVEMENTS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(CashRegisterMovementsStruct)
};
