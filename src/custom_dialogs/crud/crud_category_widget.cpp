/*
 * Builds the category form, two text fields and a switch that are each bound to a controller of
 * the model, and wraps it in a record dialog. Saving, deleting and the unsaved-input question run
 * from the frame's callbacks straight into the model, which works on the controllers' values.
 * Validation results come back the other way: the model emits a signal and the widget copies the
 * name error under its field. Whether a category was passed decides the mode, and with it the
 * texts and the presence of a delete button.
 */
#include "custom_dialogs/crud/crud_category_widget.h"

#include "corvane/controls/corvane_switch_list_tile.h"
#include "corvane/controls/corvane_text_field.h"
#include "custom_dialogs/crud/crud_category_model.h"
#include "ui/shared/record_dialog_frame.h"

#include <QVBoxLayout>

namespace {
// The form's width inside the dialog's card, which is at most 600 wide.
constexpr int kFormWidth = 480;
const QString kActiveHelp = QStringLiteral(
    "Si está inactivo, no se mostrará en el menú ni tampoco se podrá seleccionar en una orden.");
} // namespace

CrudCategoryWidget::CrudCategoryWidget(CvSession &session, std::optional<CategoriesStruct> category,
                                       QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<CrudCategoryModel>(session, std::move(category)))
{
    setObjectName(QStringLiteral("CrudCategoryWidget"));
    m_model->init(this);
    setMinimumWidth(kFormWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Categoría");
    name.hint = QStringLiteral("Ingrese un nombre...");
    m_name = new CorvaneTextField(m_model->nameController, name, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_name);

    CorvaneTextField::Options description;
    description.label = QStringLiteral("Descripción (Opcional)");
    description.hint = QStringLiteral("Ingrese una descripción...");
    description.mode = CorvaneTextField::Mode::MultiLine;
    description.lines = 2;
    m_description = new CorvaneTextField(m_model->descriptionController, description, this);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    column->addWidget(m_description);

    m_active =
        new CorvaneSwitchListTile(m_model->activeController, QStringLiteral("Activo"), kActiveHelp, this);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    column->addWidget(m_active);

    // The field options carry no validator, so this signal is what brings the name error to the
    // field.
    connect(m_model.get(), &CrudCategoryModel::validationChanged, this, &CrudCategoryWidget::showValidation);
}

CrudCategoryWidget::~CrudCategoryWidget()
{
    // Runs while the model still exists: the unique_ptr deletes it only after this body has ended.
    m_model->maybeDispose();
}

void CrudCategoryWidget::showValidation()
{
    // An empty optional is passed on as well, so a validation that passes replaces the earlier
    // message.
    m_name->setErrorText(m_model->nameError());
}

RecordDialogFrame *CrudCategoryWidget::dialog(CvSession &session, std::optional<CategoriesStruct> category)
{
    auto *fields = new CrudCategoryWidget(session, std::move(category));
    // The mode is asked of the model from here on, because `category` has already been moved into
    // the widget.
    CrudCategoryModel *model = fields->model();
    RecordDialogFrame::Options options;
    options.title =
        model->isEditing() ? QStringLiteral("Editar Categoría") : QStringLiteral("Crear Categoría");
    options.mainButtonText =
        model->isEditing() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear Categoría");
    options.save = [model] { return model->save(); };
    if (model->isEditing()) {
        options.deleteButtonText = QStringLiteral("Eliminar Categoría");
        options.remove = [model] { return model->deleteRow(); };
    }
    options.isDirty = [model] { return model->hasUnsavedInput(); };
    auto *frame = new RecordDialogFrame(session, fields, options);
    frame->setObjectName(QStringLiteral("CrudCategoryDialog"));
    return frame;
}
