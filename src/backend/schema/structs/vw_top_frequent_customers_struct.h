/*
 * Declares the record for one client in the ranking of visits, expanded from a field list shared
 * with the .cpp.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The record holds no rank of its own, so a client's place can only come from its position in the
// list or from comparing number_visits or total_paid.
#define VELMORA_VW_TOP_FREQUENT_CUSTOMERS_STRUCT_FIELDS(F)                                                   \
    F(Text, clientId, ClientId, "client_id")                                                                 \
    F(Text, clientName, ClientName, "client_name")                                                           \
    F(Text, clientSurname, ClientSurname, "client_surname")                                                  \
    F(Int, numberVisits, NumberVisits, "number_visits")                                                      \
    F(Real, totalPaid, TotalPaid, "total_paid")

// One of the most frequent clients; read only as an element of the metrics.
class VwTopFrequentCustomersStruct final : public BaseStruct
{
    VELMORA_RECORD(VwTopFrequentCustomersStruct, VELMORA_VW_TOP_FREQUENT_CUSTOMERS_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_MAP(VwTopFrequentCustomersStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwTopFrequentCustomersStruct)
};
