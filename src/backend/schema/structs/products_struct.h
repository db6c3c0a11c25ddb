/*
 * Describes a product of a branch, with its place in the menu and its picture, but without a
 * price. Variants point back to it through product_id, so a full product is put together from this
 * record and its ProductVariantsStruct records.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Category and subcategory are both held by id, and SubcategoriesStruct has a category_id of its
// own, so moving a product to another subcategory means keeping the two ids in agreement.
// hasVariants is a stored flag, not a count of the variants, and has to be kept in step with them
// by the code that changes them.
#define VELMORA_PRODUCTS_STRUCT_FIELDS(F)                                                                    \
    F(Text, productId, ProductId, "product_id")                                                              \
    F(Text, categoryId, CategoryId, "category_id")                                                           \
    F(Text, subcategoryId, SubcategoryId, "subcategory_id")                                                  \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, productName, ProductName, "product_name")                                                        \
    F(Text, description, Description, "description")                                                         \
    F(Text, photoUrl, PhotoUrl, "photo_url")                                                                 \
    F(Text, photoBlurHash, PhotoBlurHash, "photo_blur_hash")                                                 \
    F(Bool, hasVariants, HasVariants, "has_variants")                                                        \
    F(Bool, isActive, IsActive, "is_active")                                                                 \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of PRODUCTS; prices live in the variants.
class ProductsStruct final : public BaseStruct
{
    VELMORA_RECORD(ProductsStruct, VELMORA_PRODUCTS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(ProductsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(ProductsStruct)
};
