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
// "Guardar cambios". The close button leaves without saving.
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

signals:
    void finished();

private:
    ModelHolder<EditOrderModel> m_model;
    CorvaneCountController *m_counter;
    CorvaneTextField *m_comment;
    CvButtonWidget *m_save;
    CorvaneIconButton *m_close;
};
