/*
 * Generates the payment method record from the header's list; the three expansions share it, so
 * their fields cannot drift apart.
 */
#include "vw_orders_by_payment_methods_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(VwOrdersByPaymentMethodsStruct, VELMORA_VW_ORDERS_BY_PAYMENT_METHODS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_MAP(VwOrdersByPaymentMethodsStruct,
                               VELMORA_VW_ORDERS_BY_PAYMENT_METHODS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(VwOrdersByPaymentMethodsStruct,
                                            VELMORA_VW_ORDERS_BY_PAYMENT_METHODS_STRUCT_FIELDS)
