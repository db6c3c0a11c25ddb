/*
 * Describes a record of three texts. Each F entry gives the type, the name in two capitalisations
 * and the quoted key, such as phone_number for phoneNumber.
 */
#pragma once

#define VELMORA_SHIFT_NOTES_STRUCT_FIELDS(F)                                                                 \
    F(Text, shiftNoteId, ShiftNoteId, "shift_note_id")                                                       \
    F(Text, note, Note, "note")                                                                              \
    F(Text, phoneNumber, PhoneNumber, "phone_number")

// One row of SHIFT_NOTES.
class ShiftNotesStruct final : public BaseStruct
{
    VELMORA_RECORD(ShiftNotesStruct, VELMORA_SHIFT_NOTES_STRUCT_FIELDS)
};
