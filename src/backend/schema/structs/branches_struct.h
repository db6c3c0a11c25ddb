/*
 * Declares the branch record, which is used both on its own and as a part of larger records.
 * CacheManagerStruct keeps a list of branches and CurrentCompanyStruct holds a single one, so a
 * change to the field list here also changes what those two carry.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The address and phone number are plain Text, as are both time stamps; branchNumber is the one
// Int and is separate from the Text branchId.
#define VELMORA_BRANCHES_STRUCT_FIELDS(F)                                                                    \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, companyId, CompanyId, "company_id")                                                              \
    F(Text, branchName, BranchName, "branch_name")                                                           \
    F(Text, address, Address, "address")                                                                     \
    F(Int, branchNumber, BranchNumber, "branch_number")                                                      \
    F(Text, phoneNumber, PhoneNumber, "phone_number")                                                        \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of BRANCHES.
class BranchesStruct final : public BaseStruct
{
    // The serializable-map macro is needed beside the map one because both records that contain a
    // branch are themselves rebuilt from serializable maps.
    VELMORA_RECORD(BranchesStruct, VELMORA_BRANCHES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(BranchesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(BranchesStruct)
};
