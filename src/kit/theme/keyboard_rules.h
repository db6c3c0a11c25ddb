#pragma once

#include <QObject>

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
class KeyboardRules final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyboardRules)

public:
    // Puts the rules in force for every widget of `application`, once however often it is asked
    // (the application style does it as it is installed).
    static void install(QCoreApplication &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardRules(QObject *parent);
};
