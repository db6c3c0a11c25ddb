#pragma once

#include "kit/cv_unsaved_input.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"

#include <QString>

// The question every view asks before it closes over input typed and not saved; true to leave.
inline QCoro::Task<bool> confirmLeavingUnsaved(CvPrompts &prompts)
{
    return prompts.confirm(QStringLiteral("Hay información sin guardar"),
                           QStringLiteral("¿Quieres salir de todos modos?"));
}

// Whether a view holding typed input (`holds`) may close: at once without any, else as the person
// answers the question.
inline QCoro::Task<bool> mayLeaveUnsaved(CvPrompts &prompts, bool holds)
{
    if (!holds)
        co_return true;
    co_return co_await confirmLeavingUnsaved(prompts);
}

// Declares the typed input of `view`, while `holds` says it has some, as unsaved with that same
// question: closing the window, signing out or switching role asks it first (CvUnsavedInput).
// The session outlives the views drawn on it.
inline void declareUnsavedInput(QWidget *view, CvSession &session, CvUnsavedInput::Holds holds)
{
    CvSession *asking = &session;
    CvUnsavedInput::declare(view, std::move(holds),
                            [asking] { return confirmLeavingUnsaved(asking->prompts()); });
}
