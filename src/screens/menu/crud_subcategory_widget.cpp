#include "screens/menu/crud_subcategory_widget.h"

CrudSubcategoryWidget::CrudSubcategoryWidget(CvSession &session,
                                             std::optional<SubcategoriesStruct> subcategory,
                                             QString categoryId, QWidget *parent)
    : MenuRecordForm("CrudSubcategoryWidget", parent),
      m_model(this, nullptr, session, std::move(subcategory), std::move(categoryId))
{
    addNameAndDescription(model(), QStringLiteral("Subcategoría"),
                          CrudSubcategoryModel::textController1Validator);
    addActiveSwitch(model());
}

CrudSubcategoryWidget::~CrudSubcategoryWidget() = default;

RecordDialogFrame *CrudSubcategoryWidget::dialog(CvSession &session,
                                                 std::optional<SubcategoriesStruct> subcategory,
                                                 QString categoryId)
{
    const bool editing = subcategory.has_value();
    return dialogOf<CrudSubcategoryWidget>(session, editing,
                                           {QStringLiteral("Subcategoría"),
                                            QStringLiteral("Eliminar Subcategoría"),
                                            QStringLiteral("CrudSubcategoryDialog")},
                                           std::move(subcategory), std::move(categoryId));
}
