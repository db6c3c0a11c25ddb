#include "kit/theme/keyboard_focus_tracker.h"

#include <QFocusEvent>
#include <QStyle>
#include <QWidget>

namespace {
const char *const kFocusVisibleProperty = "cvFocusVisible";

bool fromKeyboard(const QWidget *widget, Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::MouseFocusReason:
        return false;
    default:
        // The window remembers whether its focus was last moved with the keyboard.
        return widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    }
}
} // namespace

KeyboardFocusTracker::KeyboardFocusTracker(QObject *parent) : QObject(parent) {}

bool KeyboardFocusTracker::showsFocusRing(const QWidget *widget)
{
    return widget && widget->hasFocus() && widget->property(kFocusVisibleProperty).toBool();
}

// Every object's events pass here, the browser engine's too, whose classes carry no run-time
// type information: the undefined-behaviour sanitizer could not tell their dynamic type and would
// call them invalid, so its check of dynamic types is left out of this function.
__attribute__((no_sanitize("vptr"))) bool KeyboardFocusTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const bool visible = fromKeyboard(widget, static_cast<QFocusEvent *>(event)->reason());
    if (widget->property(kFocusVisibleProperty).toBool() != visible) {
        widget->setProperty(kFocusVisibleProperty, visible);
        // The style reads the property when it polishes the widget.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
    widget->update();
    return QObject::eventFilter(watched, event);
}
