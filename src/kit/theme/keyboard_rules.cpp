#include "kit/theme/keyboard_rules.h"

#include "kit/activation_keys.h"
#include "kit/ui_util/corvane_ui_util.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

KeyboardRules::KeyboardRules(QObject *parent) : QObject(parent) {}

void KeyboardRules::install(QCoreApplication &application)
{
    if (application.findChild<KeyboardRules *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new KeyboardRules(&application));
}

// Every object's events pass here, the browser engine's too, whose classes carry no run-time
// type information: the undefined-behaviour sanitizer could not tell their dynamic type and would
// call them invalid, so its check of dynamic types is left out of this function.
__attribute__((no_sanitize("vptr"))) bool KeyboardRules::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (button->isEnabled() && isActivationKey(*key, false)) {
                // A key held down presses once.
                if (!key->isAutoRepeat())
                    button->click();
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        // Wherever Tab brings the keyboard (from the page's frame into its scrolling content too),
        // the control is scrolled into view. Qt tells the control's style too, which is no widget.
        if (const auto reason = static_cast<QFocusEvent *>(event)->reason();
            watched->isWidgetType() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            revealInScrollAreas(static_cast<QWidget *>(watched));
        break;
    case QEvent::Polish:
        // Before the widget first shows; a view may still make it a stop afterwards.
        if (qobject_cast<QScrollArea *>(watched) || qobject_cast<QGraphicsView *>(watched))
            static_cast<QWidget *>(watched)->setFocusPolicy(Qt::NoFocus);
        // Qt's tables (and its table widgets) move from cell to cell with Tab and its text boxes
        // type a tab character, which would hold the keyboard in a view with no way on to the
        // controls after it: each is one stop, its arrows move inside it.
        else if (auto *items = qobject_cast<QAbstractItemView *>(watched))
            items->setTabKeyNavigation(false);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
            plain->setTabChangesFocus(true);
        else if (auto *text = qobject_cast<QTextEdit *>(watched))
            text->setTabChangesFocus(true);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
