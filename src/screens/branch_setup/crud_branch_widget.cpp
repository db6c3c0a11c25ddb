/*
 * Builds the branch dialog's fields on top of CrudBranchModel and runs the field checks before a
 * save. Each field is bound to one of the model's controllers, so typed text reaches the model
 * without being copied over in save(). openAndWait() is the way in: it picks the texts for
 * creating or editing and lets the shared record dialog frame build this widget around the given
 * branch.
 */
#include "screens/branch_setup/crud_branch_widget.h"

#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "ui/shared/info_card_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QVBoxLayout>

namespace {

// The two bounds at the end default to empty, so a call gives just the one it needs: the text
// fields pass a TextBound, while the number field skips that with {} and passes a NumberBound. An
// empty validator leaves the field without a rule of its own.
CorvaneTextField *field(FormFieldController<QString> *controller, const QString &label, const QString &hint,
                        CorvaneTextField::Mode mode, FieldValidator validator, const char *name,
                        QWidget *parent, TextBound bound = {}, NumberBound number = {})
{
    CorvaneTextField::Options options;
    options.label = label;
    options.hint = hint;
    options.mode = mode;
    options.bound = bound;
    options.number = number;
    options.validator = std::move(validator);
    auto *text = new CorvaneTextField(controller, options, parent);
    text->setObjectName(QString::fromLatin1(name));
    return text;
}

} // namespace

CrudBranchWidget::CrudBranchWidget(CvSession &session, std::optional<BranchesStruct> branch, QWidget *parent)
    : QWidget(parent), m_model(this, nullptr, session, std::move(branch))
{
    setObjectName(QStringLiteral("CrudBranchWidget"));
    // A press that hits no control takes the keyboard focus away from the fields.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    using Mode = CorvaneTextField::Mode;
    // The length bound is looked up by table and column name, so both strings must match the names
    // the bounds are stored under.
    m_name =
        field(&m_model->nameController, QStringLiteral("Sucursal"), QStringLiteral("Ingrese un nombre..."),
              Mode::Text, CrudBranchModel::textController1Validator, "nameField", this,
              textBounds::of("BRANCHES", "branch_name"));
    m_number =
        field(&m_model->numberController, QStringLiteral("Número de sucursal"),
              QStringLiteral("Ingrese un número "), Mode::Digits, CrudBranchModel::textController2Validator,
              "numberField", this, {}, CrudBranchModel::numberBound);
    m_address = field(&m_model->addressController, QStringLiteral("Dirección"),
                      QStringLiteral("Ingrese una dirección..."), Mode::Text,
                      CrudBranchModel::textController3Validator, "addressField", this,
                      textBounds::of("BRANCHES", "address"));
    // With no validator the phone may stay empty, and save() does not check it; its length bound
    // is still passed to the field.
    m_phone = field(&m_model->phoneController, QStringLiteral("Número de teléfono (opcional)"),
                    QStringLiteral("Ingrese un número..."), Mode::Text, {}, "phoneField", this,
                    textBounds::of("BRANCHES", "phone_number"));
    for (CorvaneTextField *text : {m_name, m_number, m_address, m_phone})
        column->addWidget(text);
    // The chain runs name, number, address, phone, the same order as in the column, and ends at
    // the phone. A field put in between needs its neighbour above linked to it and a link of its
    // own to the one below.
    m_name->setNext(m_number->input());
    m_number->setNext(m_address->input());
    m_address->setNext(m_phone->input());

    // When a branch is being edited m_populate stays null, so users of populateSwitch() must check
    // the pointer. The model's value then keeps its initial false, and the patch does not send it.
    if (!m_model->isEditing()) {
        m_populate = new CorvaneSwitchListTile(
            &m_model->populateController, QStringLiteral("Crear datos de prueba"),
            QStringLiteral(
                "En caso de que se quiera probar una sucursal nueva con datos de prueba como menú, "
                "sectores, mesas, cajas, etc."),
            this);
        m_populate->setObjectName(QStringLiteral("populateSwitch"));
        column->addWidget(m_populate);
    }

    m_note = new InfoCardWidget(
        QStringLiteral(
            "Asegúrate de que el número de sucursal coincida con el del punto de venta registrado en la "
            "página de AFIP. Además, ten en cuenta que la dirección configurada será la que aparecerá en "
            "las facturas emitidas."),
        this);
    m_note->setObjectName(QStringLiteral("branchNote"));
    column->addWidget(m_note);
}

CrudBranchWidget::~CrudBranchWidget() = default;

// Checks in two steps, so with all fields empty only the name is validated on the first press, and
// the number and address on a press after it is filled in. Those two are passed together to
// validateAll(). The model checks the same three rules again before it sends anything.
QCoro::Task<bool> CrudBranchWidget::save()
{
    if (!m_name->validate())
        co_return false;
    if (!CorvaneTextField::validateAll({m_number, m_address}))
        co_return false;
    co_return co_await m_model->save();
}

QCoro::Task<> CrudBranchWidget::openAndWait(CvSession &session, QWidget *parent,
                                            std::optional<BranchesStruct> branch)
{
    // A branch is not deleted from here: no delete button.
    const RecordDialogFrame::Options look =
        RecordDialogFrame::Texts{.createTitle = QStringLiteral("Crear Sucursal"),
                                 .editTitle = QStringLiteral("Editar Sucursal"),
                                 .createButton = QStringLiteral("Crear Sucursal")}
            .options(branch.has_value());
    // The branch is moved away here, so the texts above, which depend on whether there is one,
    // have to be chosen first.
    co_await RecordDialogFrame::openView<CrudBranchWidget>(session, parent, look, std::move(branch));
}
