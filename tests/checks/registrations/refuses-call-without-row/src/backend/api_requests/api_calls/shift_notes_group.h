/*
 * A call taking a note's text, and the constant instance its group offers to callers.
 */
#pragma once

class PostShiftNoteCall final
{
public:
    struct Args {
        QString note{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class ShiftNotesGroup final
{
public:
    static inline const PostShiftNoteCall postShiftNoteCall{};
};
