#pragma once

#include <QScrollArea>

// A column that scrolls up and down and never sideways: its content takes the area's width, and
// the area asks for the content's minimum width (and its bar's), so that a layout never gives it
// less than its content needs, where the content would stand cut past its right edge with no bar
// to reach it. A change of the content's minimum is passed on to what holds the area.
class VerticalScrollArea : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VerticalScrollArea)

public:
    explicit VerticalScrollArea(QWidget *parent = nullptr);
    ~VerticalScrollArea() override;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    // The content's minimum width as last passed on.
    int m_contentMinimum = -1;
};
