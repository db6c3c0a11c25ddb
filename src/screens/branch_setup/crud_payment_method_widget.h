#pragma once

#include "backend/schema/structs/payment_methods_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/branch_setup/crud_payment_method_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CorvaneTextField;
class CvSession;

// The fields of the payment method dialog, "Método de pago" and "Descripción (Opcional)", in the
// record-dialog frame with "Crear Método de pago" / "Editar Método de pago", the main button,
// "Eliminar Método de pago" in edit mode and the closing question.
class CrudPaymentMethodWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudPaymentMethodWidget)

public:
    CrudPaymentMethodWidget(CvSession &session, std::optional<PaymentMethodsStruct> paymentMethod,
                            QWidget *parent = nullptr);
    ~CrudPaymentMethodWidget() override;

    CrudPaymentMethodModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }

    QCoro::Task<bool> save();

    // Opens these fields in their dialog frame over the window of `parent`; completes when it has
    // closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::optional<PaymentMethodsStruct> paymentMethod);

private:
    ModelHolder<CrudPaymentMethodModel> m_model;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
};
