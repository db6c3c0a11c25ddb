/*
 * Draws a checkable button as a sliding switch, leaving the toggling and its signals to
 * QAbstractButton.
 */
#include "screens/orders/map_list_switch.h"

#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QPainter>
#include <QPainterPath>

MapListSwitch::MapListSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize MapListSwitch::sizeHint() const
{
    return {44, 24};
}

void MapListSwitch::paintEvent(QPaintEvent *)
{
    // Painted: a switch is no widget the application style draws.
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted 44 by 24 the track is 42 by 20 with end radius 10, and the knob measures 16.
    // Its left edge is at 1 + 2 = 3 when off and at 43 - 16 - 2 = 25 when on, a gap of 2 either
    // way.
    const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(path, isChecked() ? theme.primary() : theme.alternate());
    const qreal knob = track.height() - 4;
    const qreal left = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setBrush(theme.white());
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(left, track.top() + 2, knob, knob));
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, QRectF(rect()), height() / 2.0, theme);
}
