#pragma once

#include <QObject>

class QWidget;

// Marks where the keyboard focus came from, so that a focus ring shows only when the user moves
// the focus with the keyboard (Tab, Backtab, a shortcut, or anything after Tab was used in the
// window and before the next press of the pointer), not when a window opens or a press lands.
// Each widget that takes the focus gets the property "cvFocusVisible"; the application style
// draws the rings of the rows and buttons by it, and the painted controls ask showsFocusRing().
class KeyboardFocusTracker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardFocusTracker)

public:
    explicit KeyboardFocusTracker(QObject *parent = nullptr);

    // Whether `widget` has the focus and it came from the keyboard.
    static bool showsFocusRing(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
