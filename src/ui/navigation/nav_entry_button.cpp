/*
 * Draws one navigation entry as a row or column of icon and label and opens its route on a click
 * or an activation key. Mouse and keyboard both end in activate(), which hands the route to the
 * router found from the button. A press leaves the selected look alone; that changes through
 * setSelected(). followShownPage() works on a whole set of buttons and moves the keyboard focus to
 * suit the page shown.
 */
#include "ui/navigation/nav_entry_button.h"

#include "kit/router/cv_router.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"

#include "kit/activation_keys.h"
#include "ui/navigation/page_frame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

NavEntryButton::NavEntryButton(const NavEntry &entry, Style style, QWidget *parent)
    : QFrame(parent), m_entry(entry), m_style(style),
      m_icon(appStyle::iconLabel(entry.icon, 24, appStyle::Tone::primaryText, this)),
      m_label(new QLabel(style == Style::Side ? entry.sideLabel : entry.bottomLabel, this))
{
    setObjectName(QStringLiteral("NavEntryButton"));
    setCursor(Qt::PointingHandCursor);
    // Tab focus alone: clicking the button does not give it the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_label->text());
    QBoxLayout *layout = nullptr;
    if (style == Style::Side) {
        appStyle::setRow(this, appStyle::Row::sideNavigation);
        appStyle::setText(m_label, appStyle::Text::bodyMedium);
        layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 8, 10, 8);
        layout->setSpacing(12);
        layout->addWidget(m_icon);
        layout->addWidget(m_label, 1);
    } else {
        appStyle::setRow(this, appStyle::Row::bottomNavigation);
        appStyle::setText(m_label, appStyle::Text::labelSmall);
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 4, 2, 4);
        layout->setSpacing(2);
        layout->addWidget(m_icon, 0, Qt::AlignHCenter);
        m_label->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_label);
    }
    // The flag is already false; the call is there to give icon and label their unselected tones.
    setSelected(false);
}

QString NavEntryButton::label() const
{
    return m_label->text();
}

bool NavEntryButton::isHovered() const
{
    return underMouse();
}

void NavEntryButton::setSelected(bool selected)
{
    m_selected = selected;
    appStyle::setSelected(this, selected);
    using appStyle::Tone;
    if (m_style == Style::Side) {
        // In the side style only the icon gets a new tone here, while in the bottom bar the label
        // changes with it.
        appStyle::setTone(m_icon, selected ? Tone::primary : Tone::primaryText);
    } else {
        appStyle::setTone(m_icon, selected ? Tone::primary : Tone::secondaryText);
        appStyle::setTone(m_label, selected ? Tone::primaryText : Tone::secondaryText);
    }
}

void NavEntryButton::activate()
{
    // Every press opens the page on top, also the page already shown.
    if (CvRouter *router = CvRouter::of(this))
        router->pushNamed(m_entry.route);
}

void NavEntryButton::followShownPage(const QList<NavEntryButton *> &entries, int shownIndex)
{
    QWidget *focused = QApplication::focusWidget();
    const PageFrame *frame = entries.isEmpty() ? nullptr : PageFrame::of(entries.first());
    // Goes on only when the focus lies inside the frame but outside its content. An empty list or
    // entries outside a frame leave the frame null and end here too.
    if (!focused || !frame || !frame->isAncestorOf(focused) ||
        (frame->content() && frame->content()->isAncestorOf(focused)))
        return;
    for (NavEntryButton *entry : entries) {
        // Entry indexes start at 0, so a shownIndex of -1 matches none. An entry that is not
        // visible is passed over as well, and the search goes on in the content.
        if (entry->entry().index == shownIndex && entry->isVisible()) {
            // The ring shows as for any focus the keyboard moves: only after the keyboard was used.
            if (entry != focused)
                entry->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // A page without an entry of its own (the business settings) takes the keyboard itself, on
    // its first control, rather than leave it on an entry of another page.
    QWidget *content = frame->content();
    if (!content)
        return;
    // The focus chain is a ring through the whole window, so one round ends back at the content.
    // It can pass through widgets outside the content, which is why each one is tested for its
    // ancestor.
    for (QWidget *widget = content->nextInFocusChain(); widget && widget != content;
         widget = widget->nextInFocusChain()) {
        if (content->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
            widget->setFocus(Qt::OtherFocusReason);
            revealInScrollAreas(widget);
            return;
        }
    }
}

void NavEntryButton::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The release must fall within the button: dragging off it before letting go opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void NavEntryButton::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        activate();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widgets.
    QFrame::keyPressEvent(event);
}
