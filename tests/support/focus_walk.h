#pragma once

// Tab walked through a page or a dialog as a person does, stop by stop, checking that each stop
// can be seen: a control that shows, and shows the keyboard's ring in the theme's focus colour
// (around the part a painted control names as its cursor rectangle, when it names one).

#include "kit/theme/corvane_theme.h"
#include "support/patience.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>

namespace velmora::test {

// What a stop is called in a report: its class, its object name and its accessible name or text.
inline QString stopName(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QStringLiteral(" #") + widget->objectName();
    QString said = widget->accessibleName();
    if (said.isEmpty())
        said = widget->property("text").toString();
    if (!said.isEmpty())
        name += QStringLiteral(" \"") + said + QLatin1Char('"');
    if (widget->parentWidget() && !widget->parentWidget()->objectName().isEmpty())
        name += QStringLiteral(" in #") + widget->parentWidget()->objectName();
    return name;
}

// Where a stop is: the control that draws its ring (a control that hands its focus to an inner
// part, a drop-down's box or a field's input, draws it on its own edge) and the part of it the
// stop is on (the cursor rectangle a painted control with several stops names, else all of it).
struct StopPlace {
    const QWidget *owner = nullptr;
    QRect part;

    bool operator==(const StopPlace &other) const { return owner == other.owner && part == other.part; }
    // The part in the window's coordinates.
    QRect inWindow() const { return QRect(owner->mapTo(owner->window(), part.topLeft()), part.size()); }
};

inline StopPlace stopPlace(const QWidget *widget)
{
    const QWidget *owner = widget;
    for (const QWidget *up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        const QWidget *proxy = up->focusProxy();
        while (proxy && proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (proxy == widget)
            owner = up;
    }
    QRect part = owner->rect();
    // A text input names its caret there, not a stop.
    if (!owner->testAttribute(Qt::WA_InputMethodEnabled)) {
        const QRect cursor = owner->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (cursor.width() > 2 && cursor.height() > 2 && part.contains(cursor))
            part = cursor;
    }
    return {owner, part};
}

// How many pixels of `area` in `shot` are drawn in the focus colour `ring`.
inline int ringPixels(const QImage &shot, const QRect &area, const QColor &ring)
{
    const qreal ratio = shot.devicePixelRatio();
    const QRect pixels(QPoint(qFloor(area.left() * ratio), qFloor(area.top() * ratio)),
                       QSize(qCeil(area.width() * ratio), qCeil(area.height() * ratio)));
    const QRect inside = pixels.intersected(shot.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Near enough for the ring's smoothed edge, yet apart from the theme's other blues.
            if (qAbs(c.red() - ring.red()) + qAbs(c.green() - ring.green()) + qAbs(c.blue() - ring.blue()) <
                60)
                ++count;
        }
    }
    return count;
}

// Why the keyboard's stop on `widget` cannot be seen, or the empty text when it can.
inline QString unseenBecause(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("the keyboard is nowhere");
    // Laid out and placed as it is drawn (only that: what else is queued may close the view).
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // What of it its parents leave in view (a scrolling area shows a part of its content).
    QRect shown = widget->rect();
    for (const QWidget *up = widget; up && !up->isWindow(); up = up->parentWidget())
        shown = QRect(up->mapToParent(shown.topLeft()), shown.size()).intersected(up->parentWidget()->rect());
    if (!widget->isVisible() || shown.width() < 4 || shown.height() < 4)
        return QStringLiteral("not shown");
    QWidget *window = widget->window();
    const QRect area = stopPlace(widget).inWindow();
    if (!window->rect().intersects(area))
        return QStringLiteral("outside the window");
    // A ring is drawn on the stop's edge or just around it (a field draws it around its inner box).
    const QImage shot = window->grab().toImage();
    const int ring = ringPixels(shot, area.adjusted(-6, -6, 6, 6), CorvaneTheme::of().focusRing());
    if (ring < 24)
        return QStringLiteral("no focus ring (%1 pixels in the focus colour)").arg(ring);
    return {};
}

// Presses Tab from where the keyboard is until the round is back at its first stop (at most
// `limit` presses), and gives a line for each stop a person could not see, naming it. `round`,
// when given, receives the names of the stops in their order.
inline QStringList unseenStops(int limit = 120, QStringList *round = nullptr)
{
    QStringList faults;
    std::optional<StopPlace> first;
    std::optional<StopPlace> previous;
    for (int press = 0; press < limit; ++press) {
        QWidget *target =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!target)
            return faults << QStringLiteral("no window has the keyboard");
        QTest::keyClick(target, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            return faults << QStringLiteral("Tab took the keyboard out of the window");
        const StopPlace place = stopPlace(focused);
        if (first && place == *first)
            return faults;
        if (previous && place == *previous)
            return faults << QStringLiteral("Tab stays on ") + stopName(focused);
        if (!first)
            first = place;
        previous = place;
        if (round)
            *round << stopName(focused);
        // A part that fades in or moves into place shows its ring once it has.
        const QPointer<QWidget> stop(focused);
        QString why = unseenBecause(focused);
        if (!why.isEmpty())
            (void)QTest::qWaitFor([&] { return stop && (why = unseenBecause(stop)).isEmpty(); }, kPatience);
        if (!why.isEmpty())
            faults << stopName(stop) + QStringLiteral(": ") + why;
    }
    return faults << QStringLiteral("the round did not come back to its first stop in %1 presses").arg(limit);
}

} // namespace velmora::test
