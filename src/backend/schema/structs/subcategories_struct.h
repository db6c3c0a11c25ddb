/*
 * Describes the level of the menu between category and product, with its own picture and active
 * flag. It points up to its category by category_id, and products point to it by subcategory_id.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// isActive here is separate from the flag of the same name on products and variants. Hiding a
// subcategory does not change theirs, so code that lists what can be sold has to decide which
// levels to test.
#define VELMORA_SUBCATEGORIES_STRUCT_FIELDS(F)                                                               \
    F(Text, subcategoryId, SubcategoryId, "subcategory_id")                                                  \
    F(Text, categoryId, CategoryId, "category_id")                                                           \
    F(Text, subcategoryName, SubcategoryName, "subcategory_name")                                            \
    F(Text, description, Description, "description")                                                         \
    F(Text, photoUrl, PhotoUrl, "photo_url")                                                                 \
    F(Text, photoBlurHash, PhotoBlurHash, "photo_blur_hash")                                                 \
    F(Bool, isActive, IsActive, "is_active")                                                                 \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of SUBCATEGORIES.
class SubcategoriesStruct final : public BaseStruct
{
    VELMORA_RECORD(SubcategoriesStruct, VELMORA_SUBCATEGORIES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(SubcategoriesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(SubcategoriesStruct)
};
