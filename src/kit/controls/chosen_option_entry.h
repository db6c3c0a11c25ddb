#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Where the keyboard enters a group of exclusive options (chips, radio buttons, tabs): on the one
// that is chosen, as in a group of radio buttons, so that its ring shows what the group holds.
// Tab or Backtab coming from outside the group, and a view opening on the group's first control,
// land there; inside the group Tab and Backtab still go from option to option, and a press puts
// the keyboard where it pressed.
class ChosenOptionEntry final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChosenOptionEntry)

public:
    // `chosen` answers the option chosen now; none while none is.
    ChosenOptionEntry(QWidget *group, std::function<QWidget *()> chosen);

    // An option of the group, in its order.
    void add(QWidget *option);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOption(const QObject *object) const;

    std::function<QWidget *()> m_chosen;
    QList<QPointer<QWidget>> m_options;
    // The keyboard is going from one option to another: the one it reaches keeps it.
    bool m_withinGroup = false;
};
