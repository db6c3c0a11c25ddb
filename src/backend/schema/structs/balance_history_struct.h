/*
 * Declares the record for one loyalty ledger entry out of a single field list. The class body
 * expands the list to declare the record, and the matching source file hands the same list to its
 * definition macros, so a field is added or removed in one place and both sides stay in step.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Each entry passes F the field's kind, its member name, the capitalised form of that name and its
// string key. The member concept_ ends in an underscore because concept is a keyword since C++20;
// its key is still plain "concept".
#define VELMORA_BALANCE_HISTORY_STRUCT_FIELDS(F)                                                             \
    F(Text, balanceHistoryId, BalanceHistoryId, "balance_history_id")                                        \
    F(Text, clientId, ClientId, "client_id")                                                                 \
    F(Text, orderId, OrderId, "order_id")                                                                    \
    F(Text, companyId, CompanyId, "company_id")                                                              \
    F(Real, amount, Amount, "amount")                                                                        \
    F(Text, detail, Detail, "detail")                                                                        \
    F(Real, balance, Balance, "balance")                                                                     \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")                                                              \
    F(Text, concept_, Concept, "concept")                                                                    \
    F(Int, balanceHistoryNumber, BalanceHistoryNumber, "balance_history_number")

// One entry of the clients' loyalty ledger (BALANCE_HISTORY, or the balance columns of
// vw_clients_info_for_company).
class BalanceHistoryStruct final : public BaseStruct
{
    VELMORA_RECORD(BalanceHistoryStruct, VELMORA_BALANCE_HISTORY_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(BalanceHistoryStruct)
};
