#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/orders/edit_order_model.h"

#include <QCoroTask>
#include <QFrame>

class CorvaneCountController;
class CorvaneIconButton;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;

// The dialog "Editar una orden": the cutlery counter and the comment of an order, saved with
// "Guardar cambios". The close button leaves without saving, asking first when the comment or the
// counter changed, as Escape, the window's close and a sign-out do.
class EditOrderWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditOrderWidget)

public:
    EditOrderWidget(CvSession &session, OrdersStruct order, QWidget *parent = nullptr);
    ~EditOrderWidget() override;

    // Shows the dialog centred over `parent`'s window (a press outside does not close it) and
    // completes when it has closed, saved or not.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, OrdersStruct order);

    EditOrderModel *model() const { return m_model.get(); }
    CorvaneCountController *counter() const { return m_counter; }
    CorvaneTextField *commentField() const { return m_comment; }
    CvButtonWidget *saveButton() const { return m_save; }
    CorvaneIconButton *closeButton() const { return m_close; }

    // The close button and Escape: asks first when something changed, then closes.
    QCoro::Task<> requestClose();

signals:
    void finished();

private:
    CvSession &m_session;
    ModelHolder<EditOrderModel> m_model;
    CorvaneCountController *m_counter;
    CorvaneTextField *m_comment;
    CvButtonWidget *m_save;
    CorvaneIconButton *m_close;
};
