/*
 * Keeps a past state of a product variant next to the action that led to it. Name, number, price,
 * description and active flag are copied in full, so an old entry can be read without the present
 * variant.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// productVariantId repeats across the entries of one variant; productVariantHistoryId tells them
// apart. Two price changes, say from 10 to 12 and then to 15, give two entries with the same
// variant id. There is a created_at but no updated_at.
#define VELMORA_PRODUCT_VARIANT_HISTORY_STRUCT_FIELDS(F)                                                     \
    F(Text, productVariantHistoryId, ProductVariantHistoryId, "product_variant_history_id")                  \
    F(Text, productVariantId, ProductVariantId, "product_variant_id")                                        \
    F(Text, productVariantName, ProductVariantName, "product_variant_name")                                  \
    F(Int, productVariantNumber, ProductVariantNumber, "product_variant_number")                             \
    F(Real, price, Price, "price")                                                                           \
    F(Text, description, Description, "description")                                                         \
    F(Text, action, Action, "action")                                                                        \
    F(Bool, isActive, IsActive, "is_active")                                                                 \
    F(Text, createdAt, CreatedAt, "created_at")

// One row of PRODUCT_VARIANT_HISTORY: a variant as it stood after one change.
class ProductVariantHistoryStruct final : public BaseStruct
{
    VELMORA_RECORD(ProductVariantHistoryStruct, VELMORA_PRODUCT_VARIANT_HISTORY_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(ProductVariantHistoryStruct)
};
