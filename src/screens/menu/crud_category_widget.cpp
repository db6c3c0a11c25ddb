#include "screens/menu/crud_category_widget.h"

CrudCategoryWidget::CrudCategoryWidget(CvSession &session, std::optional<CategoriesStruct> category,
                                       QWidget *parent)
    : MenuRecordForm("CrudCategoryWidget", parent), m_model(this, nullptr, session, std::move(category))
{
    addNameAndDescription(model(), QStringLiteral("Categoría"), CrudCategoryModel::textController1Validator);
    addActiveSwitch(model());
}

CrudCategoryWidget::~CrudCategoryWidget() = default;

RecordDialogFrame *CrudCategoryWidget::dialog(CvSession &session, std::optional<CategoriesStruct> category)
{
    auto *form = new CrudCategoryWidget(session, std::move(category));
    return frame(session, form, form->model(),
                 {QStringLiteral("Categoría"), QStringLiteral("Eliminar Categoría"),
                  QStringLiteral("CrudCategoryDialog")});
}
