/*
 * Paints a dining-room backdrop entirely from gradients and ellipses, with no image loaded. Each
 * repaint lays down the layers back to front: wall, lamp glows, plate with its dish, then a shade
 * over the floor. Positions and radii are fractions of the widget's current rectangle, so a resize
 * needs no stored state.
 */
#include "screens/auth/signed_out_photo_panel.h"
#include "kit/theme/fixed_colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

SignedOutPhotoPanel::SignedOutPhotoPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("signedOutPhoto"));
    // Qt skips erasing the background for this widget, so paintEvent must cover every pixel
    // itself; the wall gradient's fill does that before the translucent layers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SignedOutPhotoPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

    const fixedColors::DiningRoomPicture colors;
    QLinearGradient base(area.topLeft(), area.bottomRight());
    base.setColorAt(0.0, colors.wallTop);
    base.setColorAt(0.45, colors.wallMiddle);
    base.setColorAt(1.0, colors.wallBottom);
    painter.fillRect(area, base);

    // Soft pools of light, like lamps over tables.
    const struct {
        qreal x, y, r;
        QColor color;
    } lights[] = {
        {0.25, 0.2, 0.45, colors.lamps.at(0)},
        {0.8, 0.55, 0.5, colors.lamps.at(1)},
        {0.35, 0.85, 0.4, colors.lamps.at(2)},
    };
    const qreal side = qMax(area.width(), area.height());
    for (const auto &light : lights) {
        const QPointF centre(area.width() * light.x, area.height() * light.y);
        QRadialGradient glow(centre, side * light.r);
        glow.setColorAt(0.0, light.color);
        // The outer stop keeps the lamp's own hue and drops only the alpha. Past its radius the
        // gradient stays at that clear stop, so filling the whole area leaves the rest untouched.
        glow.setColorAt(1.0, QColor(light.color.red(), light.color.green(), light.color.blue(), 0));
        painter.fillRect(area, glow);
    }

    // A plate seen from above.
    const QPointF plate(area.width() * 0.55, area.height() * 0.45);
    // The shorter side sets the plate's size: a 400 by 800 panel gives a radius of 88.
    const qreal radius = qMin(area.width(), area.height()) * 0.22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.plateShadow);
    painter.drawEllipse(plate + QPointF(radius * 0.06, radius * 0.1), radius, radius);
    painter.setBrush(colors.plateRim);
    painter.drawEllipse(plate, radius, radius);
    painter.setBrush(colors.plateWell);
    painter.drawEllipse(plate, radius * 0.72, radius * 0.72);
    // The gradient reaches further than the ellipse drawn with it, which ends at 0.5 / 0.6, about
    // 0.83, sideways, so the pure edge colour is never reached.
    QRadialGradient dish(plate, radius * 0.6);
    dish.setColorAt(0.0, colors.dishCentre);
    dish.setColorAt(0.7, colors.dishMiddle);
    dish.setColorAt(1.0, colors.dishEdge);
    painter.setBrush(dish);
    painter.drawEllipse(plate, radius * 0.5, radius * 0.45);

    // Darken the bottom so the picture settles against the window's edge.
    QLinearGradient shade(area.topLeft(), area.bottomLeft());
    QColor clear = colors.floorShade;
    clear.setAlpha(0);
    shade.setColorAt(0.6, clear);
    shade.setColorAt(1.0, colors.floorShade);
    painter.fillRect(area, shade);
}
