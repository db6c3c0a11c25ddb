/*
 * Places a numbered table on the grid of a sector. The size of that grid is in SectorsStruct,
 * joined by sector_id, so checking that a position fits needs both records.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// The number and the position are independent, so a table can be moved without being renumbered.
// The list does not stop two tables from sharing a cell.
#define VELMORA_TABLES_STRUCT_FIELDS(F)                                                                      \
    F(Text, tableId, TableId, "table_id")                                                                    \
    F(Text, sectorId, SectorId, "sector_id")                                                                 \
    F(Int, tableNumber, TableNumber, "table_number")                                                         \
    F(Int, xAxis, XAxis, "x_axis")                                                                           \
    F(Int, yAxis, YAxis, "y_axis")                                                                           \
    F(Text, createdAt, CreatedAt, "created_at")                                                              \
    F(Text, updatedAt, UpdatedAt, "updated_at")

// One row of TABLES: a table in one cell of its sector's map.
class TablesStruct final : public BaseStruct
{
    VELMORA_RECORD(TablesStruct, VELMORA_TABLES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(TablesStruct)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(TablesStruct)
};
