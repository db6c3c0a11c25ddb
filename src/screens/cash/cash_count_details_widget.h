#pragma once

#include "backend/schema/structs/cash_counts_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/cash/cash_count_details_model.h"

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QPointer>

class CashCountClosingWidget;
class CorvaneButtonTabBar;
class CorvaneDataTable;
class CorvaneIconButton;
class CvExpandablePanel;
class CvSession;
class CvTabController;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
template <typename Record> class CorvaneDataTableController;

// "Detalle del Arqueo de Caja": one cash count in full. At its side the orders and the movements
// booked on the count, each in a table under its tab; beside them the details panel: the opening
// data, the system's totals with their breakdown per payment method and movement type, and the
// closing section. The panel toggle hides the details beside the tables on a wide window, and
// switches between the two on a narrow one, or where the tables' columns that stay would not be
// whole beside the details (figures at the bound). A press outside or the close button closes it.
class CashCountDetailsWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashCountDetailsWidget)

public:
    CashCountDetailsWidget(CvSession &session, CashCountsStruct count, QWidget *parent = nullptr);
    ~CashCountDetailsWidget() override;

    CashCountDetailsModel *model() const { return m_model.get(); }
    CorvaneIconButton *panelToggle() const { return m_toggle; }
    CorvaneIconButton *closeButton() const { return m_close; }
    CorvaneButtonTabBar *tabBar() const { return m_tabBar; }
    CorvaneDataTable *ordersTable() const { return m_ordersTable; }
    CorvaneDataTable *movementsTable() const { return m_movementsTable; }
    CashCountClosingWidget *closing() const { return m_closing; }
    bool showsListsPanel() const;
    bool showsDetailsPanel() const;
    CvExpandablePanel *incomePanel() const { return m_incomePanel; }
    CvExpandablePanel *egressPanel() const { return m_egressPanel; }
    // The lines of the breakdown as shown ("Efectivo: $1,300"), income then expenses.
    QStringList incomeLines() const;
    QStringList egressLines() const;
    // The system's figures as shown: income, expenses and total.
    QStringList systemFigures() const;

    void refresh();
    // The close button, a press outside and Escape: asks "Hay información sin guardar" first
    // while the closing form holds typed input, then closes.
    QCoro::Task<> requestClose();

    // Opens the details over the window of `parent` and waits until they close.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, CashCountsStruct count);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *buildListsPanel();
    QWidget *buildDetailsPanel(QWidget *parent);
    QWidget *openingCard(QWidget *parent);
    QWidget *systemSection(QWidget *parent);
    void fillBreakdown();
    void drawSystemFigures();
    void closeDialog();
    // Whether the tables' columns that stay are whole beside the details panel; else the panel
    // shows in the lists' place, as on a narrow window.
    bool listsFitBesideDetails() const;

    CvSession &m_session;
    ModelHolder<CashCountDetailsModel> m_model;
    QFrame *m_card = nullptr;
    QHBoxLayout *m_body = nullptr;
    CorvaneIconButton *m_toggle = nullptr;
    CorvaneIconButton *m_close = nullptr;
    QWidget *m_listsPanel = nullptr;
    QScrollArea *m_detailsPanel = nullptr;
    CvTabController *m_tabController = nullptr;
    CorvaneButtonTabBar *m_tabBar = nullptr;
    QStackedWidget *m_tabs = nullptr;
    QStackedWidget *m_ordersPage = nullptr;
    QStackedWidget *m_movementsPage = nullptr;
    CorvaneDataTableController<OrdersStruct> *m_orders = nullptr;
    CorvaneDataTableController<CashRegisterMovementsStruct> *m_movements = nullptr;
    CorvaneDataTable *m_ordersTable = nullptr;
    CorvaneDataTable *m_movementsTable = nullptr;
    QStackedWidget *m_breakdownPage = nullptr;
    CvExpandablePanel *m_incomePanel = nullptr;
    CvExpandablePanel *m_egressPanel = nullptr;
    QVBoxLayout *m_incomeBody = nullptr;
    QVBoxLayout *m_egressBody = nullptr;
    CashCountClosingWidget *m_closing = nullptr;
    quint64 m_drawnVersion = 0;
    quint64 m_drawnDetailRows = 0;
    quint64 m_drawnCount = 0;
    QList<QPointer<QLabel>> m_systemFigures;
    bool m_asking = false;
};
