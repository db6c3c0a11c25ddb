/*
 * Lays out the name and description fields of the payment method dialog and ties them to the
 * controllers of its model. The fields edit the model's values directly, so save() passes no text
 * along: it validates the name, then lets the model write. openAndWait() prepares the frame's
 * texts for create or edit mode and waits on the dialog.
 */
#include "screens/branch_setup/crud_payment_method_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "ui/shared/form_kit.h"
#include "ui/shared/record_dialog_frame.h"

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
    // The same static rule guards the field and the model's save(), so the message on screen and
    // the final check cannot drift apart.
    name.validator = CrudPaymentMethodModel::textController1Validator;
    name.bound = textBounds::of("PAYMENT_METHODS", "payment_method_name");
    m_name = new CorvaneTextField(&m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    m_description = formKit::descriptionField(this, &m_model->descriptionController,
                                              textBounds::of("PAYMENT_METHODS", "description"));
    column->addWidget(m_description);
    // Links the name to the input inside the description field as the next one, which is why it
    // waits until both fields exist.
    m_name->setNext(m_description->input());
}

CrudPaymentMethodWidget::~CrudPaymentMethodWidget() = default;

// The field is validated here, ahead of the model, because the model's own check just returns
// false and shows nothing. An empty name therefore ends here, before any request.
QCoro::Task<bool> CrudPaymentMethodWidget::save()
{
    if (!m_name->validate())
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudPaymentMethodWidget::openAndWait(CvSession &session, QWidget *parent,
                                                   std::optional<PaymentMethodsStruct> paymentMethod)
{
    // Taken before the record is moved into the view at the end, since both the texts and the
    // delete button need it.
    const bool editing = paymentMethod.has_value();
    const RecordDialogFrame::Options look =
        RecordDialogFrame::Texts{.createTitle = QStringLiteral("Crear Método de pago"),
                                 .editTitle = QStringLiteral("Editar Método de pago"),
                                 .createButton = QStringLiteral("Crear Método de pago")}
            .options(editing);
    const auto deleteButton =
        RecordDialogFrame::DeleteButton::inEditMode(editing, QStringLiteral("Eliminar Método de pago"));
    co_await RecordDialogFrame::openView<CrudPaymentMethodWidget>(session, parent, look, deleteButton,
                                                                  std::move(paymentMethod));
}
