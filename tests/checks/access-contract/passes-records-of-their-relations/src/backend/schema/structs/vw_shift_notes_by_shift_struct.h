/*
 * Pairs the id of a note with the name of a shift, both texts, in one list for the record macro.
 */
#pragma once

#define VELMORA_VW_SHIFT_NOTES_BY_SHIFT_STRUCT_FIELDS(F)                                                     \
    F(Text, shiftNoteId, ShiftNoteId, "shift_note_id")                                                       \
    F(Text, shiftName, ShiftName, "shift_name")

class VwShiftNotesByShiftStruct final : public BaseStruct
{
    VELMORA_RECORD(VwShiftNotesByShiftStruct, VELMORA_VW_SHIFT_NOTES_BY_SHIFT_STRUCT_FIELDS)
};
