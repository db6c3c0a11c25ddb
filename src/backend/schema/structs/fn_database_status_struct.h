/*
 * Declares a small record with the two Text values of a database status answer.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// currentVersion is Text, so comparing two versions as they stand goes by characters: "10" sorts
// before "9".
#define VELMORA_FN_DATABASE_STATUS_STRUCT_FIELDS(F)                                                          \
    F(Text, message, Message, "message")                                                                     \
    F(Text, currentVersion, CurrentVersion, "current_version")

// One row of the database-status function's answer.
class FnDatabaseStatusStruct final : public BaseStruct
{
    VELMORA_RECORD(FnDatabaseStatusStruct, VELMORA_FN_DATABASE_STATUS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(FnDatabaseStatusStruct)
};
