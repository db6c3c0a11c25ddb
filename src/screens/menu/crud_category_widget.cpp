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
    const bool editing = category.has_value();
    return dialogOf<CrudCategoryWidget>(session, editing,
                                        {QStringLiteral("Categoría"), QStringLiteral("Eliminar Categoría"),
                                         QStringLiteral("CrudCategoryDialog")},
                                        std::move(category));
}
