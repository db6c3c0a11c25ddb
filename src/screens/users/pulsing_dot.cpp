/*
 * One animation value drives the whole widget: a tick stores it as the phase and schedules a
 * repaint, and painting derives both opacity and diameter from that phase. Showing the widget
 * starts the animation and hiding it stops it, while the end handler keeps it going by turning the
 * direction round and starting again.
 */
#include "screens/users/pulsing_dot.h"

#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

PulsingDot::PulsingDot(int diameter, QWidget *parent) : QWidget(parent), m_pulse(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(2000);
    m_pulse->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
    // Out and back: each run ends by turning round.
    connect(m_pulse, &QVariantAnimation::finished, this, [this] {
        // Stopping midway, as hideEvent does, does not emit finished, so hiding the dot does not
        // restart the pulse from here.
        m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward
                                  ? QAbstractAnimation::Backward
                                  : QAbstractAnimation::Forward);
        m_pulse->start();
    });
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

PulsingDot::~PulsingDot() = default;

void PulsingDot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_pulse->state() != QAbstractAnimation::Running)
        m_pulse->start();
}

void PulsingDot::hideEvent(QHideEvent *event)
{
    // Nothing to see: no frames are drawn for it.
    m_pulse->stop();
    QWidget::hideEvent(event);
}

void PulsingDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(0.25 + 0.75 * m_phase);
    painter.setBrush(CorvaneTheme::of(this).success());
    // For a 10 pixel dot, phase 0 gives 5 pixels at opacity 0.25, phase 0.5 gives 7.5 at 0.625 and
    // phase 1 gives 10 at 1.
    const qreal side = qMin(width(), height()) * (0.5 + 0.5 * m_phase);
    QRectF dot(0, 0, side, side);
    dot.moveCenter(QRectF(rect()).center());
    painter.drawEllipse(dot);
}
