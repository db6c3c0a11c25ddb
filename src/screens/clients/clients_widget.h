#pragma once

#include "kit/model/corvane_model.h"
#include "screens/clients/clients_model.h"
#include "ui/navigation/page_frame.h"

class ClientItemDelegate;
class ClientRowsModel;
class CorvaneIconButton;
class CorvaneTextField;
class CvProgressIndicator;
class EmptyListWidget;
class QAction;
class QHBoxLayout;
class QLabel;
class QListView;
class QStackedWidget;

// The clients page ("Clientes"): how many clients the company has, a search over their names,
// surnames, identity numbers and e-mails, and the clients found with their balance and last
// movement, by surname and name; a client opens the client information dialog. The columns
// follow the window's width. The page reads again whenever the application state changes.
class ClientsWidget final : public PageFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientsWidget)

public:
    explicit ClientsWidget(CvSession &session, QWidget *parent = nullptr);
    ~ClientsWidget() override;

    ClientsModel *model() const { return m_model.get(); }
    CorvaneTextField *searchField() const { return m_search; }
    QAction *clearAction() const { return m_clear; }
    QListView *list() const { return m_list; }
    ClientItemDelegate *rowPainter() const { return m_rowPainter; }
    EmptyListWidget *emptyList() const { return m_empty; }
    CorvaneIconButton *helpButton() const { return m_help; }
    bool showsSpinner() const;
    // "" while the count is being read.
    QString shownCount() const;
    // The column titles shown, start to end.
    QStringList shownTitles() const;

    // Reads the count and the list again.
    void refresh();
    // Opens the client information dialog of the row.
    QCoro::Task<> openClient(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void placeColumns();

    ModelHolder<ClientsModel> m_model;
    ClientRowsModel *m_rows;
    CorvaneIconButton *m_help;
    QLabel *m_count;
    CvProgressIndicator *m_countSpinner;
    CorvaneTextField *m_search;
    QAction *m_clear;
    QHBoxLayout *m_titleRow;
    QList<QLabel *> m_titles;
    QStackedWidget *m_listArea;
    CvProgressIndicator *m_spinner;
    EmptyListWidget *m_empty;
    QListView *m_list;
    ClientItemDelegate *m_rowPainter;
    QWidget *m_bottomSpace;
};
