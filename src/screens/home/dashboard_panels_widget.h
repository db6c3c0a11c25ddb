#pragma once

#include <QList>
#include <QWidget>

class CacheManagerStruct;
class CorvaneTheme;
class DashboardPanel;
class DashboardPie;
class DashboardTable;
class EmptyListWidget;
class LoadInHolder;
class MasonryLayout;
class MetricsStruct;
class QLabel;

// The home page's eight metric panels in a masonry grid of one, two or three columns (as many as
// the window's width allows, but never so many that a panel falls under `leastPanelWidth`, where
// its four-column tables could not hold their words at the smallest readable size), drawn from
// the metrics held in the application state: the registers' closed counts, the best-selling
// products, the payment methods, sales per user, the most frequent clients, registered clients,
// the recurrence rate and electronic invoicing. Each panel rises into its place when the page
// first shows.
class DashboardPanelsWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPanelsWidget)

public:
    enum Panel {
        cashRegisters,
        topProducts,
        paymentMethods,
        salesByUser,
        frequentCustomers,
        loyalCustomers,
        recurrence,
        billing,
    };
    static constexpr int panelCount = 8;
    static constexpr int leastPanelWidth = 300;
    // The colours of the payment methods' pie, taken by position and again from the first.
    static QList<QColor> pieColors(const CorvaneTheme &theme);

    explicit DashboardPanelsWidget(QWidget *parent = nullptr);

    // Draws the panels anew from `metrics` (none held: empty) and the cached menu.
    void refresh(const MetricsStruct &metrics, const CacheManagerStruct &cache, const CorvaneTheme &theme);
    // The most columns the window's width allows; fewer where the panels would be too narrow.
    void setColumnCount(int most);

    MasonryLayout *grid() const { return m_grid; }
    DashboardPanel *panel(Panel which) const { return m_panels.at(which); }
    LoadInHolder *holder(Panel which) const { return m_holders.at(which); }
    // The table of a panel that has one; none for the loyal and recurrence panels.
    DashboardTable *table(Panel which) const;
    // The pie of a panel that has one, and whether it shows.
    DashboardPie *pie(Panel which) const;
    bool showsPie(Panel which) const;
    // The two-part panels' empty text, and whether it shows in place of their content.
    bool showsEmptyText(Panel which) const;
    EmptyListWidget *emptyText(Panel which) const;
    QString cashTotalText() const;
    // The counts' panel's note on the sales that belong to no count; hidden when there are none.
    QLabel *salesOutsideCountsNote() const { return m_outsideCounts; }
    // "Regresaron: N" and "No Regresaron: N" under the recurrence pie.
    QStringList recurrenceLines() const;
    // Puts every panel in its place at once.
    void finishLoading();
    // The pies and the tables keep what they are to show and make their charts and rows only on
    // release().
    void hold();
    void release();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Gives the grid the most columns that keep every panel `leastPanelWidth` wide.
    void fitColumns();

    struct TwoPart {
        EmptyListWidget *empty = nullptr;
        QWidget *content = nullptr;
        DashboardPie *pie = nullptr;
    };
    DashboardPanel *addPanel(Panel which, DashboardPanel *panel);
    TwoPart makeTwoPart(DashboardPanel *panel);
    TwoPart &twoPart(Panel which);
    const TwoPart &twoPart(Panel which) const;
    QList<DashboardPie *> pies() const;

    MasonryLayout *m_grid;
    int m_mostColumns = 1;
    QList<DashboardPanel *> m_panels;
    QList<LoadInHolder *> m_holders;
    QLabel *m_cashTotal = nullptr;
    QLabel *m_outsideCounts = nullptr;
    QList<DashboardTable *> m_tables;
    DashboardPie *m_methodsPie = nullptr;
    TwoPart m_loyal;
    TwoPart m_recurrence;
    TwoPart m_billing;
    QLabel *m_returned = nullptr;
    QLabel *m_notReturned = nullptr;
};
