/*
 * Declares the record for one cash count of a register, from its opening to its closing. Opening
 * data, the amounts by the system, the amounts by the user and the closing data sit side by side
 * in one flat list. The list states no relation between them, so a change to one amount does not
 * carry over to the totals.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The income, egress and total fields come in two sets, one ending in System and one in User, and
// the keys follow the same pair of suffixes. totalSystem, totalUser and difference are ordinary
// Real fields like the rest: code that sets incomeUser has to set totalUser and difference too if
// they are to agree.
#define VELMORA_CASH_COUNTS_STRUCT_FIELDS(F)                                                                 \
    F(Text, cashCountId, CashCountId, "cash_count_id")                                                       \
    F(Text, cashRegisterId, CashRegisterId, "cash_register_id")                                              \
    F(Int, cashCountNumber, CashCountNumber, "cash_count_number")                                            \
    F(Text, createdBy, CreatedBy, "created_by")                                                              \
    F(Real, initialAmount, InitialAmount, "initial_amount")                                                  \
    F(Text, initialComment, InitialComment, "initial_comment")                                               \
    F(Real, incomeSystem, IncomeSystem, "income_system")                                                     \
    F(Real, egressSystem, EgressSystem, "egress_system")                                                     \
    F(Real, totalSystem, TotalSystem, "total_system")                                                        \
    F(Real, incomeUser, IncomeUser, "income_user")                                                           \
    F(Real, egressUser, EgressUser, "egress_user")                                                           \
    F(Real, totalUser, TotalUser, "total_user")                                                              \
    F(Real, difference, Difference, "difference")                                                            \
    F(Text, closedBy, ClosedBy, "closed_by")                                                                 \
    F(Text, finalComment, FinalComment, "final_comment")                                                     \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, closedAt, ClosedAt, "closed_at")

// One row of CASH_COUNTS.
class CashCountsStruct final : public BaseStruct
{
    // A count is no part of the persisted cache records, and only the plain map form is declared.
    VELMORA_RECORD(CashCountsStruct, VELMORA_CASH_COUNTS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(CashCountsStruct)
};
