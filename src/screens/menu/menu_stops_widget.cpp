/*
 * Moves the keyboard through the parts of one painted entry by keeping a single index, `m_stop`,
 * into the list that the subclass's `stops()` returns. Focus, Tab, activation keys, the ring and
 * the cursor rectangle work from that index. `showStop` alone changes it, and also refreshes the
 * focus policy and the accessible name, so a subclass has to call it when its list changes.
 */
#include "screens/menu/menu_stops_widget.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"

#include <QFocusEvent>
#include <QKeyEvent>

QVariant MenuStopsWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // A scrolling area brings this rectangle into view rather than the whole entry.
    if (query == Qt::ImCursorRectangle) {
        const QList<menuLine::Stop> all = stops();
        if (!all.isEmpty())
            return stopRect(all.value(m_stop));
    }
    return QWidget::inputMethodQuery(query);
}

QRect MenuStopsWidget::stopRect(const menuLine::Stop &stop) const
{
    switch (stop.part) {
    case menuLine::Part::pencil:
        return pencilRect(stop.index);
    case menuLine::Part::button:
        return createButtonRect();
    default:
        return lineRect(stop.index);
    }
}

QString MenuStopsWidget::stopName(const menuLine::Stop &stop) const
{
    switch (stop.part) {
    case menuLine::Part::pencil:
        return QStringLiteral("Editar ") + lineName(stop.index);
    case menuLine::Part::button:
        return createName();
    default:
        return lineName(stop.index);
    }
}

void MenuStopsWidget::paintFocusRing(QPainter &painter, const CorvaneTheme &theme) const
{
    const QList<menuLine::Stop> all = stops();
    if (all.isEmpty() || !appStyle::showsFocusRing(this))
        return;
    const menuLine::Stop stop = all.value(m_stop);
    menuLine::paintFocus(painter, stopRect(stop), stop.fold || stop.part == menuLine::Part::pencil, theme);
}

void MenuStopsWidget::showStop(int stop)
{
    const QList<menuLine::Stop> all = stops();
    setFocusPolicy(all.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    // With 3 stops, 5 becomes 2 and -1 becomes 0; with none the index rests at 0.
    m_stop = all.isEmpty() ? 0 : qBound(0, stop, int(all.size()) - 1);
    if (!all.isEmpty())
        setAccessibleName(stopName(all.at(m_stop)));
    update();
}

void MenuStopsWidget::keyPressEvent(QKeyEvent *event)
{
    const QList<menuLine::Stop> all = stops();
    if (isActivationKey(*event) && !all.isEmpty()) {
        event->accept();
        actOn(all.value(m_stop));
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuStopsWidget::focusInEvent(QFocusEvent *event)
{
    showStop(menuLine::enteringStop(event->reason(), m_stop, int(stops().size())));
    QWidget::focusInEvent(event);
}

bool MenuStopsWidget::focusNextPrevChild(bool next)
{
    // Tab goes through the entry's own stops before it leaves the entry.
    const int to = m_stop + (next ? 1 : -1);
    // From the last of 3 stops Tab gives 3, and from the first Backtab gives -1: both fall outside
    // the list, so the base class moves the focus on.
    if (hasFocus() && to >= 0 && to < stops().size()) {
        showStop(to);
        // The focus stays on this widget and the base class is not called, so the scroll areas
        // around it have to be told to follow.
        revealInScrollAreas(this);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}
