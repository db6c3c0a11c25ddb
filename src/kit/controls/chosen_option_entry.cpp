/*
 * Redirects keyboard focus that enters a group of options to the chosen one. A focus-out records
 * whether the next holder is also an option, and the focus-in that follows uses that record to let
 * the focus stay or to move it.
 */
#include "kit/controls/chosen_option_entry.h"

#include <QApplication>
#include <QFocusEvent>

ChosenOptionEntry::ChosenOptionEntry(QWidget *group, std::function<QWidget *()> chosen)
    : QObject(group), m_chosen(std::move(chosen))
{
}

void ChosenOptionEntry::add(QWidget *option)
{
    m_options.append(option);
    option->installEventFilter(this);
}

bool ChosenOptionEntry::isOption(const QObject *object) const
{
    for (const QPointer<QWidget> &option : m_options)
        if (option && option == object)
            return true;
    return false;
}

bool ChosenOptionEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The toolkit names the control that takes the keyboard before the one leaving hears it.
        m_withinGroup = isOption(QApplication::focusWidget());
        return false;
    }
    if (event->type() != QEvent::FocusIn)
        return false;
    const bool withinGroup = m_withinGroup;
    // One focus-in uses the record up, so it cannot excuse a later entry from outside.
    m_withinGroup = false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const bool moved =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason;
    if (withinGroup || !moved || !m_chosen)
        return false;
    QWidget *chosen = m_chosen();
    if (!chosen || chosen == watched || !isOption(chosen) || !chosen->isVisible() || !chosen->isEnabled() ||
        !(chosen->focusPolicy() & Qt::TabFocus))
        return false;
    // The focus-out this causes marks the move as within the group, so the chosen option keeps the
    // focus.
    chosen->setFocus(reason);
    return true;
}
