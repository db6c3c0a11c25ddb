#pragma once

#include <QCoroTask>
#include <QDate>
#include <QFrame>

#include <optional>

class CvButtonWidget;
class QCalendarWidget;
class QLabel;

// The calendar in which the user picks a day: a headline with the day chosen so far, a month
// calendar that offers only the days from `firstDate` to `lastDate`, "Cancelar" and "Aceptar".
// It opens on the day the field it edits holds (today only for a field that holds none), so that
// "Aceptar" at once keeps that day. It is opened over a window and awaited with `pick`, which
// gives the day, or none when the picker was dismissed (Cancelar, Escape, a press outside it).
class CvDatePicker final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvDatePicker)

public:
    struct Options {
        // The first and last day that can be chosen; no bound on a side not given.
        QDate firstDate;
        QDate lastDate;
    };

    // Preselects `value`, the day the field being edited holds, or today when it holds none; a
    // day outside the bounds gives the nearest bound.
    CvDatePicker(std::optional<QDate> value, const Options &options, QWidget *parent = nullptr);

    QDate selectedDate() const;
    QCalendarWidget *calendar() const { return m_calendar; }

    // Opens a picker on `value` (see above) over the window of `parent` and waits until it closes.
    static QCoro::Task<std::optional<QDate>> pick(QWidget *parent, std::optional<QDate> value,
                                                  Options options);

signals:
    void accepted(QDate date);
    void cancelled();

private:
    void restyle();
    void showHeadline();

    QLabel *m_headline;
    QCalendarWidget *m_calendar;
    CvButtonWidget *m_cancel;
    CvButtonWidget *m_accept;
};
