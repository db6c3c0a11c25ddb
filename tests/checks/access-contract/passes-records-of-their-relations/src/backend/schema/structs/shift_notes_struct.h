/*
 * Describes a record of two texts and a Many of ShiftsStruct. The class hands its field list to
 * VELMORA_RECORD by the macro's name, uncalled.
 */
#pragma once

#define VELMORA_SHIFT_NOTES_STRUCT_FIELDS(F)                                                                 \
    F(Text, shiftNoteId, ShiftNoteId, "shift_note_id")                                                       \
    F(Text, note, Note, "note")                                                                              \
    F(Many<ShiftsStruct>, shifts, Shifts, "shifts")

class ShiftNotesStruct final : public BaseStruct
{
    VELMORA_RECORD(ShiftNotesStruct, VELMORA_SHIFT_NOTES_STRUCT_FIELDS)
};
