#pragma once

#include "kit/model/form_field_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// A line with a title, an optional subtitle under it and an on/off switch at its end, bound to
// a yes/no controller of the screen's model. A press anywhere on the line, or Enter or Space while
// it has the keyboard focus, turns the switch; a change made to the controller shows at once.
class CorvaneSwitchListTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneSwitchListTile)

public:
    // The controller is not owned and must outlive the tile.
    CorvaneSwitchListTile(FormFieldController<bool> *controller, const QString &title,
                          const QString &subtitle, QWidget *parent = nullptr);

    bool isOn() const;
    QString title() const;
    QString subtitle() const;
    // Where the switch is drawn.
    QRect switchRect() const;

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggle();

    QPointer<FormFieldController<bool>> m_controller;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
};
