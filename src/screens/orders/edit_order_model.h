#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

class CvSession;

// The comment and cutlery editor of an order: the counter starts at the order's cutlery (0 when
// it has none) and the comment at its comment; saving sends both exactly as they stand.
class EditOrderModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditOrderModel)

public:
    EditOrderModel(CvSession &session, OrdersStruct order, QObject *parent = nullptr);
    ~EditOrderModel() override;

    const OrdersStruct &order() const { return m_order; }
    int countControllerValue = 0;
    FormFieldController<QString> commentController;

    // Whether the comment or the counter differ from the order's: closing the dialog asks first.
    bool isDirty() const;

    // Sends the comment as typed and the counter; true when the backend took it or the refusal
    // says another person paid, cancelled or removed the order meanwhile (the dialog closes, and
    // the sheet reads the order again), false after any other refusal (the dialog stays with the
    // input).
    QCoro::Task<bool> save();

private:
    CvSession &m_session;
    OrdersStruct m_order;
};
