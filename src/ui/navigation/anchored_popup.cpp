/*
 * Lays a transparent child widget over a host and puts a panel on it, until a press outside the
 * panel, Escape or dismiss() ends it. open() builds, shows and focuses the pop-up. place() works
 * out the panel's position from the anchor, and the event filter runs it again when the host is
 * resized. The panel and the earlier focus widget are held by QPointer, since either may be
 * destroyed while the pop-up is open.
 */
#include "ui/navigation/anchored_popup.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// The focus chain runs through the whole window, so the ancestor test is what keeps Tab inside
// `within`. Visibility is asked relative to `within`, not to the screen.
bool takesTabFocus(const QWidget *widget, const QWidget *within)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(within) &&
           widget != within && within->isAncestorOf(widget);
}
} // namespace

// The focus widget is recorded here, before open() moves the keyboard. setParent() hides the
// panel, which is why open() has to show it explicitly.
AnchoredPopup::AnchoredPopup(QWidget *host, QWidget *panel, QPoint anchor)
    : QWidget(host), m_panel(panel), m_previousFocus(QApplication::focusWidget()), m_anchor(anchor)
{
    setObjectName(QStringLiteral("AnchoredPopup"));
    // The barrier holds the keyboard itself until Tab moves it to a control of the panel.
    setFocusPolicy(Qt::ClickFocus);
    panel->setParent(this);
    host->installEventFilter(this);
    setGeometry(host->rect());
    place();
}

AnchoredPopup *AnchoredPopup::open(QWidget *host, QWidget *panel, QPoint anchorTopRight, Focus focus)
{
    auto *popup = new AnchoredPopup(host, panel, anchorTopRight);
    popup->show();
    popup->raise();
    panel->show();
    popup->setFocus(Qt::PopupFocusReason);
    if (focus == Focus::FirstControl)
        popup->focusNextPrevChild(true);
    return popup;
}

void AnchoredPopup::place()
{
    if (!m_panel)
        return;
    // Measured as it will show: a panel not yet polished has not taken its style's sizes.
    m_panel->ensurePolished();
    // The minimum is applied last, so it wins over a smaller maximum.
    const QSize size =
        m_panel->sizeHint().boundedTo(m_panel->maximumSize()).expandedTo(m_panel->minimumSize());
    // With a width of 300, an anchor at x 500 puts the left edge at 200. An anchor at 250 would
    // give -50, which is raised to 0, so the panel then reaches past its anchor to 300.
    QPoint topLeft(m_anchor.x() - size.width(), m_anchor.y());
    topLeft.setX(qMax(0, topLeft.x()));
    m_panel->setGeometry(QRect(topLeft, size));
}

// Runs once: a closed() handler that calls it again returns at the flag. Focus is checked before
// hide(), because hiding moves it away, and it is given back only if the pop-up still had it.
// deleteLater() keeps the object alive for the event handlers that called this.
void AnchoredPopup::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
    emit closed();
    deleteLater();
    hide();
    if (hadFocus && m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::PopupFocusReason);
}

// Accepting the press keeps it from the host beneath. A press that the panel's own widgets ignored
// also arrives here and leaves the pop-up open.
void AnchoredPopup::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_panel && m_panel->geometry().contains(event->position().toPoint()))
        return;
    dismiss();
}

void AnchoredPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AnchoredPopup::focusNextPrevChild(bool next)
{
    // Round the panel's controls only, in the window's tab order.
    if (!m_panel)
        return false;
    QWidget *current = QApplication::focusWidget();
    if (!current || !isAncestorOf(current))
        current = this;
    QWidget *candidate = current;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (takesTabFocus(candidate, m_panel)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate && candidate != current);
    // With no control to go to, the key still counts as handled, so focus does not leave the
    // pop-up.
    return true;
}

bool AnchoredPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
