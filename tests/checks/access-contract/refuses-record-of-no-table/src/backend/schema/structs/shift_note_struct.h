/*
 * Describes a record whose field list has a single entry, the text keyed shift_note_id.
 */
#pragma once

#define VELMORA_SHIFT_NOTE_STRUCT_FIELDS(F)                                                                  \
    F(Text, shiftNoteId, ShiftNoteId, "shift_note_id")

// One note of a shift.
class ShiftNoteStruct final : public BaseStruct
{
    VELMORA_RECORD(ShiftNoteStruct, VELMORA_SHIFT_NOTE_STRUCT_FIELDS)
};
