/*
 * Declares the record for one product variant's sales, with quantity and amount side by side, from
 * a single field list.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The key quantity_selled is matched as text, so keep its spelling even if the member is renamed.
// The variant's number is an Int apart from its Text identifier.
#define VELMORA_VW_TOP_PRODUCTS_SELLED_STRUCT_FIELDS(F)                                                      \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, productVariantId, ProductVariantId, "product_variant_id")                                        \
    F(Text, productVariantName, ProductVariantName, "product_variant_name")                                  \
    F(Int, productVariantNumber, ProductVariantNumber, "product_variant_number")                             \
    F(Int, quantitySelled, QuantitySelled, "quantity_selled")                                                \
    F(Real, total, Total, "total")

// One best-selling product variant; read only as an element of the metrics.
class VwTopProductsSelledStruct final : public BaseStruct
{
    VELMORA_RECORD(VwTopProductsSelledStruct, VELMORA_VW_TOP_PRODUCTS_SELLED_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_MAP(VwTopProductsSelledStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(VwTopProductsSelledStruct)
};
