#pragma once

#include "kit/model/corvane_model.h"
#include "screens/settings/date_component_model.h"

#include <QCoroTask>
#include <QFrame>

class CorvaneIconButton;
class QLabel;

// A labelled date with a calendar button: "<label>: dd/MM/yyyy", or "Seleccione una fecha" when
// there is none. The button opens the date picker on the date shown (today when there is none),
// offering the days from 1 January 1900 to today; a chosen day replaces the date, a dismissed
// picker keeps it. The date goes to the model the parent provides (or the field's own), which the
// parent reads when it saves.
class DateComponentWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateComponentWidget)

public:
    DateComponentWidget(const QString &dateLabel, const QString &initialDateText,
                        DateComponentModel *model = nullptr, QWidget *parent = nullptr);
    ~DateComponentWidget() override;

    DateComponentModel *model() const { return m_model.get(); }
    QLabel *text() const { return m_text; }
    CorvaneIconButton *calendarButton() const { return m_button; }

    // What the calendar button does.
    QCoro::Task<> chooseDate();

private:
    void redraw();

    ModelHolder<DateComponentModel> m_model;
    QString m_label;
    QString m_initial;
    QLabel *m_text;
    CorvaneIconButton *m_button;
};
