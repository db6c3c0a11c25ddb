/*
 * Defines the cache-status record from its field list, including both ways of building it from a
 * map that the class declares.
 */
#include "cache_manager_status_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(CacheManagerStatusStruct, VELMORA_CACHE_MANAGER_STATUS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(CacheManagerStatusStruct, VELMORA_CACHE_MANAGER_STATUS_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(CacheManagerStatusStruct,
                                            VELMORA_CACHE_MANAGER_STATUS_STRUCT_FIELDS)
