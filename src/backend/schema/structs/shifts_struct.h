/*
 * Describes a named working period of a branch by its start and end. The branch is held by id, so
 * shifts with the same name can exist in different branches.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Start and end are Text, like the timestamps, so comparing them or working out a length needs
// parsing first. A shift from 22:00 to 06:00 has an end smaller than its start, so a plain
// start-to-end test would miss it.
#define VELMORA_SHIFTS_STRUCT_FIELDS(F)                                                                      \
    F(Text, shiftId, ShiftId, "shift_id")                                                                    \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, shiftName, ShiftName, "shift_name")                                                              \
    F(Text, description, Description, "description")                                                         \
    F(Text, startTime, StartTime, "start_time")                                                              \
    F(Text, endTime, EndTime, "end_time")                                                                    \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of SHIFTS.
class ShiftsStruct final : public BaseStruct
{
    VELMORA_RECORD(ShiftsStruct, VELMORA_SHIFTS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(ShiftsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(ShiftsStruct)
};
