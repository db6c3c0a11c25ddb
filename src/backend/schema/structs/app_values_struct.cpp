/*
 * Generates the record's out-of-line code from the header's field list.
 */
#include "app_values_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(AppValuesStruct, VELMORA_APP_VALUES_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(AppValuesStruct, VELMORA_APP_VALUES_STRUCT_FIELDS)
