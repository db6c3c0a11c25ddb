#include "kit/theme/one_tab_stop_rule.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

OneTabStopRule::OneTabStopRule(QObject *parent) : QObject(parent) {}

// Every object's events pass here, the browser engine's too, whose classes carry no run-time
// type information: the undefined-behaviour sanitizer could not tell their dynamic type and would
// call them invalid, so its check of dynamic types is left out of this function.
__attribute__((no_sanitize("vptr"))) bool OneTabStopRule::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Polish || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    if (auto *items = qobject_cast<QAbstractItemView *>(watched))
        items->setTabKeyNavigation(false);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
        plain->setTabChangesFocus(true);
    else if (auto *text = qobject_cast<QTextEdit *>(watched))
        text->setTabChangesFocus(true);
    return QObject::eventFilter(watched, event);
}
