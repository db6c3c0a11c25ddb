/*
 * Expands the history field list into the definitions behind ProductVariantHistoryStruct, for both
 * macros its header uses.
 */
#include "product_variant_history_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(ProductVariantHistoryStruct, VELMORA_PRODUCT_VARIANT_HISTORY_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_MAYBE_FROM_MAP(ProductVariantHistoryStruct,
                                     VELMORA_PRODUCT_VARIANT_HISTORY_STRUCT_FIELDS)
