#pragma once

#include "kit/nav/transition_info.h"

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// Draws a page coming into view over the page below it (or, run backwards, leaving it) from
// two snapshots, while the real page stack already shows the destination underneath. It
// removes itself when done.
class PageTransition final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageTransition)

public:
    enum class Direction { Enter, Leave };

    // No transition runs for a zero duration; the result is then null.
    static PageTransition *run(QWidget *container, const QPixmap &below, const QPixmap &moving,
                               TransitionType type, std::chrono::milliseconds duration, Direction direction);

    TransitionType type() const { return m_type; }
    Direction direction() const { return m_direction; }
    std::chrono::milliseconds duration() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PageTransition(QWidget *container, const QPixmap &below, const QPixmap &moving, TransitionType type,
                   Direction direction);

    QPixmap m_below;
    QPixmap m_moving;
    TransitionType m_type;
    Direction m_direction;
    qreal m_progress = 0;
    QVariantAnimation *m_animation;
};
