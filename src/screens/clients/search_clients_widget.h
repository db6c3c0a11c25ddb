#pragma once

#include "backend/schema/structs/clients_struct.h"
#include "kit/controls/keyed_row_list.h"
#include "kit/model/corvane_model.h"
#include "screens/clients/search_clients_model.h"

#include <QCoroTask>
#include <QFrame>

#include <memory>
#include <optional>

class CorvaneIconButton;
class CorvaneTextField;
class CvSession;
class EmptyListWidget;
class QAction;
class QVBoxLayout;
class SearchClientItemWidget;

// The sheet "Buscar Clientes": a search over the current company's clients by identity number,
// name, surname or e-mail, sent as the user types (after a pause) and again whenever the
// application state changes; a press on a client closes the sheet with that client. The keyboard
// starts in the search; Down goes to the clients found, Up and Down go from one to the next (Up
// from the first back to the search), and Enter picks the client the keyboard is on.
class SearchClientsWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchClientsWidget)

public:
    explicit SearchClientsWidget(CvSession &session, QWidget *parent = nullptr);
    ~SearchClientsWidget() override;

    // Opens the sheet over `parent`'s window and gives the picked client, or none when it was
    // closed otherwise (close button, a press outside, Escape).
    static QCoro::Task<std::optional<ClientsStruct>> openAndWait(CvSession &session, QWidget *parent);

    SearchClientsModel *model() const { return m_model.get(); }
    CorvaneTextField *searchField() const { return m_search; }
    QAction *clearAction() const { return m_clear; }
    CorvaneIconButton *closeButton() const { return m_close; }
    QList<SearchClientItemWidget *> rows() const;
    EmptyListWidget *emptyList() const { return m_empty; }
    bool showsSpinner() const;
    const std::optional<ClientsStruct> &pickedClient() const { return m_picked; }

signals:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    // Moves the keyboard `step` rows on from `from` (the search field: before the first row).
    bool stepFrom(QWidget *from, int step);

    ModelHolder<SearchClientsModel> m_model;
    CorvaneTextField *m_search;
    QAction *m_clear;
    CorvaneIconButton *m_close;
    QWidget *m_spinner;
    EmptyListWidget *m_empty;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rows;
    std::unique_ptr<KeyedRowList<ClientsStruct, SearchClientItemWidget>> m_clientRows;
    std::optional<ClientsStruct> m_picked;
    bool m_animated = false;
};
