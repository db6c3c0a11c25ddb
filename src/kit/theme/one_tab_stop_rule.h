#pragma once

#include <QObject>

// Makes every table, list and text box one stop of the keyboard: Tab and Backtab come into it
// and leave it, the arrows move inside it. Qt's tables (and its table widgets) move from cell to
// cell with Tab and its text boxes type a tab character, which would hold the keyboard in a view
// with no way on to the controls after it; each is set otherwise as it is first polished. The
// application style installs it once for the whole application.
class OneTabStopRule final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OneTabStopRule)

public:
    explicit OneTabStopRule(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
