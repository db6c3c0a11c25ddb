/*
 * Declares the record for one category of a branch. CacheManagerStruct holds these in its
 * categories list, so the field list describes the cached copy as well as the table row.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The photo is held as two Text values, photoUrl and photoBlurHash, not as image data; code that
// replaces the photo should set both, or the blur hash will describe the earlier picture. isActive
// lets a record be present in a list and still be inactive.
#define VELMORA_CATEGORIES_STRUCT_FIELDS(F)                                                                  \
    F(Text, categoryId, CategoryId, "category_id")                                                           \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, categoryName, CategoryName, "category_name")                                                     \
    F(Text, description, Description, "description")                                                         \
    F(Text, photoUrl, PhotoUrl, "photo_url")                                                                 \
    F(Text, photoBlurHash, PhotoBlurHash, "photo_blur_hash")                                                 \
    F(Bool, isActive, IsActive, "is_active")                                                                 \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of CATEGORIES.
class CategoriesStruct final : public BaseStruct
{
    VELMORA_RECORD(CategoriesStruct, VELMORA_CATEGORIES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(CategoriesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(CategoriesStruct)
};
