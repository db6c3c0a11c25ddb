#pragma once

#include "session/cv_prompts.h"

#include <QString>

// The question every view asks before it closes over input typed and not saved; true to leave.
inline QCoro::Task<bool> confirmLeavingUnsaved(CvPrompts &prompts)
{
    return prompts.confirm(QStringLiteral("Hay información sin guardar"),
                           QStringLiteral("¿Quieres salir de todos modos?"));
}
