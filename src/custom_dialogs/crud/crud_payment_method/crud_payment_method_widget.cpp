/*
 * Builds the payment method form, two text fields over the model's controllers, and wraps it in a
 * record dialog whose texts and delete button depend on whether a payment method was passed.
 * Saving goes from the frame through the widget, where the name field validates itself, and then
 * on to the model. Deleting and the unsaved-input question skip that check and go to the model
 * directly. The frame's callbacks hold the widget through a guarded pointer and answer false once
 * it is gone.
 */
#include "custom_dialogs/crud/crud_payment_method/crud_payment_method_widget.h"

#include "corvane/controls/corvane_text_field.h"
#include "ui/shared/record_dialog_frame.h"

#include <QPointer>
#include <QVBoxLayout>

CrudPaymentMethodWidget::CrudPaymentMethodWidget(CvSession &session,
                                                 std::optional<PaymentMethodsStruct> paymentMethod,
                                                 QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(paymentMethod))
{
    setObjectName(QStringLiteral("CrudPaymentMethodWidget"));
    // A press that hits no control takes the keyboard focus away from the fields.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Método de pago");
    name.hint = QStringLiteral("Ingrese un nombre...");
    // Handed to the field itself, so `save` can have the rule checked by calling the field's
    // validate().
    name.validator = CrudPaymentMethodModel::textController1Validator;
    m_name = new CorvaneTextField(&m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    CorvaneTextField::Options description;
    description.label = QStringLiteral("Descripción (Opcional)");
    description.hint = QStringLiteral("Ingrese una descripción...");
    description.mode = CorvaneTextField::Mode::MultiLine;
    description.lines = 2;
    m_description = new CorvaneTextField(&m_model->descriptionController, description, this);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    column->addWidget(m_description);
    // Linked last, because the description's input exists only from here on.
    m_name->setNext(m_description->input());
}

CrudPaymentMethodWidget::~CrudPaymentMethodWidget() = default;

QCoro::Task<bool> CrudPaymentMethodWidget::save()
{
    // A refused name ends the save with false before the model is called.
    if (!m_name->validate())
        co_return false;
    co_return co_await m_model->save();
}

RecordDialogFrame *CrudPaymentMethodWidget::dialog(CvSession &session,
                                                   std::optional<PaymentMethodsStruct> paymentMethod)
{
    // Read before the next line moves the payment method away; the title, the button texts and the
    // delete callback all depend on it.
    const bool editing = paymentMethod.has_value();
    auto *fields = new CrudPaymentMethodWidget(session, std::move(paymentMethod));
    QPointer<CrudPaymentMethodWidget> view(fields);
    RecordDialogFrame::Options look;
    look.title = editing ? QStringLiteral("Editar Método de pago") : QStringLiteral("Crear Método de pago");
    look.mainButtonText =
        editing ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear Método de pago");
    // The pointer turns null when the widget is deleted, so a call that comes later returns false
    // instead of reaching a dead object.
    look.save = [view]() -> QCoro::Task<bool> {
        if (!view)
            co_return false;
        co_return co_await view->save();
    };
    if (editing) {
        look.deleteButtonText = QStringLiteral("Eliminar Método de pago");
        look.remove = [view]() -> QCoro::Task<bool> {
            if (!view)
                co_return false;
            co_return co_await view->model()->remove();
        };
    }
    // The null check comes first, so a deleted form counts as having no unsaved input.
    look.isDirty = [view] { return view && view->model()->isDirty(); };
    return new RecordDialogFrame(session, fields, look);
}

QCoro::Task<> CrudPaymentMethodWidget::openAndWait(CvSession &session, QWidget *parent,
                                                   std::optional<PaymentMethodsStruct> paymentMethod)
{
    RecordDialogFrame *frame = dialog(session, std::move(paymentMethod));
    co_await RecordDialogFrame::openAndWait(parent, frame);
}
