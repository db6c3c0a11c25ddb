#pragma once

#include "backend/schema/structs/payment_methods_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The payment method dialog: a new method of the current company (whatever branch is chosen),
// or the name and description of an existing one, or its removal. Its flags (active, default,
// change, cash) are never sent: a new method takes the backend's, an edit keeps the stored ones.
class CrudPaymentMethodModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudPaymentMethodModel)

public:
    CrudPaymentMethodModel(CvSession &session, std::optional<PaymentMethodsStruct> paymentMethod,
                           QObject *parent = nullptr);
    ~CrudPaymentMethodModel() override;

    // The name is required.
    static std::optional<QString> textController1Validator(const QString &text);

    FormFieldController<QString> nameController;
    FormFieldController<QString> descriptionController;

    bool isEditing() const { return m_method.has_value(); }
    const std::optional<PaymentMethodsStruct> &paymentMethod() const { return m_method; }

    // Create mode: anything typed. Edit mode: either text differs from the method's.
    bool isDirty() const;

    // "Crear Método de pago" / "Guardar cambios": true once written and the cache is up to date.
    QCoro::Task<bool> save();
    // "Eliminar Método de pago", once confirmed.
    QCoro::Task<bool> remove();

private:
    CvSession &m_session;
    std::optional<PaymentMethodsStruct> m_method;
};
