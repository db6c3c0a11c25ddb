/*
 * Reports its content's preferred size and height for width as its own, falling back to the base
 * class while it holds no widget.
 */
#include "kit/controls/fitted_scroll_area.h"

FittedScrollArea::FittedScrollArea(QWidget *parent) : VerticalScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the fields, not to the scrolling area around them.
    setFocusPolicy(Qt::NoFocus);
}

FittedScrollArea::~FittedScrollArea() = default;

QSize FittedScrollArea::sizeHint() const
{
    const QWidget *body = widget();
    return body ? body->sizeHint() : VerticalScrollArea::sizeHint();
}

bool FittedScrollArea::hasHeightForWidth() const
{
    return widget() != nullptr;
}

int FittedScrollArea::heightForWidth(int width) const
{
    const QWidget *body = widget();
    if (!body)
        return VerticalScrollArea::heightForWidth(width);
    // Content whose height does not depend on the width gives its hinted height for every width.
    return body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
}
