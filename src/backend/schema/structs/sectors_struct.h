/*
 * Describes an area of a branch together with the size of the grid on which its tables are placed.
 * The tables are separate records: a TablesStruct names its sector by sector_id and its cell by
 * x_axis and y_axis.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// rows and columns give the grid its size, so a sector of 4 rows and 5 columns has 20 cells.
// Shrinking either can leave tables outside the grid, since their positions are stored elsewhere.
// Delivery, counter and simple are three separate flags, not one kind field.
#define VELMORA_SECTORS_STRUCT_FIELDS(F)                                                                     \
    F(Text, sectorId, SectorId, "sector_id")                                                                 \
    F(Text, branchId, BranchId, "branch_id")                                                                 \
    F(Text, sectorName, SectorName, "sector_name")                                                           \
    F(Text, description, Description, "description")                                                         \
    F(Bool, isDelivery, IsDelivery, "is_delivery")                                                           \
    F(Bool, isCounter, IsCounter, "is_counter")                                                              \
    F(Bool, isSimple, IsSimple, "is_simple")                                                                 \
    F(Int, rows, Rows, "rows")                                                                               \
    F(Int, columns, Columns, "columns")                                                                      \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of SECTORS: a part of a branch with its table map.
class SectorsStruct final : public BaseStruct
{
    VELMORA_RECORD(SectorsStruct, VELMORA_SECTORS_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(SectorsStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(SectorsStruct)
};
