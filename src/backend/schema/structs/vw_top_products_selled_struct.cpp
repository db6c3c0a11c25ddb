/*
 * Generates the product record's definitions; member names, kinds and keys come solely from the
 * header's field list.
 */
#include "vw_top_products_selled_struct.h"

#include "backend/schema/util/record_impl.h"

VELMORA_RECORD_DEFINE(VwTopProductsSelledStruct, VELMORA_VW_TOP_PRODUCTS_SELLED_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_MAP(VwTopProductsSelledStruct, VELMORA_VW_TOP_PRODUCTS_SELLED_STRUCT_FIELDS)
VELMORA_RECORD_DEFINE_FROM_SERIALIZABLE_MAP(VwTopProductsSelledStruct,
                                            VELMORA_VW_TOP_PRODUCTS_SELLED_STRUCT_FIELDS)
