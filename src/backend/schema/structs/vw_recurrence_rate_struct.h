/*
 * Declares a record of two client counters, expanded from one field list.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The two counts are independent fields; a rate has to be worked out by whoever reads them.
#define VELMORA_VW_RECURRENCE_RATE_STRUCT_FIELDS(F)                                                          \
    F(Int, activeClients, ActiveClients, "active_clients")                                                   \
    F(Int, inactiveClients, InactiveClients, "inactive_clients")

// Registered clients who came back and who did not.
class VwRecurrenceRateStruct final : public BaseStruct
{
    VELMORA_RECORD(VwRecurrenceRateStruct, VELMORA_VW_RECURRENCE_RATE_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(VwRecurrenceRateStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwRecurrenceRateStruct)
};
