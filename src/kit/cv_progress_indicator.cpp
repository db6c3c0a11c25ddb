/*
 * Turns a spinner with a timer that runs only between the show and hide events; each tick moves
 * the angle on and asks for the repaint that draws it.
 */
#include "kit/cv_progress_indicator.h"

#include "kit/spinner_painter.h"
#include "kit/theme/corvane_theme.h"

#include <QPainter>

CvProgressIndicator::CvProgressIndicator(int size, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_color(std::move(color))
{
    setFixedSize(size, size);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 45 steps of 8 degrees make a turn, about 0.72 s at 16 ms.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void CvProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSpinner(painter, QRectF(rect()), m_color.value_or(CorvaneTheme::of(this).primary()), m_angle);
}

void CvProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void CvProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
