/*
 * Defines the cache record, with the serializable-map form as its only way in from a map.
 */
#include "cache_manager_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(CacheManagerStruct, VELMORA_CACHE_MANAGER_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(CacheManagerStruct, VELMORA_CACHE_MANAGER_STRUCT_FIELDS)
