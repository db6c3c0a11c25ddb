#pragma once

#include "screens/home/home_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QScrollArea>

class CorvaneDropDown;
class CvButtonWidget;
class RangeFieldButton;
class QPropertyAnimation;

// The row above the amount cards, scrolling sideways when the window is narrow: "Período:" and
// the period drop-down and, while "Personalizado" is chosen, the range's two ends and "Buscar".
class PeriodRowWidget final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodRowWidget)

public:
    PeriodRowWidget(HomeModel *model, QWidget *parent = nullptr);

    // Shows the model's period, range and whether "Buscar" works.
    void refresh();
    // Brings the row's far end into view in 150 ms.
    void scrollToEnd();

    CorvaneDropDown *periodDropDown() const { return m_period; }
    RangeFieldButton *rangeField(HomeModel::RangeSide side) const;
    CvButtonWidget *searchButton() const { return m_search; }
    bool showsCustomRange() const;

    // A press on one end of the range: the day, then the time, each picker awaited.
    QCoro::Task<> pick(HomeModel::RangeSide side);

private:
    QPointer<HomeModel> m_model;
    CorvaneDropDown *m_period;
    QWidget *m_range;
    RangeFieldButton *m_start;
    RangeFieldButton *m_end;
    CvButtonWidget *m_search;
    QPropertyAnimation *m_scroll;
};
