#pragma once

#include <QKeyEvent>

// The keys that press the control the keyboard is in: Enter (either key) and, unless the control
// uses it otherwise, Space; without modifiers.
inline bool isActivationKey(const QKeyEvent &event, bool withSpace = true)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
           (withSpace && event.key() == Qt::Key_Space);
}
