/*
 * Declares the cash register record, which ties a register to both a sector and a branch.
 * CacheManagerStruct keeps these records in its cashRegisters list, so they have to survive being
 * saved and restored.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// sectorId and branchId are separate fields and nothing in the list keeps them consistent with
// each other.
#define VELMORA_CASH_REGISTERS_STRUCT_FIELDS(F)                                                              \
    F(Text, cashRegisterId, CashRegisterId, "cash_register_id")                                              \
    F(Text, sectorId, SectorId, "sector_id")                                                                 \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, cashRegisterName, CashRegisterName, "cash_register_name")                                        \
    F(Text, description, Description, "description")                                                         \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of CASH_REGISTERS.
class CashRegistersStruct final : public BaseStruct
{
    // Both map forms are declared: one for rows, the other for the cached copy inside
    // CacheManagerStruct.
    VELMORA_RECORD(CashRegistersStruct, VELMORA_CASH_REGISTERS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(CashRegistersStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(CashRegistersStruct)
};
