#include "custom_dialogs/crud/crud_subcategory_widget.h"

#include "corvane/controls/corvane_switch_list_tile.h"
#include "corvane/controls/corvane_text_field.h"
#include "custom_dialogs/crud/crud_subcategory_model.h"
#include "ui/shared/record_dialog_frame.h"

#include <QVBoxLayout>

namespace {
// The form's width inside the dialog's card, which is at most 600 wide.
constexpr int kFormWidth = 480;
const QString kActiveHelp = QStringLiteral(
    "Si está inactivo, no se mostrará en el menú ni tampoco se podrá seleccionar en una orden.");
} // namespace

CrudSubcategoryWidget::CrudSubcategoryWidget(CvSession &session,
                                             std::optional<SubcategoriesStruct> subcategory,
                                             QString categoryId, QWidget *parent)
    : QWidget(parent),
      m_model(std::make_unique<CrudSubcategoryModel>(session, std::move(subcategory), std::move(categoryId)))
{
    setObjectName(QStringLiteral("CrudSubcategoryWidget"));
    m_model->init(this);
    setMinimumWidth(kFormWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Subcategoría");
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

    connect(m_model.get(), &CrudSubcategoryModel::validationChanged, this,
            &CrudSubcategoryWidget::showValidation);
}

CrudSubcategoryWidget::~CrudSubcategoryWidget()
{
    m_model->maybeDispose();
}

void CrudSubcategoryWidget::showValidation()
{
    m_name->setErrorText(m_model->nameError());
}

RecordDialogFrame *CrudSubcategoryWidget::dialog(CvSession &session,
                                                 std::optional<SubcategoriesStruct> subcategory,
                                                 QString categoryId)
{
    auto *fields = new CrudSubcategoryWidget(session, std::move(subcategory), std::move(categoryId));
    CrudSubcategoryModel *model = fields->model();
    RecordDialogFrame::Options options;
    options.title =
        model->isEditing() ? QStringLiteral("Editar Subcategoría") : QStringLiteral("Crear Subcategoría");
    options.mainButtonText =
        model->isEditing() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear Subcategoría");
    options.save = [model] { return model->save(); };
    if (model->isEditing()) {
        options.deleteButtonText = QStringLiteral("Eliminar Subcategoría");
        options.remove = [model] { return model->deleteRow(); };
    }
    options.isDirty = [model] { return model->hasUnsavedInput(); };
    auto *frame = new RecordDialogFrame(session, fields, options);
    frame->setObjectName(QStringLiteral("CrudSubcategoryDialog"));
    return frame;
}
