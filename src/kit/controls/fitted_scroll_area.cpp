#include "kit/controls/fitted_scroll_area.h"

FittedScrollArea::FittedScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the fields, not to the scrolling area around them.
    setFocusPolicy(Qt::NoFocus);
}

FittedScrollArea::~FittedScrollArea() = default;

QSize FittedScrollArea::sizeHint() const
{
    const QWidget *body = widget();
    return body ? body->sizeHint() : QScrollArea::sizeHint();
}

bool FittedScrollArea::hasHeightForWidth() const
{
    return widget() != nullptr;
}

int FittedScrollArea::heightForWidth(int width) const
{
    const QWidget *body = widget();
    if (!body)
        return QScrollArea::heightForWidth(width);
    return body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
}
