/*
 * Defines the client record and its conversion from a map.
 */
#include "clients_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(ClientsStruct, VELMORA_CLIENTS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(ClientsStruct, VELMORA_CLIENTS_STRUCT_FIELDS)
