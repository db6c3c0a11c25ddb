/*
 * Scrolls its content up and down only, and asks for a minimum width that fits the content, so
 * nothing is cut off at the sides.
 */
#include "kit/controls/vertical_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

VerticalScrollArea::VerticalScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

VerticalScrollArea::~VerticalScrollArea() = default;

QSize VerticalScrollArea::minimumSizeHint() const
{
    const QSize least = QScrollArea::minimumSizeHint();
    const QWidget *body = widget();
    if (!body)
        return least;
    const QMargins margins = viewportMargins();
    int width = std::max(body->minimumSizeHint().width(), body->minimumWidth()) + 2 * frameWidth() +
                margins.left() + margins.right();
    // The bar's room is counted even while it is hidden: content of 300 with a frame of 1, no
    // margins and a bar of 14 needs 316.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalScrollBar()->sizeHint().width();
    return {std::max(least.width(), width), least.height()};
}

bool VerticalScrollArea::event(QEvent *event)
{
    // The content asks to be laid out again (its viewport passes it on): where its minimum width
    // changed, the area's did too.
    if (event->type() == QEvent::LayoutRequest) {
        const QWidget *body = widget();
        const int minimum = body ? std::max(body->minimumSizeHint().width(), body->minimumWidth()) : -1;
        // Without content the value is -1, which no real minimum width equals; unchanged widths do
        // not trouble the parent's layout.
        if (minimum != m_contentMinimum) {
            m_contentMinimum = minimum;
            updateGeometry();
        }
    }
    return QScrollArea::event(event);
}
