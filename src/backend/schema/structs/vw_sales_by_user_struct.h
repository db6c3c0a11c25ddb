/*
 * Declares the record that carries one seller's order count and amount, its fields listed once and
 * expanded by the record macros.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The identifier comes under the key created_by, not under a user key. Name and surname are
// separate texts, so a reader joins them.
#define VELMORA_VW_SALES_BY_USER_STRUCT_FIELDS(F)                                                            \
    F(Text, createdBy, CreatedBy, "created_by")                                                              \
    F(Text, userName, UserName, "user_name")                                                                 \
    F(Text, userSurname, UserSurname, "user_surname")                                                        \
    F(Int, orders, Orders, "orders")                                                                         \
    F(Real, total, Total, "total")

// Orders and amount of one user role; read only as an element of the metrics.
class VwSalesByUserStruct final : public BaseStruct
{
    VELMORA_RECORD(VwSalesByUserStruct, VELMORA_VW_SALES_BY_USER_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_MAP(VwSalesByUserStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwSalesByUserStruct)
};
