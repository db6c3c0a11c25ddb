/*
 * Defines the record for the amount of one payment method within a cash count, along with its
 * conversion from a map.
 */
#include "cash_count_payment_methods_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(CashCountPaymentMethodsStruct, VELMORA_CASH_COUNT_PAYMENT_METHODS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(CashCountPaymentMethodsStruct,
                                     VELMORA_CASH_COUNT_PAYMENT_METHODS_STRUCT_FIELDS)
