/*
 * Animates a page change with two still pictures, drawn by an overlay that covers the container.
 * One progress value drives it all: the animation changes it, each change asks for a repaint, and
 * painting derives the moving picture's place or opacity from it. Leaving is entering with the
 * progress run backwards.
 */
#include "kit/router/page_transition.h"

#include <QPainter>
#include <QVariantAnimation>

// The container owns the overlay, which deletes itself when the animation finishes, so callers may
// ignore the result and must not rely on it for long.
PageTransition *PageTransition::run(QWidget *container, const QPixmap &below, const QPixmap &moving,
                                    TransitionType type, std::chrono::milliseconds duration,
                                    Direction direction)
{
    if (duration.count() <= 0 || !container)
        return nullptr;
    auto *transition = new PageTransition(container, below, moving, type, direction);
    transition->m_animation->setDuration(int(duration.count()));
    transition->m_animation->start();
    return transition;
}

PageTransition::PageTransition(QWidget *container, const QPixmap &below, const QPixmap &moving,
                               TransitionType type, Direction direction)
    : QWidget(container), m_below(below), m_moving(moving), m_type(type), m_direction(direction),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("pageTransition"));
    // Clicks pass through to the real page underneath while the pictures move.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(container->rect());
    // Entering runs the page's progress from 0 to 1, leaving from 1 back to 0.
    const bool entering = direction == Direction::Enter;
    m_progress = entering ? 0.0 : 1.0;
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(entering ? 1.0 : 0.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
}

std::chrono::milliseconds PageTransition::duration() const
{
    return std::chrono::milliseconds(m_animation->duration());
}

void PageTransition::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_below);
    // The share of the way still to go. At progress 0.25 in a container 800 wide, LeftToRight
    // draws the page at x = -600 and RightToLeft at x = 600.
    const qreal rest = 1.0 - m_progress;
    QPointF offset;
    switch (m_type) {
    case TransitionType::Fade:
        // Set after the page below was drawn, so only the moving picture fades.
        painter.setOpacity(m_progress);
        break;
    case TransitionType::LeftToRight:
        offset.setX(-rest * width());
        break;
    case TransitionType::RightToLeft:
        offset.setX(rest * width());
        break;
    case TransitionType::TopToBottom:
        offset.setY(-rest * height());
        break;
    case TransitionType::BottomToTop:
        offset.setY(rest * height());
        break;
    }
    // The source is the picture's full pixel size and the target the widget's size, so a picture
    // grabbed on a high-density screen still fits.
    painter.drawPixmap(QRectF(QPointF(offset), QSizeF(size())), m_moving, QRectF(m_moving.rect()));
}
