#pragma once

#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/create_order_model.h"

#include <QCoroTask>
#include <QFrame>

#include <optional>

class CorvaneCountController;
class CorvaneDropDown;
class CorvaneIconButton;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QLabel;

// The dialog "Crear una orden": a new order in a sector, at a given table, at a table chosen
// here or at the counter, optionally for a client, with cutlery and a comment. Once created the
// dialog closes and the new order's detail sheet opens, whose close buttons run `onDone`. Refused
// because another person took the table meanwhile, `onDone` reloads the opener while the refusal
// shows, and a dialog opened for that table closes. What
// was entered is unsaved input: the close button, Escape, the window's close and a sign-out ask
// before it goes.
class CreateOrderWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateOrderWidget)

public:
    CreateOrderWidget(CvSession &session, QString sectorId, QString tableId, CvAsyncAction reloadOpener = {},
                      QWidget *parent = nullptr);
    ~CreateOrderWidget() override;

    // Shows the dialog centred over `parent`'s window (a press outside does not close it); after a
    // creation it opens the new order's detail sheet and completes when that sheet has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, QString sectorId, QString tableId,
                                     CvAsyncAction onDone);

    CreateOrderModel *model() const { return m_model.get(); }
    QStringList shownLines() const;
    CorvaneDropDown *tableChooser() const { return m_tableChooser; }
    CorvaneIconButton *clientButton() const { return m_clientButton; }
    CorvaneCountController *counter() const { return m_counter; }
    CorvaneTextField *commentField() const { return m_comment; }
    CvButtonWidget *createButton() const { return m_create; }
    CorvaneIconButton *closeButton() const { return m_close; }

    // The close button and Escape: asks first when something was entered, then closes.
    QCoro::Task<> requestClose();

signals:
    void finished();

private:
    void redraw();

    CvSession &m_session;
    ModelHolder<CreateOrderModel> m_model;
    QLabel *m_creator;
    QLabel *m_sector;
    QLabel *m_table;
    CorvaneDropDown *m_tableChooser = nullptr;
    QLabel *m_client;
    CorvaneIconButton *m_clientButton = nullptr;
    QWidget *m_clientRow;
    CorvaneCountController *m_counter;
    CorvaneTextField *m_comment;
    CvButtonWidget *m_create;
    CorvaneIconButton *m_close;
};
