/*
 * Fills the shared record form with the category's fields and opens it as a dialog. The
 * constructor binds name, description and active switch to the model it creates, and openAndWait()
 * chooses the mode by whether a category was given.
 */
#include "screens/menu/crud_category_widget.h"

#include "backend/schema/util/text_bounds.h"
CrudCategoryWidget::CrudCategoryWidget(CvSession &session, std::optional<CategoriesStruct> category,
                                       QWidget *parent)
    : MenuRecordForm("CrudCategoryWidget", parent), m_model(this, nullptr, session, std::move(category))
{
    // Each field's bounds are looked up by table and column name.
    addNameAndDescription(model(), QStringLiteral("Categoría"), CrudCategoryModel::textController1Validator,
                          textBounds::of("CATEGORIES", "category_name"),
                          textBounds::of("CATEGORIES", "description"));
    addActiveSwitch(model());
}

CrudCategoryWidget::~CrudCategoryWidget() = default;

QCoro::Task<> CrudCategoryWidget::openAndWait(CvSession &session, QWidget *parent,
                                              std::optional<CategoriesStruct> category)
{
    // Read now, because the category is moved away in the call below.
    const bool editing = category.has_value();
    const Texts texts{QStringLiteral("Categoría"), QStringLiteral("Eliminar Categoría")};
    co_await openOf<CrudCategoryWidget>(session, parent, editing, texts, OutsidePress::keepsOpen,
                                        std::move(category));
}
