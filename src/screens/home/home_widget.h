#pragma once

#include "kit/model/corvane_model.h"
#include "screens/home/home_model.h"
#include "ui/navigation/page_frame.h"

#include <QCoroTask>
#include <QList>

class DashboardPanelsWidget;
class EmptyListWidget;
class FinanceWidget;
class LoadInHolder;
class PeriodRowWidget;
class QScrollArea;
class QVBoxLayout;
class WarningCardWidget;

// The home page, where every signed-in user arrives: under the header the backend's message (when
// it has one), the period row, the three amount cards and the grid of eight metric panels, all
// drawn from the metrics held in the application state.
//
// Its arrival (see PageFrame) runs the duties in order: the frame marks the home entry of the
// navigation; the page registers the keyboard shortcuts for new orders (Alt+M counter, Alt+T the
// orders page's sector, Alt+S simple, each through its request; the first registration stays
// until sign-out), opens the welcome dialog for a first-time user without waiting for it and
// renews an expired access token; the frame brings the cached lists up to date; the page loads
// the metrics. A page closed meanwhile runs no further duty.
class HomeWidget final : public PageFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeWidget)

public:
    explicit HomeWidget(CvSession &session, QWidget *parent = nullptr);
    ~HomeWidget() override;

    HomeModel *model() const { return m_model.get(); }
    WarningCardWidget *warningCard() const { return m_warning; }
    bool showsWarningCard() const;
    PeriodRowWidget *periodRow() const { return m_periodRow; }
    QList<FinanceWidget *> amountCards() const { return m_cards; }
    DashboardPanelsWidget *panels() const { return m_panels; }
    // What a role that may not read the metrics sees in place of the period, cards and panels.
    EmptyListWidget *metricsNotice() const { return m_metricsNotice; }
    bool showsMetricsNotice() const;
    // What the custom period shows in place of the cards and panels until its range is searched.
    EmptyListWidget *rangeNotice() const { return m_rangeNotice; }
    bool showsRangeNotice() const;
    QScrollArea *pageScroll() const { return m_scroll; }
    // The room left at the end for the bottom navigation (0 on a wide window).
    int endSpace() const;

    // Draws the page again from the model and the application state.
    void refresh();
    // Puts every part that comes in on the page's first show in its place at once.
    void finishPageLoad();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QCoro::Task<> beforeArrivalSync() override;
    QCoro::Task<> onArrival() override;

private:
    // The grid's columns and the room at the end, from the window's width.
    void fitToWidth();

    ModelHolder<HomeModel> m_model;
    QScrollArea *m_scroll = nullptr;
    WarningCardWidget *m_warning = nullptr;
    QWidget *m_warningRow = nullptr;
    PeriodRowWidget *m_periodRow = nullptr;
    QList<FinanceWidget *> m_cards;
    DashboardPanelsWidget *m_panels = nullptr;
    QWidget *m_grid = nullptr;
    EmptyListWidget *m_metricsNotice = nullptr;
    EmptyListWidget *m_rangeNotice = nullptr;
    QWidget *m_endSpace = nullptr;
    QList<LoadInHolder *> m_holders;
};
