#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QCoreApplication;

// The keyboard's rules that hold for every widget of the application, said once here rather than
// by each control:
// - Enter (either key) presses a button as Space does, which the toolkit's buttons (push, tool,
//   check and radio buttons and every button of ours) otherwise take only from Space.
// - A scrolling area (a scroll area, a chart's view) is no Tab stop of its own: Tab goes to the
//   controls in it, so the keyboard never rests on a stop that draws nothing.
// - A table, a list or a text box is one stop: Tab and Backtab come into it and leave it, the
//   arrows move inside it.
// - A control Tab or Backtab brings the keyboard to is scrolled into view in every scrolling area
//   it stands in.
// - In a container that follows its layout (followLayout), the controls take their Tab places in
//   the order the layout draws them, a row added after the container was built included.
// - A control holding a value (a slider, a spin box, a date or time edit, a drop-down, a tab bar)
//   changes it by the wheel only while it has the keyboard, and the wheel gives it none: the wheel
//   over it scrolls what holds it, so scrolling a form past a control never changes what was
//   chosen in it.
// - It tells a control the person put the keyboard on from one the window moved it to (a page
//   arriving, a control hidden, the window activated), so that a text field takes what a key
//   types only where the person went to it (putThereByThePerson).
class KeyboardRules final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardRules)

public:
    // Puts the rules in force for every widget of `application`, once however often it is asked
    // (the application style does it as it is installed).
    static void install(QCoreApplication &application);

    // A container whose rows or panels come after it was built (a card's rows, a sheet's panels, a
    // list built by hand): from now on its controls keep their Tab places in the order its layout
    // draws them, as rows come, go and move. Rows made later otherwise stand at the end of the
    // window's focus chain, past everything drawn after them. The rules must be installed.
    static void followLayout(QWidget *container);
    // Puts the Tab stops in `container` in the order its layout draws them (a grid's by row, then
    // column; a scroll area's content in its place), at once: the first follows the control that
    // came before the container's stops, and the controls that came after them still do.
    static void chainByLayout(QWidget *container);
    // Whether the wheel over `widget` would change a value it holds (see above).
    static bool takesValueFromTheWheel(const QWidget *widget);
    // Whether the person has put the keyboard on `widget` since it was made: a press of the
    // pointer, Tab or Backtab, Enter moving on from a field, a shortcut of its own, or a key typed
    // into it once it had the keyboard. Not when the window moved the keyboard there by itself: a
    // page arriving in place of the one that had it, a control before it hidden, the window
    // activated, a view closing. The rules must be installed.
    static bool putThereByThePerson(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardRules(QObject *parent);
    // The container following its layout that `widget` stands in, the outermost; none when it
    // stands in none.
    static QWidget *followingContainerOf(QObject *widget);
    void chainSoon(QWidget *container);
    void chainWaiting();

    QList<QPointer<QWidget>> m_waiting;
    // The key the person holds down now (0 for none): a Tab or an Enter moves the keyboard where
    // the person sends it.
    int m_keyDown = 0;
};
