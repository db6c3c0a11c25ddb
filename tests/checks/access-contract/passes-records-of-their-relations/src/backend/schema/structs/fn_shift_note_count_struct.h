/*
 * Describes a record of two fields, a text and an integer, through one field list that
 * VELMORA_RECORD takes by name.
 */
#pragma once

#define VELMORA_FN_SHIFT_NOTE_COUNT_STRUCT_FIELDS(F)                                                         \
    F(Text, shiftId, ShiftId, "shift_id")                                                                    \
    F(Int, notes, Notes, "notes")

class FnShiftNoteCountStruct final : public BaseStruct
{
    VELMORA_RECORD(FnShiftNoteCountStruct, VELMORA_FN_SHIFT_NOTE_COUNT_STRUCT_FIELDS)
};
