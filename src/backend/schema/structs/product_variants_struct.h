/*
 * Describes what is priced and ordered: a variant belongs to a product through product_id, and
 * order items point to it through product_variant_id. The price is kept here and not in
 * ProductsStruct, so showing a product with its price needs both records.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Name, number, price, description and isActive also appear under the same keys in the history
// list, so a change to one of these entries usually has to be made there too. The price is that of
// the variant itself; the subtotal of an ordered item is held separately in SubOrderItemsStruct.
#define VELMORA_PRODUCT_VARIANTS_STRUCT_FIELDS(F)                                                            \
    F(Text, productVariantId, ProductVariantId, "product_variant_id")                                        \
    F(Text, productId, ProductId, "product_id")                                                              \
    F(Text, productVariantName, ProductVariantName, "product_variant_name")                                  \
    F(Int, productVariantNumber, ProductVariantNumber, "product_variant_number")                             \
    F(Real, price, Price, "price")                                                                           \
    F(Text, photoUrl, PhotoUrl, "photo_url")                                                                 \
    F(Text, photoBlurHash, PhotoBlurHash, "photo_blur_hash")                                                 \
    F(Text, description, Description, "description")                                                         \
    F(Bool, isActive, IsActive, "is_active")                                                                 \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of PRODUCT_VARIANTS: a sellable form of a product, with its price.
class ProductVariantsStruct final : public BaseStruct
{
    VELMORA_RECORD(ProductVariantsStruct, VELMORA_PRODUCT_VARIANTS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(ProductVariantsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(ProductVariantsStruct)
};
