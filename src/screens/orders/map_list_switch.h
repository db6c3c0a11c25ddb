#pragma once

#include <QAbstractButton>

// A small on/off switch: a rounded track with a knob, the track in the theme's primary colour
// when on. A press toggles it.
class MapListSwitch final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MapListSwitch)

public:
    explicit MapListSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
