#pragma once

#include "kit/controls/vertical_scroll_area.h"

// A view's fields in a dialog that may be taller than the window (a narrow window breaks their
// texts into more lines): as tall as its content for the width it has, so that the dialog's frame
// keeps the whole within the window, and scrolling up and down once the window holds less. It
// never scrolls sideways (it asks for its fields' minimum width) and takes no stop of the keyboard
// itself; Tab scrolls to the field it reaches.
class FittedScrollArea : public VerticalScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FittedScrollArea)

public:
    explicit FittedScrollArea(QWidget *parent = nullptr);
    ~FittedScrollArea() override;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};
