/*
 * Paints a decorative picture from gradients and ellipses, with no image file. Each layer is drawn
 * over the last, so the order of the steps matters: background, lights, plate, then the shade.
 * Positions and sizes are fractions of the current widget size, so the picture follows a resize
 * without stored state.
 */
#include "pages/auth/signed_out_photo_panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

SignedOutPhotoPanel::SignedOutPhotoPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("signedOutPhoto"));
    // Tells Qt not to clear the background first, so the base gradient must stay opaque and cover
    // the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SignedOutPhotoPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

    QLinearGradient base(area.topLeft(), area.bottomRight());
    base.setColorAt(0.0, QColor(0x3A, 0x1F, 0x14));
    base.setColorAt(0.45, QColor(0x8C, 0x43, 0x1F));
    base.setColorAt(1.0, QColor(0xD9, 0x8E, 0x3F));
    painter.fillRect(area, base);

    // Soft pools of light, like lamps over tables.
    const struct {
        qreal x, y, r;
        QColor color;
    } lights[] = {
        {0.25, 0.2, 0.45, QColor(255, 214, 150, 120)},
        {0.8, 0.55, 0.5, QColor(255, 180, 110, 90)},
        {0.35, 0.85, 0.4, QColor(255, 235, 200, 70)},
    };
    // Radii follow the longer side: at 800 by 600 the first light is centred on (200, 120) with a
    // radius of 360.
    const qreal side = qMax(area.width(), area.height());
    for (const auto &light : lights) {
        const QPointF centre(area.width() * light.x, area.height() * light.y);
        QRadialGradient glow(centre, side * light.r);
        glow.setColorAt(0.0, light.color);
        // Beyond the radius the last stop carries on, so filling the whole area adds nothing
        // there.
        glow.setColorAt(1.0, QColor(light.color.red(), light.color.green(), light.color.blue(), 0));
        painter.fillRect(area, glow);
    }

    // A plate seen from above.
    const QPointF plate(area.width() * 0.55, area.height() * 0.45);
    // The shorter side keeps the plate round and in proportion: 132 at 800 by 600.
    const qreal radius = qMin(area.width(), area.height()) * 0.22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    // The shadow goes first, so the plate covers all but its offset rim.
    painter.drawEllipse(plate + QPointF(radius * 0.06, radius * 0.1), radius, radius);
    painter.setBrush(QColor(250, 246, 238));
    painter.drawEllipse(plate, radius, radius);
    painter.setBrush(QColor(236, 229, 216));
    painter.drawEllipse(plate, radius * 0.72, radius * 0.72);
    QRadialGradient dish(plate, radius * 0.6);
    dish.setColorAt(0.0, QColor(0xE0, 0x7A, 0x2E));
    dish.setColorAt(0.7, QColor(0xB8, 0x4A, 0x1C));
    dish.setColorAt(1.0, QColor(0x7A, 0x8F, 0x3A));
    painter.setBrush(dish);
    painter.drawEllipse(plate, radius * 0.5, radius * 0.45);

    // Darken the bottom so the picture settles against the window's edge.
    QLinearGradient shade(area.topLeft(), area.bottomLeft());
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 110));
    painter.fillRect(area, shade);
}
