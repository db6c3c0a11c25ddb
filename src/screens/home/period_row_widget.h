#pragma once

#include "screens/home/home_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class CorvaneDropDown;
class CvButtonWidget;
class RangeFieldButton;

// The row above the amount cards, a row of filters: "Período:" and the period drop-down and,
// while "Personalizado" is chosen, the range's two ends and "Buscar", each on the next line where
// the window is too narrow for it.
class PeriodRowWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodRowWidget)

public:
    PeriodRowWidget(HomeModel *model, QWidget *parent = nullptr);

    // Shows the model's period, range and whether "Buscar" works.
    void refresh();

    CorvaneDropDown *periodDropDown() const { return m_period; }
    RangeFieldButton *rangeField(HomeModel::RangeSide side) const;
    CvButtonWidget *searchButton() const { return m_search; }
    bool showsCustomRange() const;

    // A press on one end of the range: the day, then the time, each picker awaited.
    QCoro::Task<> pick(HomeModel::RangeSide side);

private:
    QPointer<HomeModel> m_model;
    CorvaneDropDown *m_period;
    RangeFieldButton *m_start;
    RangeFieldButton *m_end;
    CvButtonWidget *m_search;
};
