#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QTime>

#include <optional>

class CorvaneIconButton;
class CvButtonWidget;
class QLabel;
class QTimeEdit;

// The clock in which the user picks a time of day (hours and minutes, 24-hour): typed, or
// stepped by the arrow keys, the wheel or the two arrow buttons on the section in use, with
// "Cancelar" and "Aceptar" (Enter in the time accepts it too). It is opened over a window and awaited with
// `pick`, which gives the time, or none when the picker was dismissed (Cancelar, Escape, a press outside it).
class CvTimePicker final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvTimePicker)

public:
    struct Options {
        // Preselected; the present minute when not given. A time outside the bounds gives the
        // nearest bound.
        QTime initialTime;
        // The earliest and latest time that can be chosen; no bound on a side not given.
        QTime firstTime;
        QTime lastTime;
    };

    explicit CvTimePicker(const Options &options, QWidget *parent = nullptr);

    QTime selectedTime() const;
    QTimeEdit *timeEdit() const { return m_edit; }

    // Opens a picker over the window of `parent` and waits until it closes.
    static QCoro::Task<std::optional<QTime>> pick(QWidget *parent, Options options);

signals:
    void accepted(QTime time);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void restyle();

    QLabel *m_headline;
    QTimeEdit *m_edit;
    CorvaneIconButton *m_up;
    CorvaneIconButton *m_down;
    CvButtonWidget *m_cancel;
    CvButtonWidget *m_accept;
};
